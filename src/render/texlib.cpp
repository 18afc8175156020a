/*
 * Loads texture library files into memory, finds textures in them by name and moves their frames
 * to device textures. A library joins a circular list as soon as it is created, is then filled
 * section by section, and leaves the list again if any section is refused. Entries point into a
 * shared array of frame records, and these point into one block of pixel data. Conversion replaces
 * the pixel data with device textures whose slots lie in the records' own block, so deletion must
 * release those textures before the blocks are freed. The list head has to exist before a library
 * can be created.
 */
#include "render/texlib.h"

#include "session/globals.h"
#include "host/display.h"
#include "platform/bytestream.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "render/devtex.h"
#include "render/textures.h"

#include <cstring>
#include <strings.h>
#include <vector>

// These are sizes in the file, not of the structures in memory. The size code limit keeps 1 <<
// sizeCode at 256 or below.
enum : u32 { TEX_RECORD_SIZE = 20, TEX_ENTRY_SIZE = 28, TEX_SIZE_CODE_LIMIT = 8 };

// The head of the circular list; it holds no textures, and code walking the list stops on reaching
// it again.
static TextureLibType* textureLibList;

int qmtInitTextureLibs()
{
    textureLibList = (TextureLibType*)AllocMem(sizeof(TextureLibType), "Texture library", "qmt3d", __LINE__);
    if (!textureLibList)
        return 0;
    *textureLibList = TextureLibType{};
    // Linking the head to itself lets libraries be added and removed without a special case for an
    // empty list.
    textureLibList->next = textureLibList;
    textureLibList->prev = textureLibList;
    return 1;
}

void qmtShutdownTextureLibs()
{
    // Each deletion unlinks the library after the head, so the loop ends once the head links to
    // itself.
    while (textureLibList && textureLibList->next != textureLibList)
        DeleteTextureLib(textureLibList->next);
    FreeMem(textureLibList);
    textureLibList = nullptr;
}

TextureLibType* qmtGetTextureLibList()
{
    return textureLibList;
}

// Adds an empty library at the tail, so the list keeps creation order. Returns null before
// qmtInitTextureLibs has run or when memory runs out. All pointers start null, so a load that
// fails early leaves no stray ones for FreeLibraryBlocks.
TextureLibType* qmtCreateTextureLib()
{
    if (!textureLibList)
        return nullptr;
    TextureLibType* library = (TextureLibType*)AllocMem(sizeof(TextureLibType), "Texture library", "qmt3d", __LINE__);
    if (!library)
        return nullptr;
    *library = TextureLibType{};
    library->prev = textureLibList->prev;
    library->next = textureLibList;
    textureLibList->prev->next = library;
    textureLibList->prev = library;
    return library;
}

// Frees the memory and unlinks the library, but leaves device textures alone. A converted library
// must have them released first, because their slots go with the records block.
static void FreeLibraryBlocks(TextureLibType* library)
{
    FreeMem(library->palettes);
    FreeMem(library->entries);
    FreeMem(library->pixelData);
    FreeMem(library->records);
    FreeMem(library->usedFlags);
    library->prev->next = library->next;
    library->next->prev = library->prev;
    FreeMem(library);
}

// The library's name: the file name, or its last characters when longer.
static void SetLibraryName(TextureLibType* library, const char* fileName)
{
    // At most 31 characters are kept: a 40-character path loses its first 9, which preserves the
    // file name at its end.
    size_t length = std::strlen(fileName);
    size_t keep = TEXLIB_NAME_SIZE - 1;
    CopyString(library->name, length > keep ? fileName + length - keep : fileName, sizeof(library->name));
}

static int ReadU32(ByteStreamType* stream, u32* value)
{
    u8 bytes[4];
    if (!ReadBytes(stream, bytes, 4))
        return 0;
    *value = ReadLittle32(bytes);
    return 1;
}

