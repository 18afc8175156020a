// The file layer: game names to host paths.
//
// Game names use '\' separators in any letter case. A name that begins with
// the data root, or one that is relative, is resolved below the root one
// component at a time without regard to case. Absolute names elsewhere and
// ".." components are refused, so a name read from a file or a peer cannot
// reach outside the root. "c:\debug.log" is debug.log in the root, and
// "c:\tmp\" is the system's temporary folder.
#pragma once

#include <cstddef>
#include <cstdio>

void HostSetFileRoot(const char* root);

// Writes the host path of a game name; 1 on success, 0 when the name is
// refused or the result does not fit. Components that do not exist keep
// the letter case they were given, so a new file can be created.
int HostResolvePath(const char* name, char* out, std::size_t size);

// fopen through the file layer; null (errno EACCES) for a refused name.
std::FILE* HostFileOpen(const char* name, const char* mode);
// remove through the file layer; 1 when the file was deleted.
int HostFileRemove(const char* name);
