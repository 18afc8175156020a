// The debugger-output channel and the host layer's own log lines.
#pragma once

// Receives one debugger report: the module tag and the text as formatted.
typedef void (*HostDebugSinkType)(const char* module, const char* text);
// Receives a line the host layer wants in the game's log.
typedef void (*HostLogSinkType)(const char* text);

// Sends text to the debugger output: stderr, after the module tag.
void HostDebugOutput(const char* module, const char* text);
// Replaces where debugger output goes; null restores stderr.
void HostSetDebugSink(HostDebugSinkType sink);

// 1 when a debugger traces the process (a non-zero TracerPid in the
// process's status), read from the given status text; null reads the
// running process's own.
int HostDebuggerAttached(const char* statusText = nullptr);

// Replaces every control byte of the text by '?', in place; line feeds and
// tabs stay when keepLayout is set. Text from files or peers may hold
// terminal escapes.
void HostReplaceControlBytes(char* text, int keepLayout);

// Writes a line into the game's log when one has been attached.
void HostLog(const char* text);
void HostSetLogSink(HostLogSinkType sink);