// A count whose records of the given size all lie in the rest of the file.
static int ReadCount(ByteStreamType* stream, u32 recordSize, i32* count)
{
    u32 value;
    // The product is taken in 64 bits because in 32 it could wrap: 16777216 palettes of 768 bytes
    // would come out as 0 and pass. This check is also why the readers below do not test each
    // record read.
    if (!ReadU32(stream, &value) || (u64)value * recordSize > BytesLeft(stream))
        return 0;
    *count = (i32)value;
    return 1;
}

// Refuses a size of zero as well as one above 2 GB, and callers cannot tell either from a lack of
// memory. Those that may have an empty table therefore ask for at least one byte.
static void* AllocCleared(u64 size, const char* tag)
{
    if (size == 0 || size > 0x7FFFFFFF)
        return nullptr;
    void* block = AllocMem((u32)size, tag, "qmt3d", __LINE__);
    if (block)
        std::memset(block, 0, (size_t)size);
    return block;
}

// Like the other section readers, returns null on success or the reason for refusal, and leaves
// whatever it allocated in the library for the caller to free.
static const char* ReadPalettes(ByteStreamType* stream, TextureLibType* library)
{
    u32 depth;
    if (!ReadU32(stream, &depth) || !ReadCount(stream, TEXLIB_PALETTE_SIZE, &library->paletteCount))
        return "header cut short";
    if (depth != 8 && depth != 16)
        return "bit depth not 8 or 16";
    library->bitDepth = (i32)depth;
    // No palettes is accepted here; an 8-bit library without any is refused in ReadEntries at its
    // first texture.
    if (library->paletteCount == 0)
        return nullptr;
    u32 size = (u32)library->paletteCount * TEXLIB_PALETTE_SIZE;
    library->palettes = (u8*)AllocCleared(size, "TexLib Palettes");
    if (!library->palettes)
        return "out of memory";
    ReadBytes(stream, library->palettes, size);
    return nullptr;
}

// The records, with their texel offsets kept in texels until the pixel data is read.
static const char* ReadRecords(ByteStreamType* stream, TextureLibType* library, std::vector<u32>& offsets)
{
    if (!ReadCount(stream, TEX_RECORD_SIZE, &library->recordCount))
        return "record count past the end";
    i32 count = library->recordCount;
    // One device slot per record follows the records in the same block, so freeing the records
    // frees the slots too.
    u64 slotBytes = hardware3D ? (u64)count * sizeof(RendDevTextureType) : 0;
    u64 size = (u64)count * sizeof(TextureType) + slotBytes;
    library->records = (TextureType*)AllocCleared(size ? size : 1, "TexLib records");
    if (!library->records)
        return "out of memory";
    if (hardware3D) {
        library->deviceSlots = (RendDevTextureType*)(library->records + count);
        DebugPrintf("Allocated %d rendev slots\n", count);
    }
    offsets.resize((size_t)count);
    for (i32 i = 0; i < count; i++) {
        u8 bytes[TEX_RECORD_SIZE];
        ReadBytes(stream, bytes, TEX_RECORD_SIZE);
        TextureType* record = &library->records[i];
        record->frames = bytes[0];
        record->sizeCode = bytes[1];
        record->height = bytes[2];
        record->wrapMask = bytes[3];
        // The offset cannot become a pointer yet, since the pixel data comes later in the file and
        // its size is still unknown.
        offsets[(size_t)i] = ReadLittle32(bytes + 4);
        if (record->sizeCode > TEX_SIZE_CODE_LIMIT)
            return "a record's size code is too large";
    }
    return nullptr;
}

