/*
 * Runs hopwick-board as a child process for tests and speaks HTTP/1.1 to it over loopback, one raw
 * socket per request. BoardProcess forks the server with its standard error on a pipe, learns the
 * port from the first line written there, then leaves the rest of the pipe to a detached thread
 * that appends it to a log file beside the database. Exchange sends the raw bytes and reads until
 * the server closes or time runs out, and Parse splits the reply into status, headers and body.
 * RunBoard runs one command to its end through temporary files instead of pipes.
 */
#include "BoardProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace hopwick::board {

namespace {

int Connect(unsigned short port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// With no blank line ending the head, or no HTTP/1.1 status line, the answer keeps status 0, which
// callers read as no answer; a reply starting "HTTP/1.1 404 Not Found" gives 404 from the three
// characters after the prefix.
HttpAnswer Parse(const std::string& text) {
    HttpAnswer answer;
    const std::size_t end = text.find("\r\n\r\n");
    if (end == std::string::npos || !text.starts_with("HTTP/1.1 ")) return answer;
    answer.status = std::stoi(text.substr(9, 3));
    std::size_t at = text.find("\r\n") + 2;
    while (at < end) {
        const std::size_t next = text.find("\r\n", at);
        const std::string line = text.substr(at, next - at);
        const std::size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        // The value starts two past the colon, skipping the colon and one space.
        answer.headers[name] = line.substr(colon + 2);
        at = next + 2;
    }
    answer.body = text.substr(end + 4);
    return answer;
}

std::string Program() { return HOPWICK_BOARD_PROGRAM; }

// The pointers point into the strings of args, so args must outlive the result and stay unchanged;
// execv needs the closing null.
std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

HttpAnswer Exchange(unsigned short port, const std::string& raw, int timeoutMs) {
    const int fd = Connect(port);
    if (fd < 0) return {};
    std::size_t sent = 0;
    while (sent < raw.size()) {
        // MSG_NOSIGNAL keeps a write to a connection the server has already closed from raising
        // SIGPIPE in the test process.
        const ssize_t n = send(fd, raw.data() + sent, raw.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may answer and close before the body
        sent += static_cast<std::size_t>(n);
    }
    std::string text;
    std::array<char, 65536> bytes{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        // Polling in 50 ms steps lets the loop see the deadline even while the server is silent;
        // reading stops at the deadline, when the server closes, or on an error.
        if (poll(&ready, 1, 50) <= 0) continue;
        const ssize_t got = recv(fd, bytes.data(), bytes.size(), 0);
        if (got <= 0) break;
        text.append(bytes.data(), static_cast<std::size_t>(got));
    }
    close(fd);
    return Parse(text);
}

HttpAnswer Get(unsigned short port, const std::string& target) {
    return Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: test\r\nConnection: close\r\n\r\n");
}

HttpAnswer Post(unsigned short port, const std::string& target, const std::string& body, const std::string& token) {
    std::string raw = "POST " + target + " HTTP/1.1\r\nHost: test\r\nConnection: close\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\n";
    if (!token.empty()) raw += "Authorization: Bearer " + token + "\r\n";
    return Exchange(port, raw + "\r\n" + body);
}

BoardProcess::BoardProcess(const std::string& db, std::vector<std::string> args, long fileSizeLimit) {
    int err[2];
    // Close-on-exec keeps the pipe's own ends out of the server; dup2 below gives it a plain copy
    // of the write end as its standard error.
    if (pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> all = {Program(), "serve", "--listen", "127.0.0.1:0", "--db", db};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv = Argv(all);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(err[1], STDERR_FILENO);
        if (fileSizeLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(argv[0], argv.data());
        // Exit status 127 marks a failed execv; the parent then reads end of file with no
        // listening line and throws.
        _exit(127);
    }
    // With the parent's write end closed, the read below ends at end of file if the server dies
    // before writing a line.
    close(err[1]);
    // The first line says where it listens.
    std::string line;
    // One byte at a time, so nothing past the first line is taken from the pipe; the rest is left
    // for the log thread.
    char c = 0;
    while (read(err[0], &c, 1) == 1 && c != '\n') line += c;
    const std::size_t at = line.find("127.0.0.1:");
    if (at == std::string::npos) {
        close(err[0]);
        throw std::runtime_error("the board did not start: " + line);
    }
    port_ = static_cast<unsigned short>(std::stoi(line.substr(at + 10)));
    // The rest of its log goes beside the database, for a look when a test
    // fails.
    std::thread([fd = err[0], log = db + ".log"] {
        // Draining the pipe keeps the server's writes to standard error from waiting on a full
        // pipe; the loop ends when the server's last copy of the write end closes.
        std::ofstream file(log, std::ios::app);
        std::array<char, 4096> bytes{};
        ssize_t got = 0;
        while ((got = read(fd, bytes.data(), bytes.size())) > 0) file.write(bytes.data(), got).flush();
        close(fd);
    }).detach();
}

BoardProcess::~BoardProcess() {
    // A server the test did not stop is killed and reaped here, so none outlives its BoardProcess.
    if (!stopped_) Stop(SIGKILL);
}

std::vector<pid_t> BoardProcess::Workers() const {
    std::vector<pid_t> pids;
    // Scans every process in /proc for those whose parent is the server.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        // The command name in parentheses may hold spaces, so fields are read after the last ')':
        // state, then parent id; zombies are left out as already exited.
        std::istringstream fields(text.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent == pid_ && state != 'Z') pids.push_back(std::stoi(name));
    }
    return pids;
}

int BoardProcess::Stop(int signal) {
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    stopped_ = true;
    // A normal exit gives its code; death by a signal gives 128 plus the signal, so SIGKILL gives
    // 137.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

CommandResult RunBoard(const std::vector<std::string>& args, const std::string& input, const std::string& program) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    // The three files are named by this process's id alone, so every call reuses the same .in,
    // .out and .err paths.
    const std::string stem = (dir / ("hopwick-board-run-" + std::to_string(getpid()))).string();
    std::ofstream(stem + ".in", std::ios::binary) << input;
    // An empty program means the binary named by HOPWICK_BOARD_PROGRAM.
    std::vector<std::string> all = {program.empty() ? Program() : program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv = Argv(all);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open((stem + ".in").c_str(), O_RDONLY);
        const int out = open((stem + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open((stem + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    CommandResult result;
    int status = 0;
    waitpid(pid, &status, 0);
    // The same encoding as Stop: exit code, or 128 plus the signal.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    for (const auto& [suffix, text] : {std::pair{".out", &result.out}, std::pair{".err", &result.err}}) {
        std::ifstream file(stem + suffix, std::ios::binary);
        *text = std::string(std::istreambuf_iterator<char>(file), {});
        // Each output file is read whole and then deleted, as the input is below.
        std::filesystem::remove(stem + suffix);
    }
    std::filesystem::remove(stem + ".in");
    return result;
}

}  // namespace hopwick::board
