// Copies of the real program, each in its own process and driven by a
// script of the netdriver's player, on data roots of their own that meet
// through the staging screens on 127.0.0.1.
#pragma once

#include "support/children.h"
#include "support/ports.h"
#include "support/scratch.h"

#include <string>
#include <vector>

// Generous: four copies of the program under a thread sanitizer, on a
// machine busy with other tests, take minutes to reach the lobby.
const int LOBBY_LIMIT_MS = 240000;
// Only a guard against a copy that never ends: closing under a thread
// sanitizer on a loaded machine can take a minute.
const int END_LIMIT_MS = 120000;

// Into the roster, on with its first profile, on through the book's
// second entry, then the way into the session, the steps in the lobby and
// those after it; the program closes once the stop file exists.
std::string StagingScript(const std::string& intoSession, const std::string& stopFile, const std::string& inLobby = "");

// The ways into the session through the book's second entry: a new
// session "Alpha", or the first session listed.
extern const char* const hostAlpha;
extern const char* const joinFirst;

// The line a machine logs of the lobby state it hands over.
std::string HandedOverState(const std::string& log);

struct StagingRun {
    ScratchFolder folder;
    std::vector<ChildProcess> players;

    ~StagingRun();
    std::string Root(const std::string& name) const { return folder.path + "/" + name; }
    // The roots: the demo data but for what the staging never shows, with
    // a book entry for the port; the roots after the first get joinPort
    // (a relay's) instead when it is given.
    void MakeRoots(unsigned short port, const std::vector<std::string>& names = {"host", "join"},
                   unsigned short joinPort = 0);
    void Start(const std::string& name, const std::string& intoSession, const std::string& inLobby = "");
    // Tells every copy to close, and expects each to end well.
    void StopAll();
    // 1 when any copy has ended.
    bool AnyEnded();
    std::string Output(const std::string& name) const;
    std::string Log(const std::string& name) const;
};
