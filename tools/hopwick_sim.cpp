// hopwick-sim [FILE]: runs the game without a window from a script of
// commands, read from FILE or standard input.
#include <cstring>
#include <fstream>
#include <iostream>
#include <filesystem>

#include "sim/Simulator.h"

#ifdef HOPWICK_HAVE_PAINTER
#include "ui/Render.h"
#endif

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc > 2) {
        std::cerr << "usage: hopwick-sim [FILE]\n";
        return hopwick::sim::kExitError;
    }

    hopwick::sim::RenderFunction render;
#ifdef HOPWICK_HAVE_PAINTER
    render = [](const hopwick::Game& game, const std::string& path, std::string& error) {
        return hopwick::RenderPng(game, path, error);
    };
#endif

    if (argc < 2) return hopwick::sim::RunScript(std::cin, std::cout, std::cerr, render);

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
    return hopwick::sim::RunScript(file, std::cout, std::cerr, render);
}
