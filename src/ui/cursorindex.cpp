// The cursor index and its FLIC pictures, read into the cursor slots.
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/flic.h"
#include "platform/mem.h"
#include "platform/vbk/vbkpalette.h"
#include "ui/cursor.h"

#include <cctype>
#include <cstdio>
#include <cstring>

enum : i32 { INDEX_LINE_SIZE = 256, CURSOR_PATH_SIZE = 300, SCREEN_LIMIT_WIDTH = 640, SCREEN_LIMIT_HEIGHT = 480 };

// One parsed index line. The slot is still unchecked here; ReadCursorIndex tests its range before
// LoadCursorLine uses it as an array index.
struct CursorLineType {
    i32 slot, hotX, hotY, speed;
    char name[CURSOR_NAME_SIZE];
};

// Gives back the pictures and marks the slot empty. The frames pointer must be null or a block
// from AllocMem; setting it to null lets the slot be freed again. Sizes and palette keep their old
// values.
static void FreeSlot(CursorInfoType* slot)
{
    if (slot->frames)
        FreeMem(slot->frames);
    slot->frames = nullptr;
    slot->loaded = 0;
}

void FreeCursors()
{
    for (CursorInfoType& slot : mouse.slots)
        FreeSlot(&slot);
    FreeCursorSurfaces(&mouse);
}

// Reads one line into the buffer; the rest of an over-long line is dropped.
static int ReadIndexLine(std::FILE* file, char* line)
{
    if (!std::fgets(line, INDEX_LINE_SIZE, file))
        return 0;
    std::size_t length = std::strlen(line);
    // No line end means that the line filled the buffer, with 255 characters and the terminator,
    // or that the file ends without one. Reading on keeps the rest of a long line from being taken
    // for an index line of its own; at the end of the file the loop stops at once.
    if (length && line[length - 1] != '\n') {
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') {
        }
    }
    return 1;
}

static int IsBlankLine(const char* line)
{
    for (; *line; line++)
        if (!std::isspace((unsigned char)*line))
            return 0;
    return 1;
}

static void DropLineEnd(char* line)
{
    line[std::strcspn(line, "\r\n")] = 0;
}

static int ParseIndexLine(const char* line, CursorLineType* parsed)
{
    static_assert(CURSOR_NAME_SIZE == 128, "the field width below");
    // All five fields must convert, so a line with a missing number or name fails. The name ends
    // at the first white space, and 127 characters plus the terminator fill its 128 bytes.
    return std::sscanf(line, "%d %d %d %d %127s", &parsed->slot, &parsed->hotX, &parsed->hotY, &parsed->speed,
                       parsed->name) == 5;
}

// Sets the bounds the later code relies on: frameCount is a u8, hence at most 255 frames, and 640
// x 480 x 255 = 78,336,000 bytes fits the u32 in DecodeCursorFrames.
static int FlicFitsScreen(const FlicType* flic)
{
    return flic->frames > 0 && flic->frames <= 255 && flic->width > 0 && flic->height > 0 &&
           flic->width <= SCREEN_LIMIT_WIDTH && flic->height <= SCREEN_LIMIT_HEIGHT;
}

// Decodes every frame of the open FLIC into the slot; 0 after its warning.
static int DecodeCursorFrames(CursorInfoType* slot, FlicType* flic, const char* name)
{
    u32 bytes = (u32)slot->frameSize * slot->frameCount;
    char tag[CURSOR_NAME_SIZE + 32];
    std::snprintf(tag, sizeof(tag), "LoadCursors '%.*s'", (int)CURSOR_NAME_SIZE, name);
    slot->frames = (u8*)AllocMem(bytes, tag, __FILE__, __LINE__);
    if (!slot->frames) {
        DebugPrintf("LoadCursors: <WARNING> could not allocate %d bytes\n", (i32)bytes);
        return 0;
    }
    std::snprintf(tag, sizeof(tag), "Cursor flic buf '%.*s'", (int)CURSOR_NAME_SIZE, name);
    u8* buffer = (u8*)AllocMem((u32)slot->frameSize, tag, __FILE__, __LINE__);
    if (!buffer) {
        FreeSlot(slot);
        DebugPrintf("LoadCursors: <WARNING> could not allocate %d bytes\n", slot->frameSize);
        return 0;
    }
    // One buffer serves all frames, since a FLIC frame may hold only its changes from the one
    // before. It starts as pixel 0, which is transparent.
    std::memset(buffer, 0, (std::size_t)slot->frameSize);
    int decoded = 1;
    for (i32 frame = 0; frame < slot->frameCount && decoded; frame++) {
        // The decoder must return the number of the frame asked for, counted from 0; another value
        // ends the loop, and the slot is freed below.
        decoded = DecodeFlicFrame(flic, buffer) == frame;
        std::memcpy(slot->frames + (std::size_t)frame * (std::size_t)slot->frameSize, buffer,
                    (std::size_t)slot->frameSize);
    }
    FreeMem(buffer);
    if (!decoded) {
        FreeSlot(slot);
        DebugPrintf("LoadCursors: <WARNING> could not open '%s'\n", name);
    }
    return decoded;
}

