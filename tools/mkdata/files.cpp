/*
 * Creates folders and writes whole files below a root, returning nonzero on success.
 */
#include "mkdata.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int MakeDemoFolder(const std::string& root, const std::string& relative)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(root) / relative, error);
    // A folder that already exists is no error, so the error code is tested, not the returned
    // bool.
    return !error;
}

int WriteDemoFile(const std::string& root, const std::string& relative, const void* data, std::size_t size)
{
    std::filesystem::path path = std::filesystem::path(root) / relative;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    bool written = std::fwrite(data, 1, size, file) == size;
    // Closing comes first so that it happens even after a short write; it also reports failed
    // flushes.
    return std::fclose(file) == 0 && written;
}
