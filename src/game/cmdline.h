// The command line and language detection.
#pragma once

#include <cstddef>

enum : int { COMMAND_TOKEN_SIZE = 128 };

// Applies the command-line flags; 1, or 0 when the folder after "whereami"
// is too long for the root (the rest of the line is not read).
int ProcessCommandLine(const char* commandLine);

// Skips spaces, copies the next token into buffer (cut to size - 1
// characters) and returns the position after the whole token; null,
// leaving the buffer alone, when only spaces or nothing remain.
const char* NextCommandLineToken(const char* text, char* buffer, std::size_t size);

// Takes the first language folder that holds the enciphered game text.
void AutoDetectLanguage();
