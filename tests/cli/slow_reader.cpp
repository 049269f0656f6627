// slow-reader COMMAND...: runs COMMAND with its standard output a pipe set
// not to block, as a program sharing the pipe may leave it, and reads that
// pipe slowly; prints "exit STATUS, N bytes".
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Usage: slow-reader COMMAND...\n");
        return 2;
    }
    int fds[2];
    if (::pipe(fds) != 0) return 1;
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        ::_exit(127);
    }
    ::close(fds[1]);
    // The pipe fills long before the first read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    long long total = 0;
    char chunk[16384];
    for (ssize_t count; (count = ::read(fds[0], chunk, sizeof chunk)) != 0;) {
        if (count > 0) total += count;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    std::printf("exit %d, %lld bytes\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, total);
    return 0;
}
