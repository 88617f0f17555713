// run_program: a child process fed through pipes, driven by one poll loop.
#include "run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>

namespace {

ProgramResult runnerFailure(const char* what) {
    return {"", std::string("runProgram: ") + what + ": " + std::strerror(errno), -1, 0, false};
}

void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Appends what is readable on fd to text; closes fd at its end.
void drain(int& fd, std::string& text) {
    char buffer[65536];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
        closeFd(fd);
    }
}

}  // namespace

ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                         const std::string& input, int timeoutSeconds) {
    // A program that ends before reading all of its input must not end the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    int toChild[2], fromOut[2], fromErr[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) return runnerFailure("pipe");
    if (pipe2(fromOut, O_CLOEXEC) != 0) return runnerFailure("pipe");
    if (pipe2(fromErr, O_CLOEXEC) != 0) return runnerFailure("pipe");

    pid_t pid = fork();
    if (pid < 0) return runnerFailure("fork");
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        signal(SIGPIPE, SIG_DFL);
        setpgid(0, 0);
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromOut[1], STDOUT_FILENO);
        dup2(fromErr[1], STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }

    close(toChild[0]);
    close(fromOut[1]);
    close(fromErr[1]);
    int inFd = toChild[1], outFd = fromOut[0], errFd = fromErr[0];
    fcntl(inFd, F_SETFL, fcntl(inFd, F_GETFL) | O_NONBLOCK);

    // Set on both sides of the fork, so that the group exists before either side goes on.
    setpgid(pid, pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);

    ProgramResult result{"", "", -1, 0, false};
    std::size_t written = 0;
    if (input.empty()) closeFd(inFd);
    while (outFd >= 0 || errFd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(-pid, SIGKILL);
            result.timedOut = true;
            break;
        }
        pollfd fds[3];
        nfds_t count = 0;
        if (inFd >= 0) fds[count++] = {inFd, POLLOUT, 0};
        if (outFd >= 0) fds[count++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[count++] = {errFd, POLLIN, 0};
        if (poll(fds, count, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == inFd) {
                ssize_t n = write(inFd, input.data() + written, input.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                // A closed read end (EPIPE) means the program takes no more input.
                if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                    closeFd(inFd);
                }
            } else if (fds[i].fd == outFd) {
                drain(outFd, result.out);
            } else {
                drain(errFd, result.err);
            }
        }
    }
    closeFd(inFd);
    closeFd(outFd);
    closeFd(errFd);

    // Output closed early does not mean the program has ended: wait for it within the time
    // left, then kill it.
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, result.timedOut ? 0 : WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return runnerFailure("waitpid");
        if (done == 0 && std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            result.timedOut = true;
        } else if (done == 0) {
            usleep(10000);
        }
    }
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

ProgramResult runBusrouteBinary(const std::vector<std::string>& args, const std::string& input,
                                int timeoutSeconds) {
    return runProgram(busroutePath(), args, input, timeoutSeconds);
}

std::string dataPath(const std::string& name) {
    return std::string(BUSROUTE_DATA_DIR) + "/" + name;
}

std::string busroutePath() {
    return BUSROUTE_BINARY;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
