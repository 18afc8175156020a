// Child processes of the network tests, each with its output in a file.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct ChildProcess {
    pid_t pid = -1;
    std::string output; // the file that takes its stdout and stderr
    int status = -1;
};

// Starts the program with the arguments; pid stays -1 when it cannot start.
ChildProcess StartChild(const std::vector<std::string>& arguments, const std::string& output);
// Waits up to the limit; 1 when it ended (status then holds its exit code), 0 after the limit.
int WaitChild(ChildProcess* child, int limitMs);
// Ends a child that is still running, and waits for it.
void StopChild(ChildProcess* child);
// A port on 127.0.0.1 that nothing holds now, from a range that depends on the process.
unsigned short FreeLoopbackPort(unsigned short after = 0);
