// The vbk library's output to the debugger and its debug-file folder.
#pragma once

void vbkPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void dbfSetDirectory(const char* folder);
