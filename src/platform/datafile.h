// Data files: finding a game name in the root folder or on the game disc,
// and memory files, read whole into the pool from the packed ".fla" form
// when there is one.
//
// Packed file: "FLA2", the unpacked size (u32, little-endian), then an LZSS
// stream. A file is taken as packed by its tag, whatever its name.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdio>

enum : int { ROOT_DIRECTORY_SIZE = 256, FOUND_PATH_SIZE = 256, MEMFILE_NAME_SIZE = 260, DISC_SEARCH_LIMIT = 6 };
// No data file of the game unpacks to more than this.
enum : u32 { FLA_HEADER_SIZE = 8, FLA_UNPACKED_LIMIT = 64u << 20 };

// The file at the root of a drive that marks it as the game disc.
#define DISC_MARKER_NAME "kestrune.id"

struct MemFileType {
    u8* base;
    u8* pos;
    u32 size;
    i32 remaining;
    char name[MEMFILE_NAME_SIZE];
    u32 compressed;
};

// The data root: every data name is looked up under it.
extern char rootDirectory[ROOT_DIRECTORY_SIZE];
extern char discDrive;
extern i32 discSearchCount;

// Sets the data root for the game's names and for the host's file layer alike.
void SetRootDirectory(const char* root);

// Writes the path of a data file, "<root>\<folder>\<name>" (a null folder
// is left out), the name made from the format. 1 on success; 0 when it does
// not fit, logged, and out is then empty.
int DataPath(char* out, std::size_t size, const char* folder, const char* nameFormat, ...)
    __attribute__((format(printf, 4, 5)));

// The path of an existing file of that name, or null. The text is the
// calling thread's own and lasts until its next FileOpen.
const char* FileOpen(const char* name);
std::FILE* FileFOpen(const char* name, const char* mode);
// Writes the bytes to the temporary file, which then replaces the file at
// path once every write, the flush and the close succeeded; otherwise the
// temporary file is removed and the old file stays. 1 on success.
int WriteFileReplacing(const char* path, const char* tempPath, const void* bytes, u32 size);

// The whole of an open file as a text ended by a 0 byte, in a pool block
// of that tag; the file is closed. Null when the block cannot be had.
char* ReadTextFile(std::FILE* file, const char* tag);

// The mode, when given, is not used: memory files are always binary.
MemFileType* FileOpenX(const char* name, const char* mode = nullptr);
u32 FileReadX(void* dest, u32 elementSize, u32 count, MemFileType* file);
i32 FileCloseX(MemFileType* file);
// Origin 0 from the start, 1 from the position, 2 back from the end; the
// position is kept within the data.
i32 FileSeekX(MemFileType* file, i32 offset, i32 origin);
u32 FileTellX(const MemFileType* file);
i32 FileGetcX(MemFileType* file);
// A memory file read in place from bytes the caller keeps; it is not
// closed.
MemFileType MemFileOver(u8* bytes, u32 size);
