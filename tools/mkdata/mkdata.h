// The demo data root: each writer adds the files of one data format.
#pragma once

#include <cstddef>
#include <string>

struct DemoWriterType {
    const char* name;
    int (*write)(const std::string& root);
};

// Creates a folder below the root (and its parents); 1 on success.
int MakeDemoFolder(const std::string& root, const std::string& relative);
// Writes a whole file below the root; 1 on success.
int WriteDemoFile(const std::string& root, const std::string& relative, const void* data, std::size_t size);

int WriteDemoFolders(const std::string& root);
int WriteDemoSound(const std::string& root);
