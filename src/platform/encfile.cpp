/*
 * Loads enciphered files into memory as plain bytes, and fills and empties the cache folder.
 * LoadEncryptedFile reads the whole file and deciphers it in place; TakeEncryptedText can then
 * move the result into a pool block as a terminated text. CacheFile copies one data file through a
 * pool buffer, and CleanFileCache lists the folder and deletes what it found. Failures in the
 * cache functions are logged and not reported to the caller.
 */
#include "platform/encfile.h"

#include "host/files.h"
#include "platform/cipher.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

enum : int { CACHE_PATH_SIZE = 512 };

// The file's size, leaving it at its start; -1 when it cannot be told.
static long StreamSize(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return size;
}

u8* LoadEncryptedFile(const char* name, u32* length)
{
    // Set first, so that the early returns below all report 0 bytes.
    if (length)
        *length = 0;
    char encName[FOUND_PATH_SIZE + 8];
    int nameLength = std::snprintf(encName, sizeof(encName), "%s.enc", name);
    // snprintf returns the length the full name needs, so a name too long for the buffer is
    // refused instead of being opened in a shortened form.
    std::FILE* file = nameLength < (int)sizeof(encName) ? FileFOpen(encName, "rb") : nullptr;
    if (!file) {
        DebugPrintf("LoadEncryptedFile: Could not open '%s'\n", encName);
        return nullptr;
    }
    long size = StreamSize(file);
    // An empty file still gets 1 byte, because malloc(0) may return null and that would look like
    // a failure. The upper limit lets the size fit a u32 and leaves room for the terminator that
    // TakeEncryptedText adds.
    u8* buffer = size < 0 || size > 0x7FFFFFFF ? nullptr : (u8*)std::malloc(size ? (std::size_t)size : 1);
    if (!buffer) {
        DebugPrintf("LoadEncryptedFile: Out of memory (%d bytes)\n", (int)size);
        std::fclose(file);
        return nullptr;
    }
    bool whole = std::fread(buffer, 1, (std::size_t)size, file) == (std::size_t)size;
    std::fclose(file);
    if (!whole) {
        DebugPrintf("LoadEncryptedFile: Could not read '%s'\n", encName);
        std::free(buffer);
        return nullptr;
    }
    ApplyCipher(buffer, (u32)size);
    if (length)
        *length = (u32)size;
    return buffer;
}

// The buffer comes from malloc and not from the pool, so it must not be given to FreeMem.
void FreeEncryptedFile(u8* buffer)
{
    std::free(buffer);
}

char* TakeEncryptedText(u8* plain, u32 length, const char* description)
{
    char* text = (char*)AllocMem(length + 1, description, "encfile", __LINE__);
    if (text) {
        std::memcpy(text, plain, length);
        text[length] = 0;
    }
    // Also reached when the pool has no room, so the caller must not use or free plain after the
    // call.
    FreeEncryptedFile(plain);
    return text;
}

// Both kinds of slash count, even mixed: "maps\a/b.txt" gives "b.txt". The result points into name
// and is not a copy.
static const char* BareName(const char* name)
{
    const char* bare = name;
    for (const char* p = name; *p; p++)
        if (*p == '\\' || *p == '/')
            bare = p + 1;
    return bare;
}

// Copies size bytes in pieces of the buffer's size; false on a short read or write.
static bool CopyPieces(std::FILE* source, std::FILE* dest, long size, u8* buffer)
{
    // 70000 bytes go as 32768, 32768 and 4464. For an empty file nothing is copied and the result
    // is true.
    while (size > 0) {
        std::size_t piece = size < (long)CACHE_COPY_SIZE ? (std::size_t)size : (std::size_t)CACHE_COPY_SIZE;
        if (std::fread(buffer, 1, piece, source) != piece || std::fwrite(buffer, 1, piece, dest) != piece)
            return false;
        size -= (long)piece;
    }
    return true;
}

// Names that differ only in their folder share one cache path. The source is left open for the
// caller to close.
static void CopyToCache(const char* name, std::FILE* source, u8* buffer)
{
    long size = StreamSize(source);
    char dest[CACHE_PATH_SIZE];
    std::FILE* out = nullptr;
    if (size >= 0 && DataPath(dest, sizeof(dest), "cache", "%s", BareName(name)))
        out = HostFileOpen(dest, "wb");
    if (!out) {
        DebugPrintf("** CACHE COPY FAILURE - Could not write file '%s'\n", dest);
        return;
    }
    DebugPrintf("CacheFile: Copying '%s' to '%s' (%d bytes)...\n", name, dest, (int)size);
    bool copied = CopyPieces(source, out, size, buffer);
    // Buffered bytes may reach the disk only at fclose, so its result counts as part of the copy.
    if (std::fclose(out) != 0)
        copied = false;
    if (!copied) {
        DebugPrintf("** CACHE COPY FAILURE - Could not copy file '%s' **\n", name);
        // A partial copy is removed so that it cannot be taken for the whole file.
        HostFileRemove(dest);
    }
}

void CacheFile(const char* name)
{
    u8* buffer = (u8*)AllocMem(CACHE_COPY_SIZE, "CopyCache", "encfile", __LINE__);
    if (!buffer) {
        DebugPrintf("** CACHE COPY FAILURE - Out of memory **\n");
        return;
    }
    std::FILE* source = FileFOpen(name, "rb");
    if (!source)
        DebugPrintf("** CACHE COPY FAILURE - Could not find file '%s' **\n", name);
    else {
        CopyToCache(name, source, buffer);
        std::fclose(source);
    }
    FreeMem(buffer);
}

// The string holds its own copy, so name need not outlive the call. The context must point to a
// vector of strings.
static void CollectName(const char* name, void* context)
{
    ((std::vector<std::string>*)context)->push_back(name);
}

void CleanFileCache()
{
    char pattern[CACHE_PATH_SIZE];
    if (!DataPath(pattern, sizeof(pattern), "cache", "*.*"))
        return;
    std::vector<std::string> entries;
    if (HostFindFiles(pattern, CollectName, &entries) < 0) {
        DebugPrintf("CleanFileCache: ERROR - FindFirstFile failure on '%s'\n", pattern);
        return;
    }
    DebugPrintf("\nCleaning File Cache...\n----------------------\n");
    // Deleting starts after the search has ended, so the folder does not change while it is being
    // listed. An entry whose path cannot be built is left in place.
    for (const std::string& entry : entries) {
        char path[CACHE_PATH_SIZE];
        if (!DataPath(path, sizeof(path), "cache", "%s", entry.c_str()))
            continue;
        DebugPrintf("Deleting file '%s'...\n", path);
        HostFileRemove(path);
    }
    if (!entries.empty())
        DebugPrintf("\n");
}
