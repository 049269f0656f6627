// hopwick-board COMMAND [OPTIONS]: the shared board's server, its workers
// and its operators' commands (hopwick-board --help).
#include <iostream>
#include <string>
#include <vector>

#include "board/Commands.h"

// Parses the arguments after the program name into a command line. A parse error goes to standard
// error with the refused exit code, --help and --version print and exit with zero, and any other
// command runs with the standard streams and returns its status.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    hopwick::board::CommandLine line;
    std::string error;
    if (!hopwick::board::ParseCommandLine(args, line, error)) {
        std::cerr << "hopwick-board: " << error << '\n';
        return hopwick::board::kExitRefused;
    }
    if (line.command == "--help") {
        std::cout << hopwick::board::Usage();
        return 0;
    }
    if (line.command == "--version") {
        std::cout << "hopwick-board " HOPWICK_VERSION "\n";
        return 0;
    }
    return hopwick::board::RunCommand(line, std::cin, std::cout, std::cerr);
}
