#include "platform/datafile.h"

#include "host/files.h"
#include "platform/debug.h"
#include "platform/lzss.h"
#include "platform/mem.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <new>
#include <sys/stat.h>

char rootDirectory[ROOT_DIRECTORY_SIZE];
char discDrive;
i32 discSearchCount;

static thread_local char foundPath[FOUND_PATH_SIZE];
static std::mutex discMutex;

static const u8 flaTag[4] = {'F', 'L', 'A', '2'};

// Whether the name opens for binary reading as a file (not a folder).
static bool CanOpenForReading(const char* path)
{
    std::FILE* file = HostFileOpen(path, "rb");
    if (!file)
        return false;
    struct stat info;
    bool isFile = fstat(fileno(file), &info) == 0 && !S_ISDIR(info.st_mode);
    std::fclose(file);
    return isFile;
}

void SetRootDirectory(const char* root)
{
    CopyString(rootDirectory, root, sizeof(rootDirectory));
    HostSetFileRoot(rootDirectory);
}

static bool Fits(int length, std::size_t size)
{
    return length >= 0 && (std::size_t)length < size;
}

int DataPath(char* out, std::size_t size, const char* folder, const char* nameFormat, ...)
{
    int length = folder ? std::snprintf(out, size, "%s\\%s\\", rootDirectory, folder)
                        : std::snprintf(out, size, "%s\\", rootDirectory);
    if (Fits(length, size)) {
        va_list args;
        va_start(args, nameFormat);
        int nameLength = std::vsnprintf(out + length, size - (std::size_t)length, nameFormat, args);
        va_end(args);
        if (Fits(nameLength, size - (std::size_t)length))
            return 1;
    }
    if (size == 0) {
        DebugPrintf("DataPath: No room for a path\n");
        return 0;
    }
    DebugPrintf("DataPath: The path '%s...' is longer than %d characters\n", out, (int)size - 1);
    out[0] = 0;
    return 0;
}

static bool DrivePath(char* path, char drive, const char* name)
{
    return Fits(std::snprintf(path, FOUND_PATH_SIZE, "%c:\\%s", drive, name), FOUND_PATH_SIZE);
}

static void SearchDiscDrives()
{
    discSearchCount++;
    char letters[32];
    HostListCdRomDrives(letters);
    for (const char* letter = letters; *letter; letter++) {
        char marker[FOUND_PATH_SIZE];
        if (DrivePath(marker, *letter, DISC_MARKER_NAME) && CanOpenForReading(marker)) {
            discDrive = *letter;
            DebugPrintf("Found Kestrune CD in drive %c:\n", discDrive);
            break;
        }
    }
    if (discDrive)
        DebugPrintf("FileOpen: CDdrive=%c:\n", discDrive);
    else
        DebugPrintf("FileOpen: ** No CD Drive found **\n");
}

static char KnownDiscDrive()
{
    std::lock_guard<std::mutex> lock(discMutex);
    if (!discDrive && discSearchCount < DISC_SEARCH_LIMIT)
        SearchDiscDrives();
    return discDrive;
}

const char* FileOpen(const char* name)
{
    char drive = KnownDiscDrive();
    char rootPath[FOUND_PATH_SIZE];
    bool rootFits = DataPath(rootPath, sizeof(rootPath), nullptr, "%s", name);
    if (rootFits && CanOpenForReading(rootPath)) {
        CopyString(foundPath, rootPath, sizeof(foundPath));
        return foundPath;
    }
    if (!drive) {
        DebugPrintf("FileOpen: Could not locate file '%s'\n", rootFits ? rootPath : name);
        return nullptr;
    }
    char discPath[FOUND_PATH_SIZE];
    if (DrivePath(discPath, drive, name) && CanOpenForReading(discPath)) {
        CopyString(foundPath, discPath, sizeof(foundPath));
        return foundPath;
    }
    DebugPrintf("FileOpen: Could not locate file '%s' / '%s'\n", rootFits ? rootPath : name, discPath);
    return nullptr;
}

std::FILE* FileFOpen(const char* name, const char* mode)
{
    const char* path = FileOpen(name);
    return path ? HostFileOpen(path, mode) : nullptr;
}

int WriteFileReplacing(const char* path, const char* tempPath, const void* bytes, u32 size)
{
    std::FILE* file = HostFileOpen(tempPath, "wb");
    if (!file)
        return 0;
    int written = std::fwrite(bytes, 1, size, file) == size;
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (written && HostFileRename(tempPath, path))
        return 1;
    HostFileRemove(tempPath);
    return 0;
}

static std::FILE* OpenPackedOrPlain(const char* name)
{
    char packedName[MEMFILE_NAME_SIZE + 8];
    int length = std::snprintf(packedName, sizeof(packedName), "%s.fla", name);
    std::FILE* file = nullptr;
    if (length >= 0 && length < (int)sizeof(packedName))
        file = FileFOpen(packedName, "rb");
    return file ? file : FileFOpen(name, "rb");
}

// Reads the whole file into a pool block; null after its log line.
static u8* LoadFileData(std::FILE* file, u32* size)
{
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length < 0 || length > 0x7FFFFFFF || std::fseek(file, 0, SEEK_SET) != 0) {
        DebugPrintf("FileOpenX: Error reading data\n");
        return nullptr;
    }
    u8* data = (u8*)AllocMem((u32)length, "FileDataBuffer", "datafile", __LINE__);
    if (!data) {
        DebugPrintf("FileOpenX: No memory for data\n");
        return nullptr;
    }
    if (std::fread(data, 1, (std::size_t)length, file) != (std::size_t)length) {
        DebugPrintf("FileOpenX: Error reading data\n");
        FreeMem(data);
        return nullptr;
    }
    *size = (u32)length;
    return data;
}

