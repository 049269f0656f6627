// libFuzzer entry for the simulator's reader: any bytes as a script must end
// in status 0 with nothing on standard error, or in status 2 with one
// "hopwick-sim: line N: REASON" line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "sim/Simulator.h"

namespace {

// `tick 99999999` is a valid request for a long run, not a hang; keep the
// fuzzer to short runs.
bool AsksForALongRun(std::string_view script) {
    std::size_t digits = 0;
    for (const char c : script) {
        digits = (c >= '0' && c <= '9') ? digits + 1 : 0;
        if (digits > 5) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    if (script.find("tick") != std::string::npos && AsksForALongRun(script)) return -1;

    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    const auto paint = [](const hopwick::Game&, const std::string& path, std::string& error) {
        if (path.size() % 2 == 0) return true;
        error = "cannot write the file";
        return false;
    };
    const int status = hopwick::sim::RunScript(in, out, err, paint);

    const std::string message = err.str();
    const bool quiet = status == hopwick::sim::kExitOk && message.empty();
    const bool oneError = status == hopwick::sim::kExitError && message.starts_with("hopwick-sim: line ") &&
                          message.find('\n') == message.size() - 1;
    if (!quiet && !oneError) std::abort();
    return 0;
}
