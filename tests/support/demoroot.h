// The demo data for the tests: the whole root, written once per build by
// kestrune-mkdata, and the parts single writers make, written once per test
// program; writing takes seconds, a copy a few milliseconds.
#pragma once

#include "support/scratch.h"

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

// Copies the demo root into the folder, over what it holds; 1 on success.
inline int CopyDemoRoot(const std::string& folder)
{
    std::error_code error;
    std::filesystem::copy(KESTRUNE_DEMO_ROOT, folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    return !error;
}

// What the writer writes, written once per test program into a folder of
// its own and copied from there after: the writers write the same bytes
// every time, and a copy takes milliseconds where a writer takes seconds.
inline int WriteDemoPart(const std::string& root, int (*writer)(const std::string&))
{
    static std::map<int (*)(const std::string&), ScratchFolder> written;
    auto part = written.find(writer);
    if (part == written.end()) {
        part = written.try_emplace(writer).first;
        if (!writer(part->second.path)) {
            written.erase(part);
            return 0;
        }
    }
    std::error_code error;
    std::filesystem::copy(part->second.path, root,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    return !error;
}
