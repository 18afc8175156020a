// Helpers shared by the tests.
#pragma once

#include "support/tmpfolders.h"

#include <string>
#include <vector>

// A fresh empty folder, removed with everything in it at the end of the
// scope, or by a later test program when this one is killed first.
struct ScratchFolder {
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    OwnedFolderType owned;
    const std::string& path = owned.path;
    // Writes a file below the folder, making its parents.
    void Write(const std::string& relative, const std::string& contents) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
};

// Collects what goes to the debugger output while it is in scope.
struct DebugCapture {
    DebugCapture();
    ~DebugCapture();
    // The texts sent, one entry per report.
    std::vector<std::string> reports;
    std::string Joined() const;
};

std::string ReadWholeFile(const std::string& path);

// Makes the folder the game's data root.
void UseDataRoot(const ScratchFolder& folder);
// The same, with the debug log switched on and started in it.
void UseLoggedRoot(const ScratchFolder& folder);
