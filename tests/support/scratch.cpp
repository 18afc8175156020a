/*
 * Gives a test a private folder, a way to point the game at it, and a record of debug output.
 * ScratchFolder resolves relative names against its owned path, and the data root functions hand
 * that path to the game. DebugCapture reaches its own list through one file-wide pointer, so
 * captures must not overlap.
 */
#include "support/scratch.h"

#include "game/gamethread.h"
#include "session/globals.h"
#include "host/debugout.h"
#include "platform/datafile.h"
#include "platform/debug.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

ScratchFolder::ScratchFolder() : owned(MakeOwnedFolder("kestrune-test"))
{
}

ScratchFolder::~ScratchFolder()
{
    RemoveOwnedFolder(&owned);
}

void ScratchFolder::Write(const std::string& relative, const std::string& contents) const
{
    // An absolute name would replace the folder's path in this join, so names must be relative.
    std::filesystem::path file = std::filesystem::path(path) / relative;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the contents can be read back at
    // once.
    std::ofstream(file, std::ios::binary) << contents;
}

std::string ScratchFolder::Read(const std::string& relative) const
{
    return ReadWholeFile((std::filesystem::path(path) / relative).string());
}

bool ScratchFolder::Exists(const std::string& relative) const
{
    return std::filesystem::exists(std::filesystem::path(path) / relative);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    // A missing file and an empty one both give an empty string.
    contents << file.rdbuf();
    return contents.str();
}

static DebugCapture* activeCapture;

static void CaptureReport(const char* module, const char* text)
{
    (void)module;
    activeCapture->reports.push_back(text);
}

DebugCapture::DebugCapture()
{
    activeCapture = this;
    HostSetDebugSink(CaptureReport);
}

DebugCapture::~DebugCapture()
{
    // The sink goes first, because CaptureReport uses the pointer without a check.
    HostSetDebugSink(nullptr);
    activeCapture = nullptr;
}

std::string DebugCapture::Joined() const
{
    std::string all;
    for (const std::string& report : reports)
        all += report;
    return all;
}

void UseDataRoot(const ScratchFolder& folder)
{
    SetRootDirectory(folder.path.c_str());
}

void UseLoggedRoot(const ScratchFolder& folder)
{
    UseDataRoot(folder);
    debugLog = 1;
    InitDebug([] { return gframecount.load(); });
}
