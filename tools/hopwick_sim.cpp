// hopwick-sim [--verify | --sounds] [--wav WAV] [FILE | -]: runs the game without a window
// script of commands, read from FILE or standard input.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>

#include "audio/Wav.h"
#include "script/Simulator.h"
#include "script/Verify.h"
#include "tools/sim/SoundRecorder.h"
#include "tools/sim/StandardStreams.h"

#ifdef HOPWICK_HAVE_PAINTER
#include "tools/sim/RenderPng.h"
#endif

namespace {

// Printed by --help and after every usage error.
constexpr std::string_view kUsage =
    "Usage: hopwick-sim [--verify | --sounds] [--wav WAV] [FILE | -]\n"
    "Run Hopwick without a window, from the commands in FILE, or in standard\n"
    "input when FILE is - or not given. man hopwick-sim describes the commands.\n"
    "\n"
    "  --sounds   print a line \"sound NAME\" for each sound where it happens\n"
    "  --wav WAV  write the script's whole sound, effects and music, to WAV\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "  --verify   run the script as a player's run and print one line: how it\n"
    "             ended, its time, splits, score, lives and a hash of the end\n"
    "  --         end of the options: the next argument is FILE, even if it\n"
    "             starts with -\n";

struct Options {
    bool verify = false;
    bool printSounds = false;
    const char* wav = nullptr;
};

bool WriteWav(const char* path, const hopwick::audio::Samples& samples) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = hopwick::audio::WavBytes(samples);
    // Fails if the file cannot be opened, written or flushed; errno gives the reason.
    if (file && file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && file.flush()) return true;
    std::cerr << "hopwick-sim: cannot write " << path << ": " << std::strerror(errno) << '\n';
    return false;
}

// Whoever reads the output must not take a cut-off one for the whole.
int Finish(int status) {
    // A failed flush turns any status into an error, even a successful one.
    if (!std::cout.flush()) {
        std::cerr << "hopwick-sim: cannot write standard output\n";
        return hopwick::sim::kExitError;
    }
    return status;
}

int Run(std::istream& script, const Options& options) {
    // --verify does its own run and never makes a recorder or a painter.
    if (options.verify) return Finish(hopwick::sim::VerifyScript(script, std::cout, std::cerr));
    // Left empty when the program has no painter, so a script's render command fails with its own
    // message.
    hopwick::sim::RenderFunction render;
#ifdef HOPWICK_HAVE_PAINTER
    render = [](const hopwick::Game& game, const std::string& path, std::string& error) {
        return hopwick::RenderPng(game, path, error);
    };
#endif
    std::optional<hopwick::sim::SoundRecorder> recorder;
    // A recorder is made only when sounds are printed or a WAV file is wanted; its second argument
    // says whether the samples are kept.
    if (options.printSounds || options.wav != nullptr) recorder.emplace(options.printSounds, options.wav != nullptr);
    int status = hopwick::sim::RunScript(script, std::cout, std::cerr, render, recorder ? &*recorder : nullptr);
    // The WAV file is written only after a successful run; the recorder exists here because wav
    // was given.
    if (status == hopwick::sim::kExitOk && options.wav != nullptr && !WriteWav(options.wav, recorder->Finish())) {
        status = hopwick::sim::kExitError;
    }
    return Finish(status);
}

int UsageError(std::string_view problem) {
    std::cerr << "hopwick-sim: " << problem << "\n" << kUsage;
    return hopwick::sim::kExitError;
}

int RunFile(const char* path, const Options& options) {
    std::error_code ignored;
    // A directory gets its own message instead of a failed read.
    if (std::filesystem::is_directory(path, ignored)) {
        std::cerr << "hopwick-sim: cannot read " << path << ": it is a directory\n";
        return hopwick::sim::kExitError;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "hopwick-sim: cannot open " << path << ": " << std::strerror(errno) << '\n';
        return hopwick::sim::kExitError;
    }
    return Run(file, options);
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // Whoever shares the pipe may have set it not to block.
    const hopwick::sim::StandardStreams streams;
    const char* script = nullptr;
    bool help = false;
    bool version = false;
    // Cleared by "--", after which every argument counts as the script.
    bool options = true;
    Options run;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && argument == "--help") {
            help = true;
        } else if (options && argument == "--version") {
            version = true;
        } else if (options && argument == "--sounds") {
            run.printSounds = true;
        } else if (options && argument == "--wav") {
            // A missing or empty name after --wav is a usage error.
            if (i + 1 == argc || *argv[i + 1] == '\0') return UsageError("--wav needs a file name");
            run.wav = argv[++i];
        } else if (options && argument == "--verify") {
            run.verify = true;
        } else if (options && argument.size() > 1 && argument.starts_with('-')) {
            return UsageError("unknown option '" + std::string(argument) + "'");
        } else if (script != nullptr) {
            return UsageError("one script at a time");
        } else {
            script = argv[i];
        }
    }
    // Checked after all the arguments, so the order of the options does not matter.
    if (run.verify && (run.printSounds || run.wav != nullptr)) {
        return UsageError("--verify prints its one line alone: not with --sounds or --wav");
    }
    // Help wins over version and over a script, but a bad argument is reported first.
    if (help) {
        std::cout << kUsage;
        return hopwick::sim::kExitOk;
    }
    if (version) {
        std::cout << "hopwick-sim " HOPWICK_VERSION "\n";
        return hopwick::sim::kExitOk;
    }
    if (script == nullptr || std::string_view(script) == "-") return Run(std::cin, run);
    return RunFile(script, run);
}
