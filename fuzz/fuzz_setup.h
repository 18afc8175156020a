// What every target shares: the readers' reports go nowhere, so that a
// rejected input writes nothing to the fuzz log, and targets that read
// real-size files take a larger -max_len unless the run gives one.
#pragma once

#include "host/debugout.h"

#include <cstring>
#include <string>
#include <vector>

enum : int { REAL_SIZE_MAX_LEN = 256 * 1024 };

inline void DiscardReport(const char*, const char*)
{
}

inline void QuietReports()
{
    HostSetDebugSink(DiscardReport);
}

// For LLVMFuzzerInitialize, which runs before libFuzzer reads its flags.
inline int DefaultMaxLen(int* argc, char*** argv, int bytes)
{
    for (int i = 1; i < *argc; i++)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return 0;
    static std::string option = "-max_len=" + std::to_string(bytes);
    static std::vector<char*> arguments(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, option.data());
    arguments.push_back(nullptr);
    *argc = (int)arguments.size() - 1;
    *argv = arguments.data();
    return 0;
}
