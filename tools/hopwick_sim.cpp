// hopwick-sim [FILE]: runs the game without a window from a script of
// commands, read from FILE or standard input.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "sim/Simulator.h"

#ifdef HOPWICK_HAVE_PAINTER
#include "sim/RenderPng.h"
#endif

namespace {

int Run(std::istream& script) {
    hopwick::sim::RenderFunction render;
#ifdef HOPWICK_HAVE_PAINTER
    render = [](const hopwick::Game& game, const std::string& path, std::string& error) {
        return hopwick::RenderPng(game, path, error);
    };
#endif
    const int status = hopwick::sim::RunScript(script, std::cout, std::cerr, render);
    // Whoever reads the output must not take a cut-off one for the whole.
    if (!std::cout.flush()) {
        std::cerr << "hopwick-sim: cannot write standard output\n";
        return hopwick::sim::kExitError;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc > 2) {
        std::cerr << "usage: hopwick-sim [FILE]\n";
        return hopwick::sim::kExitError;
    }
    if (argc < 2) return Run(std::cin);

    const char* const path = argv[1];
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        std::cerr << "hopwick-sim: cannot read " << path << ": it is a directory\n";
        return hopwick::sim::kExitError;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "hopwick-sim: cannot open " << path << ": " << std::strerror(errno) << '\n';
        return hopwick::sim::kExitError;
    }
    return Run(file);
}