// Needs the palettes and records in place, because each entry is turned from indices into pointers
// to them.
static const char* ReadEntries(ByteStreamType* stream, TextureLibType* library, const char* fileName)
{
    if (!ReadCount(stream, TEX_ENTRY_SIZE, &library->textureCount))
        return "texture count past the end";
    library->usedFlags = (u8*)AllocCleared((u64)library->textureCount + 1, "TexLib UsedFlags");
    if (!library->usedFlags)
        return "out of memory";
    DebugPrintf("Loading texture lib '%s' with %d textures...\n", fileName, library->textureCount);
    library->entries = (TextureLibEntryType*)AllocCleared((u64)library->textureCount * sizeof(TextureLibEntryType) + 1,
                                                          "TexLib Texture block");
    if (!library->entries)
        return "out of memory";
    for (i32 i = 0; i < library->textureCount; i++) {
        u8 bytes[TEX_ENTRY_SIZE];
        ReadBytes(stream, bytes, TEX_ENTRY_SIZE);
        TextureLibEntryType* entry = &library->entries[i];
        // Copies 15 bytes; the sixteenth stays zero from the cleared block, so the name is always
        // terminated.
        std::memcpy(entry->name, bytes, TEXLIB_ENTRY_NAME_SIZE - 1);
        u32 first = ReadLittle32(bytes + 16), palette = ReadLittle32(bytes + 24);
        // The first index is tested before it is used to look up the frame count. With 10 records,
        // a texture starting at 8 may have 2 frames, but 3 would need record 10 and is refused.
        if (first >= (u32)library->recordCount || first + library->records[first].frames > (u32)library->recordCount)
            return "a texture's frames lie outside the records";
        if (library->bitDepth == 8 && palette >= (u32)library->paletteCount)
            return "a texture's palette is missing";
        entry->first = &library->records[first];
        entry->palette = library->bitDepth == 8 ? library->palettes + palette * TEXLIB_PALETTE_SIZE : nullptr;
        CheckTextureHeight(entry->first, entry->name);
    }
    return nullptr;
}

static const char* ReadPixels(ByteStreamType* stream, TextureLibType* library, const std::vector<u32>& offsets)
{
    u32 size;
    if (!ReadU32(stream, &size) || size > BytesLeft(stream))
        return "pixel data cut short";
    library->pixelData = (u8*)AllocCleared((u64)size + 1, "TexLib Pixel data");
    if (!library->pixelData)
        return "out of memory";
    ReadBytes(stream, library->pixelData, size);
    for (i32 i = 0; i < library->recordCount; i++) {
        TextureType* record = &library->records[i];
        // Size code 5 and height 32 need 32 * 32 = 1024 bytes, so in 4000 bytes of pixel data an
        // offset of 2976 just fits and 3000 is refused.
        u64 bytes = ((u64)1 << record->sizeCode) * record->height;
        if ((u64)offsets[(size_t)i] + bytes > size)
            return "a record's texels lie outside the pixel data";
        record->texels = library->pixelData + offsets[(size_t)i];
    }
    return nullptr;
}

// The order is that of the file and also of need: entries refer to palettes and records, and the
// pixel reader completes the records using the offsets saved earlier. The first fault skips the
// remaining sections.
static const char* ReadTextureLib(ByteStreamType* stream, TextureLibType* library, const char* fileName)
{
    std::vector<u32> offsets;
    const char* fault = ReadPalettes(stream, library);
    if (!fault)
        fault = ReadRecords(stream, library, offsets);
    if (!fault)
        fault = ReadEntries(stream, library, fileName);
    if (!fault)
        fault = ReadPixels(stream, library, offsets);
    return fault;
}

// Returns a library that is already on the list, or null with nothing left behind. Failures go
// through FreeLibraryBlocks, which is enough because nothing has been converted at this point.
TextureLibType* qmtLoadTextureLib(const char* fileName)
{
    TextureLibType* library = qmtCreateTextureLib();
    if (!library) {
        DebugPrintf("qmtLoadTextureLib: Out of memory\n");
        return nullptr;
    }
    SetLibraryName(library, fileName);
    DebugPrintf("qmtLoadTextureLib: '%s'...\n", fileName);
    std::FILE* file = FileFOpen(fileName, "rb");
    if (!file) {
        DebugPrintf("qmtLoadTextureLib: Could not open file '%s'\n", fileName);
        FreeLibraryBlocks(library);
        return nullptr;
    }
    ByteStreamType stream = StdioByteStream(file);
    u32 magic = 0;
    const char* fault = nullptr;
    if (!ReadU32(&stream, &magic) || magic != TEXLIB_MAGIC)
        DebugPrintf("qmtLoadTextureLib: Cannot load old format texture libraries\n");
    else
        fault = ReadTextureLib(&stream, library, fileName);
    std::fclose(file);
    // A file too short for the magic number leaves it 0 and is caught here too. In that case fault
    // is null, so the old format message above is the one logged.
    if (magic != TEXLIB_MAGIC || fault) {
        if (fault)
            DebugPrintf("qmtLoadTextureLib: '%s' refused: %s\n", fileName, fault);
        FreeLibraryBlocks(library);
        return nullptr;
    }
    return library;
}

