/*
 * Starts, awaits and stops child processes, and finds UDP ports for them to use. A ChildProcess
 * carries the state between the calls: a positive pid means a child not yet reaped, and once it is
 * reaped the pid returns to -1 and the status is filled in. Stopping is a signal followed by the
 * same bounded wait.
 */
#include "processes.h"

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

ChildProcess StartChild(const std::vector<std::string>& arguments, const std::string& output)
{
    ChildProcess child;
    child.output = output;
    std::vector<char*> argv;
    // These pointers borrow the strings' own memory, so the arguments must stay unchanged until
    // the spawn returns.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added, so stderr is copied from a stdout that
    // already leads to the file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

int WaitChild(ChildProcess* child, int limitMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (child->pid > 0) {
        int status = 0;
        if (waitpid(child->pid, &status, WNOHANG) == child->pid) {
            // A child ended by a signal gets 128 plus its number, as in a shell: SIGTERM, 15,
            // gives 143.
            child->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // A reaped pid may be given to another process, so it is forgotten before anything
            // could signal it again.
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
    WaitChild(child, 5000);
}

static int PortIsFree(unsigned short port)
{
    int handle = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    int free = bind(handle, (const sockaddr*)&address, sizeof address) == 0;
    close(handle);
    return free;
}

unsigned short FreeLoopbackPort(unsigned short after)
{
    // Process 1000 starts at 21000 + 37000 % 19000 = 39000 and process 1001 at 39037, which keeps
    // neighbouring processes apart.
    unsigned short port = after ? (unsigned short)(after + 1) : (unsigned short)(21000 + (getpid() * 37) % 19000);
    for (int tries = 0; tries < 200 && !PortIsFree(port); tries++)
        port = (unsigned short)(port + 1 < 60000 ? port + 1 : 21000);
    return port;
}
