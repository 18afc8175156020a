// The file layer: game names to host paths.
//
// Game names use '\' separators in any letter case. A name that begins with
// the data root, or one that is relative, is resolved below the root one
// component at a time without regard to case. Absolute names elsewhere and
// ".." components are refused, so a name read from a file or a peer cannot
// reach outside the root. "c:\debug.log" is debug.log in the root, and
// "c:\tmp\" is the system's temporary folder.
//
// CD-ROM drives are the mounted optical-disc file systems (iso9660, udf) of
// the mount table; HostListCdRomDrives gives them the letters 'D' onwards in
// the table's order, and "x:\name" then resolves on the drive of letter x.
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
// Deletes a file (not a folder) through the file layer; 1 when it was deleted.
int HostFileRemove(const char* name);
// Renames a file through the file layer, replacing one of the new name at
// once; 1 when it was renamed.
int HostFileRename(const char* from, const char* to);

// Reads the mount table and writes the letters of the CD-ROM drives, in
// order and terminated, into letters (at least 24 bytes); returns how many.
int HostListCdRomDrives(char* letters);
// The mount table to read in place of /proc/mounts (null restores it).
void HostSetMountTable(const char* path);

// Lists the entries of a folder whose names match the last component of the
// pattern ('*' and '?', without regard to case; "*.*" matches every name),
// "." and ".." excepted, sorted by name. Calls visit for each; returns the
// number of matches, or -1 when the folder cannot be listed.
int HostFindFiles(const char* pattern, void (*visit)(const char* name, void* context), void* context);
