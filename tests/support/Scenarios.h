#pragma once

#include <string>
#include <string_view>

namespace hopwick {

// The text of tests/sim/scenarios/NAME (a script or what it prints), as the
// tests that replay a whole run read it; empty when there is no such file.
std::string ScenarioText(std::string_view name);

}  // namespace hopwick
