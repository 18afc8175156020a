/*
 * Starts programs with fork and execve, their output sent to a file if one is named, and collects
 * how they ended. A positive pid in a ChildProcess means a child not yet reaped: WaitChild polls
 * for its end and then clears the pid, and StopChild builds on that to end it by signal. RunChild
 * blocks in a wait of its own, without a limit.
 */
#include "support/children.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

enum : int { STOP_LIMIT_MS = 5000, KILL_LIMIT_MS = 5000, EXEC_FAILED = 127 };

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] static void BecomeChild(char* const* argv, int output, ChildOutputType taken, pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died before the prctl call sends no signal any more. The child has been given
    // a new parent by then, so the changed id tells it to give up.
    if (getppid() != parent)
        _exit(EXEC_FAILED);
    if (output >= 0 && ((taken == CHILD_OUTPUT_ALL && dup2(output, 1) < 0) || dup2(output, 2) < 0))
        _exit(EXEC_FAILED);
    // No PATH search is made, so argv[0] must be a path; the call returns only when it fails.
    execve(argv[0], argv, environ);
    _exit(EXEC_FAILED);
}

ChildProcess StartChild(const std::vector<std::string>& arguments, const std::string& output, ChildOutputType taken)
{
    ChildProcess child;
    child.output = output;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int file = -1;
    if (!output.empty() && (file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) < 0)
        return child;
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0)
        BecomeChild(argv.data(), file, taken, parent);
    child.pid = pid > 0 ? pid : -1;
    if (file >= 0)
        close(file);
    return child;
}

int WaitChild(ChildProcess* child, int limitMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (child->pid > 0) {
        int status = 0;
        if (waitpid(child->pid, &status, WNOHANG) == child->pid) {
            // An exit gives its code, a signal 128 plus its number: SIGKILL, 9, reads as 137.
            child->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            child->pid = -1;
            return 1;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 1;
}

void StopChild(ChildProcess* child)
{
    if (child->pid <= 0)
        return;
    kill(child->pid, SIGTERM);
    if (WaitChild(child, STOP_LIMIT_MS))
        return;
    kill(child->pid, SIGKILL);
    WaitChild(child, KILL_LIMIT_MS);
}

int RunChild(const std::vector<std::string>& arguments, const std::string& output)
{
    ChildProcess child = StartChild(arguments, output);
    if (child.pid <= 0)
        return -1;
    int status = 0;
    if (waitpid(child.pid, &status, 0) != child.pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
