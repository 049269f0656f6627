/*
 * Turns the program's arguments into one action plus the recording options. The recording options
 * are taken out of argv first, and then every argument left must be --help, --version or
 * --reset-settings. Any other argument ends the parse with its fault followed by the usage text.
 * On success argv is cut back to the program's name, for Qt.
 */
#include "app/CommandLine.h"

namespace hopwick {

namespace {

// Puts the help text under `fault`: for example "unknown option '-x'", a newline, then Usage()
// without its final newline.
std::string WithUsage(std::string fault) {
    std::string_view usage = Usage();
    usage.remove_suffix(1);  // the caller ends the line
    return fault + "\n" + std::string(usage);
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(int& argc, char** argv, std::string& error) {
    CommandLine line;
    if (!TakeRecordingOptions(argc, argv, line.recording, error)) return std::nullopt;
    bool help = false;
    bool version = false;
    bool reset = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--reset-settings") {
            reset = true;
        } else {
            // Anything that starts with '-', even "-" alone, is reported as an unknown option, and
            // any other word as an unexpected argument.
            error = WithUsage((argument.starts_with('-') ? "unknown option '" : "unexpected argument '") +
                              std::string(argument) + "'");
            return std::nullopt;
        }
    }
    // Every argument left was one of the three flags, so only the name at argv[0] stays, with
    // argv[1] as the list's null end.
    argc = 1;
    argv[1] = nullptr;
    // Help before the version, as other programs do.
    if (help) {
        line.action = CommandLine::Action::ShowHelp;
    } else if (version) {
        line.action = CommandLine::Action::ShowVersion;
    } else if (reset) {
        // --reset-settings acts only when neither --help nor --version was given; with none of the
        // three the action stays Play.
        line.action = CommandLine::Action::ResetSettings;
    }
    return line;
}

std::string_view Usage() {
    return "Usage: hopwick [OPTION]...\n"
           "Play Hopwick, a small platform game, in a window.\n"
           "\n"
           "  --record FILE  record the session as a hopwick-sim script in FILE, with\n"
           "                 its expected output beside it (NAME.out for NAME.sim)\n"
           "  --force        let --record overwrite those files\n"
           "  --play FILE    play the hopwick-sim script FILE in the window\n"
           "  --speed X      play it X times as fast, from 0.25 to 16 (default 1)\n"
           "  --exit         close the window when the script is over\n"
           "  --ghost FILE   race the ghost of the hopwick-sim script FILE\n"
           "  --window-top screen\n"
           "                 let the lifts of level 1-2 follow the window's place on\n"
           "                 the screen (by default they rise as at the screen's top)\n"
           "  --reset-settings  remove the saved settings and exit\n"
           "  --help         print this help and exit\n"
           "  --version      print the version and exit\n"
           "\n"
           "Left and Right arrows run, Up arrow jumps, Space throws a fireball, P pauses;\n"
           "Game > Settings changes the keys.\n"
           "The game needs an X11 or Wayland session.\n";
}

}  // namespace hopwick
