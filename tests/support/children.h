// Programs the tests start, each with its output in a file.
//
// A child dies with the test program: killed at a time limit, the program
// leaves no copy running that holds a port or writes into a folder.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct ChildProcess {
    pid_t pid = -1;
    std::string output; // the file that takes its stdout and stderr
    int status = -1;
};

enum ChildOutputType { CHILD_OUTPUT_ALL, CHILD_OUTPUT_ERRORS };

// Starts the program with the arguments, its output (or only its error
// output) into the file, or where the test's goes for an empty name; pid
// stays -1 when it cannot start. Call it from the thread that lives as
// long as the child should.
ChildProcess StartChild(const std::vector<std::string>& arguments, const std::string& output,
                        ChildOutputType taken = CHILD_OUTPUT_ALL);
// Waits up to the limit; 1 when it ended (status then holds its exit code), 0 after the limit.
int WaitChild(ChildProcess* child, int limitMs);
// Ends a child that is still running, killing it when it does not end
// when asked, and waits for it.
void StopChild(ChildProcess* child);
// Starts the program and waits for it; its exit code, or -1.
int RunChild(const std::vector<std::string>& arguments, const std::string& output = "");
