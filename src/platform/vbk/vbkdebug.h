// The vbk library's output to the debugger, and its debug files: up to 32
// numbered text files in one folder, each opened only for one write.
#pragma once

enum : int { VBK_PRINTF_SIZE = 1024, DBF_SLOT_COUNT = 32, DBF_NAME_SIZE = 256 };

// Formats into 1024 bytes (longer texts are cut) and sends the text to the
// debugger output under the module tag "KRS".
void vbkPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void dbfSetDirectory(const char* folder);
// Empties the file "<folder>\<name>"; returns its slot, or -1.
int dbfOpen(const char* name);
void dbfprintf(int slot, const char* format, ...) __attribute__((format(printf, 2, 3)));
void dbfprintfCurrent(const char* format, ...) __attribute__((format(printf, 1, 2)));
void dbfClose(int slot);
void dbfCloseCurrent();
