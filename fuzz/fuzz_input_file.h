// For readers that open their input by name: each input is written to one
// file of a scratch data root made for the process and removed at its end.
#pragma once

#include "platform/datafile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline std::string fuzzRoot;

inline void RemoveFuzzRoot()
{
    std::remove((fuzzRoot + "/input.bin").c_str());
    rmdir(fuzzRoot.c_str());
}

inline const char* WriteFuzzInputFile(const uint8_t* data, size_t size)
{
    if (fuzzRoot.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/kestrune_fuzz_XXXXXX";
        if (!mkdtemp(folder.data()))
            std::abort();
        fuzzRoot = folder;
        std::atexit(RemoveFuzzRoot);
        SetRootDirectory(fuzzRoot.c_str());
    }
    std::FILE* file = std::fopen((fuzzRoot + "/input.bin").c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    return "input.bin";
}
