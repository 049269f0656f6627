#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

// hopwick-board's command line: one command, its options and its names.
namespace hopwick::board {

inline constexpr int kExitCannot = 1;   // the board could not do it
inline constexpr int kExitRefused = 2;  // the command line is wrong

struct CommandLine {
    std::string command;
    std::map<std::string, std::string> options;  // "--db" -> FILE; flags -> ""
    std::vector<std::string> names;
};

std::string Usage();

// The command line read against each command's options, or an error.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);

// Runs an operator's command (everything but serve and verify) against the
// store at --db; output and input are the standard streams.
int RunCommand(const CommandLine& line, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace hopwick::board
