/*
 * Runs a script through the simulator or its verifier on in-memory streams and returns the exit
 * status with everything written to out and err.
 */
#include "support/SimulatorRun.h"

#include <sstream>

#include "script/Verify.h"

namespace hopwick {

namespace {

template <typename Run>
SimulatorRun Capture(std::string_view script, Run run) {
    std::istringstream in{std::string(script)};
    std::ostringstream out;
    std::ostringstream err;
    SimulatorRun result;
    // Run is called at once, inside Capture, so lambdas that capture the render function by
    // reference stay valid.
    result.status = run(in, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

}  // namespace

SimulatorRun RunSimulator(std::string_view script, const sim::RenderFunction& render) {
    return Capture(script, [&](std::istream& in, std::ostream& out, std::ostream& err) {
        return sim::RunScript(in, out, err, render);
    });
}

SimulatorRun RunVerify(std::string_view script) {
    return Capture(script, [](std::istream& in, std::ostream& out, std::ostream& err) {
        return sim::VerifyScript(in, out, err);
    });
}

}  // namespace hopwick