// Searches in file order, so of two textures with the same name the first is found. The result is
// the first frame, with the others directly after it in the records. The library must not be null.
TextureType* FindLibTexture(TextureLibType* library, const char* name)
{
    for (i32 i = 0; i < library->textureCount; i++) {
        if (strcasecmp(library->entries[i].name, name) == 0) {
            library->usedFlags[i] = 1;
            return library->entries[i].first;
        }
    }
    return nullptr;
}

void CountUsedTextures(const TextureLibType* library)
{
    // The test for an empty library also prevents a division by zero below. The percentage is
    // rounded down: 3 of 8 gives 37.
    if (!library || library->textureCount == 0)
        return;
    i32 used = 0;
    for (i32 i = 0; i < library->textureCount; i++)
        used += library->usedFlags[i] != 0;
    DebugPrintf("CountUsedTextures: %d of %d textures have been referenced (%d%%)\n", used, library->textureCount,
                used * 100 / library->textureCount);
}

// Does nothing for a library read without the 3D device, which has no slots, or for one already
// converted.
void ConvertTextureLib(TextureLibType* library)
{
    if (!library->deviceSlots || library->converted)
        return;
    DebugPrintf("Converting texture lib '%s' (%d textures)...\n", library->name, library->textureCount);
    // Textures may share records, and a frame must not be converted twice. If one texture has
    // records 0 to 3 and the next 2 to 5, the second converts just 4 and 5. This also keeps the
    // slots used within the one per record that was allocated.
    std::vector<u8> done((size_t)library->recordCount, 0);
    RendDevTextureType* slot = library->deviceSlots;
    for (i32 i = 0; i < library->textureCount; i++) {
        TextureType* first = library->entries[i].first;
        for (i32 k = 0; k < first->frames; k++) {
            size_t index = (size_t)(first - library->records) + (size_t)k;
            if (done[index])
                continue;
            done[index] = 1;
            // A frame that cannot be converted loses its texels with the
            // pixel data, so nothing later takes them for a device record.
            if (!ConvertTextureToD3D(&first[k], slot++))
                first[k].texels = nullptr;
        }
    }
    // The pixel data can go only after the whole loop, since frames converted late still read from
    // it.
    FreeMem(library->pixelData);
    FreeMem(library->palettes);
    library->pixelData = nullptr;
    library->palettes = nullptr;
    library->converted = 1;
}

// The surfaces of one converted frame.
static void ReleaseDeviceFrame(TextureType* frame)
{
    // After conversion texels refers to the frame's device record instead of pixels, so this must
    // not be called on an unconverted frame.
    RendDevTextureType* record = (RendDevTextureType*)frame->texels;
    if (record)
        ReleaseDeviceTexture(record);
    // Clearing the pointer keeps a frame shared by several textures from being released again.
    frame->texels = nullptr;
}

// Accepts null, but must not be given the list head. Pointers to the library's textures, such as
// those from FindLibTexture, are invalid afterwards.
void DeleteTextureLib(TextureLibType* library)
{
    if (!library)
        return;
    DebugPrintf("Deleting texture lib '%s' (converted %d)...\n", library->name, library->converted);
    if (library->converted) {
        for (i32 i = 0; i < library->textureCount; i++) {
            TextureType* first = library->entries[i].first;
            if (first->frames == 0)
                DebugPrintf("** Zero Frame Texture **\n");
            for (i32 k = 0; k < first->frames; k++)
                ReleaseDeviceFrame(&first[k]);
        }
        ResetVRAMTextureCache();
    }
    // Comes last because the frames and device slots used above lie in the blocks freed here.
    FreeLibraryBlocks(library);
}
