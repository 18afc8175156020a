// The debug log and the loading text.
//
// With the "debug" flag each DebugPrintf record is appended to
// "c:\debug.log" as "[%05d]: %s" with the game frame, and copied to the
// debugger output as "[%05d] %s" under the module tag "KRS". Control bytes
// other than line feeds and tabs are written as '?'.
#pragma once

#include "platform/types.h"

#include <cstddef>

enum : int { DEBUG_BUFFER_SIZE = 2048 };

extern i32 loadingTextX, loadingTextY, loadingTextTop;

// Empties the log and writes its banner; from then on each record is
// stamped with the game frame that frameNumber reads (0 without one).
void InitDebug(i32 (*frameNumber)());
void ShutdownDebug();

void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Start-up lines that go to the debugger output whatever the flags say.
void StartupPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Text from a file or a peer (a save's description, a name) copied for a
// log line: every control byte, line feeds and tabs too, becomes '?'.
const char* PrintableText(const char* text, char* buffer, std::size_t size);

void ShowLoadingTitle(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ResetLoadingText();
void LoadingPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FreeLoadingFont();

// A developer check of the rasteriser's face list: every record passed
// must link into the face storage. Nothing calls it in play.
void CheckFaceList();
// The stop raised for a damaged face record; replaceable for tests.
extern void (*faceListBreak)();
