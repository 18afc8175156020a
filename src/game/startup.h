// Program entry, start-up and shutdown.
#pragma once

#include "host/process.h"
#include "platform/types.h"

extern HostNamedMutexType* instanceMutex;
// The status the program ends with once the game has shut down; 0 unless set.
extern i32 programExitStatus;

int WinMain(void* instance, void* previousInstance, const char* commandLine, int showState);
// 1 when everything is up; 0 when a step failed; -1 when the user cancelled
// the render-system choice. A failed step has been unwound.
int SetupGame(void* instance, int showState, const char* commandLine);
void ShutdownGame();
void SetAppPaused(int flag);
void GetBuildString(char* buffer, std::size_t size);

// One step of SetupGame. Its shutdowns are listed in the order the
// unwinding calls them; they are kept for the unwinding of later steps
// once it succeeds, and called at once when it fails if unwindsItself is
// set. An untested step's result is ignored.
enum : int { SETUP_STEP_COUNT = 14 };
struct SetupStepType {
    int (*run)();
    void (*shutdowns[2])();
    u8 tested;
    u8 unwindsItself;
    void (*afterUnwind)();
};
extern SetupStepType setupSteps[SETUP_STEP_COUNT];

// Fills the record with its defaults and detects the language; returns 1.
int InitGlobals();
void ShutdownGlobals();