// The FLIC is opened and checked before the slot is touched, so a file refused there leaves the
// cursor of an earlier line in place. After that the new line replaces it, and a failed decode
// leaves the slot empty.
static void LoadCursorLine(MouseType* mouseRecord, const char* folder, const CursorLineType* line)
{
    char path[CURSOR_PATH_SIZE];
    std::snprintf(path, sizeof(path), "%s\\%s", folder, line->name);
    FlicType flic;
    InitFlic(&flic);
    if (!OpenFlic(&flic, path) || !FlicFitsScreen(&flic)) {
        DebugPrintf("LoadCursors: <WARNING> could not open '%s'\n", path);
        CloseFlic(&flic);
        return;
    }
    CursorInfoType* slot = &mouseRecord->slots[line->slot];
    FreeSlot(slot);
    slot->width = flic.width;
    slot->height = flic.height;
    slot->frameCount = (u8)flic.frames;
    slot->hotX = line->hotX;
    slot->hotY = line->hotY;
    slot->speed = (u8)line->speed;
    slot->frameSize = slot->width * slot->height;
    if (DecodeCursorFrames(slot, &flic, path)) {
        std::memcpy(slot->palette, flic.palette, sizeof(slot->palette));
        vbkPaletteTo16Bit(slot->colours, slot->palette);
        // Set last, once pictures, palette and colours are all there; after a failed decode it
        // stays at the 0 from FreeSlot.
        slot->loaded = 1;
        if (slot->width > mouseRecord->maxWidth)
            mouseRecord->maxWidth = slot->width;
        if (slot->height > mouseRecord->maxHeight)
            mouseRecord->maxHeight = slot->height;
    }
    CloseFlic(&flic);
}

static void ReadCursorIndex(MouseType* mouseRecord, const char* folder, std::FILE* file)
{
    char line[INDEX_LINE_SIZE];
    while (ReadIndexLine(file, line)) {
        if (IsBlankLine(line))
            continue;
        DropLineEnd(line);
        CursorLineType parsed;
        if (!ParseIndexLine(line, &parsed)) {
            DebugPrintf("LoadCursors: <WARNING> bad line '%s' skipped\n", line);
            continue;
        }
        if (parsed.slot < 0 || parsed.slot >= CURSOR_SLOTS) {
            DebugPrintf("LoadCursors: <WARNING> Cursor '%d' '%s' number too high!\n", parsed.slot, parsed.name);
            continue;
        }
        LoadCursorLine(mouseRecord, folder, &parsed);
    }
}

int LoadCursorSlots(MouseType* mouseRecord, const char* folder)
{
    // From -1 the first loaded cursor sets both sizes, and later ones only raise them: 32 x 20 and
    // 24 x 40 give 32 and 40. With no cursor loaded they stay -1.
    mouseRecord->maxWidth = mouseRecord->maxHeight = -1;
    for (CursorInfoType& slot : mouseRecord->slots)
        FreeSlot(&slot);
    char path[CURSOR_PATH_SIZE];
    std::snprintf(path, sizeof(path), "%s\\index.txt", folder);
    std::FILE* file = FileFOpen(path, "r");
    if (!file) {
        DebugPrintf("LoadCursors: could not open '%s'\n", path);
        return 0;
    }
    ReadCursorIndex(mouseRecord, folder, file);
    std::fclose(file);
    return 1;
}
