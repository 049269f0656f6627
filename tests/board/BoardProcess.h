#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// hopwick-board as a process of its own, and plain HTTP to it over
// loopback, for the tests that kill, stall and load it.
namespace hopwick::board {

struct HttpAnswer {
    int status = 0;  // 0: no answer
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// One request on a connection of its own; `raw` is sent as it is.
HttpAnswer Exchange(unsigned short port, const std::string& raw, int timeoutMs = 5000);
HttpAnswer Get(unsigned short port, const std::string& target);
HttpAnswer Post(unsigned short port, const std::string& target, const std::string& body,
                const std::string& token = "");

class BoardProcess {
public:
    // Starts `hopwick-board serve --listen 127.0.0.1:0 --db DB ARGS...` and
    // waits for it to listen. `fileSizeLimit` (bytes, 0: none) is set on it
    // as a full disk would be.
    BoardProcess(const std::string& db, std::vector<std::string> args = {}, long fileSizeLimit = 0);
    ~BoardProcess();
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    unsigned short port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Its workers' processes now.
    std::vector<pid_t> Workers() const;
    // Sends the signal and waits for the server's end: its status.
    int Stop(int signal);

private:
    pid_t pid_ = -1;
    unsigned short port_ = 0;
    bool stopped_ = false;
};

// Runs `hopwick-board ARGS...` to its end with `input` on standard input.
struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};
CommandResult RunBoard(const std::vector<std::string>& args, const std::string& input = "",
                       const std::string& program = "");

}  // namespace hopwick::board
