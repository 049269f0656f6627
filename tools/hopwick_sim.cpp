// hopwick-sim [--verify] [FILE | -]: runs the game without a window from a
// script of commands, read from FILE or standard input.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include "script/Simulator.h"
#include "script/Verify.h"

#ifdef HOPWICK_HAVE_PAINTER
#include "tools/sim/RenderPng.h"
#endif

namespace {

constexpr std::string_view kUsage =
    "Usage: hopwick-sim [FILE | -]\n"
    "Run Hopwick without a window, from the commands in FILE, or in standard\n"
    "input when FILE is - or not given. man hopwick-sim describes the commands.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "  --verify   run the script as a player's run and print one line: how it\n"
    "             ended, its time, splits, score, lives and a hash of the end\n"
    "  --         end of the options: the next argument is FILE, even if it\n"
    "             starts with -\n";

// Whoever reads the output must not take a cut-off one for the whole.
int Finish(int status) {
    if (!std::cout.flush()) {
        std::cerr << "hopwick-sim: cannot write standard output\n";
        return hopwick::sim::kExitError;
    }
    return status;
}

int Run(std::istream& script, bool verify) {
    if (verify) return Finish(hopwick::sim::VerifyScript(script, std::cout, std::cerr));
    hopwick::sim::RenderFunction render;
#ifdef HOPWICK_HAVE_PAINTER
    render = [](const hopwick::Game& game, const std::string& path, std::string& error) {
        return hopwick::RenderPng(game, path, error);
    };
#endif
    return Finish(hopwick::sim::RunScript(script, std::cout, std::cerr, render));
}

int UsageError(std::string_view problem) {
    std::cerr << "hopwick-sim: " << problem << "\n" << kUsage;
    return hopwick::sim::kExitError;
}

int RunFile(const char* path, bool verify) {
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
    return Run(file, verify);
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const char* script = nullptr;
    bool help = false;
    bool version = false;
    bool verify = false;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && argument == "--help") {
            help = true;
        } else if (options && argument == "--version") {
            version = true;
        } else if (options && argument == "--verify") {
            verify = true;
        } else if (options && argument.size() > 1 && argument.starts_with('-')) {
            return UsageError("unknown option '" + std::string(argument) + "'");
        } else if (script != nullptr) {
            return UsageError("one script at a time");
        } else {
            script = argv[i];
        }
    }
    if (help) {
        std::cout << kUsage;
        return hopwick::sim::kExitOk;
    }
    if (version) {
        std::cout << "hopwick-sim " HOPWICK_VERSION "\n";
        return hopwick::sim::kExitOk;
    }
    if (script == nullptr || std::string_view(script) == "-") return Run(std::cin, verify);
    return RunFile(script, verify);
}
