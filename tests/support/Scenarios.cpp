/*
 * Reads a scenario file whole, in binary mode so its bytes come back unchanged.
 */
#include "support/Scenarios.h"

#include <fstream>
#include <sstream>

namespace hopwick {

std::string ScenarioText(std::string_view name) {
    std::ifstream file(std::string(HOPWICK_SCENARIOS_DIR) + "/" + std::string(name), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace hopwick
