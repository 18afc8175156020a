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

// Copies the data file into the cache folder under its bare name.
void CacheFile(const char* name);
// Deletes the files of the cache folder.
void CleanFileCache();
