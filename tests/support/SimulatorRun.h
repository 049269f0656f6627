#pragma once

#include <string>
#include <string_view>

#include "script/Simulator.h"

namespace hopwick {

// What the simulator printed for a script, and how it ended.
struct SimulatorRun {
    std::string out;
    std::string err;
    int status = -1;
};

// The script run in this process as hopwick-sim runs it.
SimulatorRun RunSimulator(std::string_view script, const sim::RenderFunction& render = {});

// The script run as hopwick-sim --verify runs it.
SimulatorRun RunVerify(std::string_view script);

}  // namespace hopwick
