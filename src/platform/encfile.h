// Enciphered text files (the name with ".enc" appended) and the file cache,
// the folder "cache" under the root folder.
#pragma once

#include "platform/types.h"

enum : u32 { CACHE_COPY_SIZE = 32768 };

// The plain bytes of the ".enc" form of name, not terminated, with their
// number in *length (0 on failure); null after a log line. The buffer is
// freed with FreeEncryptedFile.
u8* LoadEncryptedFile(const char* name, u32* length);
void FreeEncryptedFile(u8* buffer);
// The loaded bytes as a text ended by a 0 byte, in a pool block of
// length + 1 bytes with the description; the loaded buffer is freed
// either way. Null when the pool has no room.
char* TakeEncryptedText(u8* plain, u32 length, const char* description);

// Copies the data file into the cache folder under its bare name.
void CacheFile(const char* name);
// Deletes the files of the cache folder.
void CleanFileCache();
