// The whole demo root, written once per build by kestrune-mkdata: writing
// it takes seconds, a copy a few milliseconds.
#pragma once

#include <filesystem>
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