static bool HasPackedTag(const u8* data, u32 size)
{
    return size >= sizeof(flaTag) && std::memcmp(data, flaTag, sizeof(flaTag)) == 0;
}

static u32 ReadU32(const u8* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (u32)bytes[3] << 24;
}

// Replaces the packed data of the file by its unpacked form; false after
// its log line, the packed data untouched.
static bool UnpackMemFile(MemFileType* file, u8* packed, u32 packedSize)
{
    if (packedSize < FLA_HEADER_SIZE) {
        DebugPrintf("FileOpenX: '%s' is shorter than its header (%u bytes)\n", file->name, packedSize);
        return false;
    }
    u32 unpackedSize = ReadU32(packed + 4);
    if (unpackedSize > FLA_UNPACKED_LIMIT) {
        DebugPrintf("FileOpenX: '%s' says it unpacks to %u bytes, more than %u\n", file->name, unpackedSize,
                    (u32)FLA_UNPACKED_LIMIT);
        return false;
    }
    u8* unpacked = (u8*)AllocMem(unpackedSize, "FileDecompData", "datafile", __LINE__);
    if (!unpacked) {
        DebugPrintf("FileOpenX: No memory for decompression\n");
        return false;
    }
    i32 produced = LzssDecode(packed + FLA_HEADER_SIZE, packedSize - FLA_HEADER_SIZE, unpacked, unpackedSize);
    if (produced < 0) {
        DebugPrintf("FileOpenX: Could not unpack '%s'\n", file->name);
        FreeMem(unpacked);
        return false;
    }
    FreeMem(packed);
    file->base = file->pos = unpacked;
    file->size = (u32)produced;
    file->remaining = produced;
    file->compressed = 1;
    return true;
}

static MemFileType* AllocMemFileRecord()
{
    void* block = AllocMem(sizeof(MemFileType), "FileHeader", "datafile", __LINE__);
    return block ? new (block) MemFileType() : nullptr;
}

MemFileType MemFileOver(u8* bytes, u32 size)
{
    MemFileType file = {};
    file.base = file.pos = bytes;
    file.size = size;
    file.remaining = (i32)size;
    return file;
}

MemFileType* FileOpenX(const char* name, const char* mode)
{
    (void)mode;
    std::FILE* stream = OpenPackedOrPlain(name);
    if (!stream)
        return nullptr;
    u32 size = 0;
    u8* data = LoadFileData(stream, &size);
    std::fclose(stream);
    if (!data)
        return nullptr;
    MemFileType* file = AllocMemFileRecord();
    if (!file) {
        DebugPrintf("FileOpenX: No memory for header\n");
        FreeMem(data);
        return nullptr;
    }
    CopyString(file->name, name, sizeof(file->name));
    if (HasPackedTag(data, size)) {
        if (!UnpackMemFile(file, data, size)) {
            FreeMem(file);
            FreeMem(data);
            return nullptr;
        }
        return file;
    }
    file->base = file->pos = data;
    file->size = size;
    file->remaining = (i32)size;
    file->compressed = 0;
    return file;
}

u32 FileReadX(void* dest, u32 elementSize, u32 count, MemFileType* file)
{
    if (elementSize == 0 || count == 0 || file->remaining <= 0)
        return 0;
    // The whole elements there are room for, then what is left of a last one.
    u32 whole = std::min<u32>(count, (u32)file->remaining / elementSize);
    std::size_t bytes = (std::size_t)whole * elementSize;
    if (whole < count)
        bytes = std::min<std::size_t>(bytes + elementSize, (std::size_t)file->remaining);
    std::memcpy(dest, file->pos, bytes);
    file->pos += bytes;
    file->remaining -= (i32)bytes;
    return whole;
}

i32 FileCloseX(MemFileType* file)
{
    FreeMem(file->base);
    FreeMem(file);
    return 0;
}

i32 FileSeekX(MemFileType* file, i32 offset, i32 origin)
{
    i64 consumed = (i64)(file->pos - file->base);
    i64 target;
    if (origin == 0)
        target = offset;
    else if (origin == 1)
        target = consumed + offset;
    else if (origin == 2)
        target = (i64)file->size - offset;
    else
        return 0;
    if (target < 0)
        target = 0;
    if (target > (i64)file->size)
        target = file->size;
    file->pos = file->base + target;
    file->remaining = (i32)(file->size - (u32)target);
    return 0;
}

u32 FileTellX(const MemFileType* file)
{
    return file->size - (u32)file->remaining;
}

i32 FileGetcX(MemFileType* file)
{
    if (file->remaining < 1)
        return -1;
    file->remaining--;
    return *file->pos++;
}

char* ReadTextFile(std::FILE* file, const char* tag)
{
    long length = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    std::rewind(file);
    char* text = length >= 0 && length < (long)INT_MAX ? (char*)AllocMem((u32)length + 1, tag, __FILE__, __LINE__)
                                                       : nullptr;
    if (text)
        text[std::fread(text, 1, (std::size_t)length, file)] = 0;
    std::fclose(file);
    return text;
}
