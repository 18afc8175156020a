// For readers that open their input by name: each input is written to a
// file of a scratch data root made for the process and removed with
// everything in it at its end.
#pragma once

#include "platform/datafile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string fuzzRoot;

inline void RemoveFuzzRoot()
{
    std::error_code error;
    std::filesystem::remove_all(fuzzRoot, error);
}

// The scratch root, made on the first call and set as the data root.
inline const std::string& FuzzRoot()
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
    return fuzzRoot;
}

// Writes the input as the file relative to the root (lower case, '/'
// separated), making its folders.
inline void WriteFuzzFile(const std::string& relative, const uint8_t* data, size_t size)
{
    std::filesystem::path path = std::filesystem::path(FuzzRoot()) / relative;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
}

inline const char* WriteFuzzInputFile(const uint8_t* data, size_t size)
{
    WriteFuzzFile("input.bin", data, size);
    return "input.bin";
}
