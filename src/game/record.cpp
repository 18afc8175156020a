/*
 * Records a game's messages and per-frame views to a file and plays them back. Recording collects
 * entries in one memory buffer and appends it to the file when it fills or stops; play-back loads
 * the whole file into that same buffer and steps a cursor through it. The file is a two-byte
 * header, then for each frame its messages followed by a frame end, and finally an end tag.
 * recordedView passes the view in both directions, so it must be filled before RecordFrameEnd and
 * is renewed by PlaybackFrame. Both uses share the buffer, so starting one frees what the other
 * held.
 */
#include "game/record.h"

#include "game/dispatch.h"
#include "session/campaign.h"
#include "session/globals.h"
#include "session/players.h"
#include "host/files.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "render/lscape.h"
#include "session/camera.h"
#include "ui/cursor.h"
#include "ui/selection.h"

#include <bit>
#include <cstdio>

char recordFileName[RECORD_FILE_NAME_SIZE];
RecordedViewType recordedView;

// The sizes include the tag byte. A frame end is followed by 4 bytes per selected unit, so three
// units add 12 to RECORD_FRAME_END_SIZE.
enum : u32 {
    RECORD_HEADER_SIZE = 2,
    RECORD_FRAME_END_SIZE = 1 + RECORD_VIEW_SIZE + 4,
    RECORD_MESSAGE_SIZE = 1 + GAME_MESSAGE_SIZE
};

static u8* recordBuffer;
// Recording: the bytes used; playback: the file's size.
static u32 recordSize;
// Playback: the next entry.
static u32 recordCursor;

// Writes the lowest byte first whatever the host's byte order: 0x1234 in two bytes becomes 0x34,
// 0x12.
static void PutLittle(u8* out, u32 value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out[i] = (u8)(value >> (8 * i));
}

static u32 GetLittle(const u8* in, int bytes)
{
    u32 value = 0;
    // The cast comes before the shift because a byte would otherwise be promoted to a signed int,
    // and a top byte of 0x80 or more would be shifted into its sign.
    for (int i = 0; i < bytes; i++)
        value |= (u32)in[i] << (8 * i);
    return value;
}

// Packs the view into 56 bytes: nine words at 0 to 35, the pitch's bits at 36, six half words at
// 40 to 51, three single bytes, and a zero to fill up. DecodeViewRecord repeats these offsets and
// orders, so the two must change together.
void EncodeViewRecord(const ViewRecordType* view, u8* out)
{
    const i32 words[] = {view->mouseMapX, view->mouseMapY,  view->mouseMapZ, view->cameraX,   view->cameraY,
                         view->cameraZ,   view->cameraZoom, view->cameraYaw, view->unusedWord};
    for (int i = 0; i < 9; i++)
        PutLittle(out + 4 * i, (u32)words[i], 4);
    PutLittle(out + 36, std::bit_cast<u32>(view->cameraPitch), 4);
    const i16 halves[] = {view->bandLeft, view->bandTop, view->bandRight, view->bandBottom, view->mouseX, view->mouseY};
    for (int i = 0; i < 6; i++)
        PutLittle(out + 40 + 2 * i, (u16)halves[i], 2);
    out[52] = view->cursorType;
    out[53] = view->unusedByte;
    out[54] = view->interfaceByte;
    out[55] = 0;
}

void DecodeViewRecord(const u8* in, ViewRecordType* view)
{
    i32* words[] = {&view->mouseMapX, &view->mouseMapY,  &view->mouseMapZ, &view->cameraX,   &view->cameraY,
                    &view->cameraZ,   &view->cameraZoom, &view->cameraYaw, &view->unusedWord};
    for (int i = 0; i < 9; i++)
        *words[i] = (i32)GetLittle(in + 4 * i, 4);
    view->cameraPitch = std::bit_cast<float>(GetLittle(in + 36, 4));
    i16* halves[] = {&view->bandLeft,   &view->bandTop, &view->bandRight,
                     &view->bandBottom, &view->mouseX,  &view->mouseY};
    // The cast to i16 brings the sign back: -1 is stored as 0xFFFF and read as -1.
    for (int i = 0; i < 6; i++)
        *halves[i] = (i16)GetLittle(in + 40 + 2 * i, 2);
    view->cursorType = in[52];
    view->unusedByte = in[53];
    view->interfaceByte = in[54];
}

void FillViewRecord(RecordedViewType* record)
{
    ViewRecordType* view = &record->view;
    view->mouseMapX = mouseMapPoint.x, view->mouseMapY = mouseMapPoint.y, view->mouseMapZ = mouseMapPoint.height;
    view->cameraX = cameraX, view->cameraY = cameraY, view->cameraZ = cameraZ;
    view->cameraZoom = cameraZoom;
    view->cameraYaw = cameraYaw;
    view->unusedWord = -1;
    view->cameraPitch = cameraPitch;
    view->bandLeft = bandRect[0], view->bandTop = bandRect[1], view->bandRight = bandRect[2],
    view->bandBottom = bandRect[3];
    view->mouseX = (i16)mouse.x, view->mouseY = (i16)mouse.y;
    view->cursorType = mouse.cursorType;
    view->unusedByte = 255;
    view->interfaceByte = 0;
    // The count is held to the array's limit first, and a negative one becomes 0 before it turns
    // unsigned.
    i32 count = numSelectedUnits < (i32)RECORD_SELECTION_LIMIT ? numSelectedUnits : (i32)RECORD_SELECTION_LIMIT;
    record->selectionCount = count > 0 ? (u32)count : 0;
    for (u32 i = 0; i < record->selectionCount; i++)
        record->selection[i] = selectedUnits[i];
}

// Puts back the pointer, camera, band and cursor. The selection is not applied here, nor are the
// unused fields and interfaceByte.
void ApplyViewRecord(const RecordedViewType* record)
{
    const ViewRecordType* view = &record->view;
    mouseMapPoint = {view->mouseMapX, view->mouseMapY, view->mouseMapZ};
    cameraX = view->cameraX, cameraY = view->cameraY, cameraZ = view->cameraZ;
    cameraZoom = view->cameraZoom;
    cameraYaw = view->cameraYaw;
    cameraPitch = view->cameraPitch;
    bandRect[0] = view->bandLeft, bandRect[1] = view->bandTop, bandRect[2] = view->bandRight,
    bandRect[3] = view->bandBottom;
    mouse.x = view->mouseX, mouse.y = view->mouseY;
    mouse.cursorType = view->cursorType;
}

int HasRecordBuffer()
{
    return recordBuffer != nullptr;
}

// Harmless to repeat: without a buffer it merely sets the counts to zero, which leaves
// RecordBytesLeft at 0.
void FreeRecordBuffer()
{
    if (recordBuffer)
        FreeMem(recordBuffer);
    recordBuffer = nullptr;
    recordSize = recordCursor = 0;
}

void StartRecording()
{
    // Opening with "wb" empties an earlier recording, since FlushRecording appends. A failure here
    // is logged, and recording still begins in memory.
    std::FILE* file = HostFileOpen(recordFileName, "wb");
    if (file)
        std::fclose(file);
    else
        DebugPrintf("ERROR: Could not open recording file '%s' for writing!\n", recordFileName);
    FreeRecordBuffer();
    recordBuffer = (u8*)AllocMem(RECORD_BUFFER_SIZE, "record buffer", __FILE__, __LINE__);
    // With no buffer, ReserveRecord returns null and the later record calls do nothing.
    if (!recordBuffer) {
        DebugPrintf("StartRecording: Out of memory (%d bytes)\n", RECORD_BUFFER_SIZE);
        return;
    }
    // StartPlayback reads the same two bytes back as mission and side.
    recordBuffer[0] = (u8)gameSave.currLevel;
    recordBuffer[1] = localPlayerRecord ? localPlayerRecord->hardwareType : 0;
    recordSize = RECORD_HEADER_SIZE;
}

// A file that cannot be appended to loses the buffer's contents, so that
// the recording never overruns its buffer.
void FlushRecording()
{
    if (!recordBuffer || !recordSize)
        return;
    std::FILE* file = HostFileOpen(recordFileName, "a+b");
    // recordSize stays as it was, which is how ReserveRecord learns that the flush failed. A short
    // write, by contrast, is logged and the buffer is emptied all the same.
    if (!file)
        return;
    if (std::fwrite(recordBuffer, 1, recordSize, file) != recordSize)
        DebugPrintf("FlushRecording: Could not append %u bytes to '%s'\n", recordSize, recordFileName);
    std::fclose(file);
    recordSize = 0;
}

// Room for an entry: the buffer is flushed first when it would not fit.
static u8* ReserveRecord(u32 size)
{
    if (!recordBuffer)
        return nullptr;
    if (recordSize + size > RECORD_BUFFER_SIZE)
        FlushRecording();
    // Still too full after the flush means the file did not open, so the old contents give way to
    // the new entry.
    if (recordSize + size > RECORD_BUFFER_SIZE) {
        DebugPrintf("FlushRecording: Could not open '%s', %u bytes dropped\n", recordFileName, recordSize);
        recordSize = 0;
    }
    // The space counts as used from here on, so the caller must fill it before the next
    // reservation or flush.
    u8* entry = recordBuffer + recordSize;
    recordSize += size;
    return entry;
}

void RecordFrameStart()
{
}

void RecordMessage(const GameMessageType* message)
{
    u8* entry = ReserveRecord(RECORD_MESSAGE_SIZE);
    if (!entry)
        return;
    entry[0] = RECORD_TAG_MESSAGE;
    EncodeGameMessage(message, entry + 1);
}

void RecordFrameEnd()
{
    u32 count = recordedView.selectionCount;
    if (count > RECORD_SELECTION_LIMIT)
        count = RECORD_SELECTION_LIMIT;
    u8* entry = ReserveRecord(RECORD_FRAME_END_SIZE + 4 * count);
    if (!entry)
        return;
    // The tag itself carries whether the interface was shown; play-back takes interfaceShown from
    // the tag's upper four bits.
    entry[0] = (interfaceShown & 1) ? RECORD_TAG_SHOWN_FRAME : RECORD_TAG_FRAME;
    EncodeViewRecord(&recordedView.view, entry + 1);
    PutLittle(entry + 1 + RECORD_VIEW_SIZE, count, 4);
    for (u32 i = 0; i < count; i++)
        PutLittle(entry + RECORD_FRAME_END_SIZE + 4 * i, recordedView.selection[i], 4);
    // Flushing here, past a limit, puts most file writes after a complete frame end.
    if (recordSize > RECORD_FLUSH_LIMIT)
        FlushRecording();
}

void StopRecording()
{
    // The end tag lets PlaybackFrame tell a finished recording from one that was cut short.
    u8* entry = ReserveRecord(1);
    if (entry)
        *entry = RECORD_TAG_END;
    FlushRecording();
    FreeRecordBuffer();
}

void EndRecordingMode()
{
    if (recordMode == RECORD_RECORD)
        StopRecording();
    else if (recordMode == RECORD_PLAYBACK)
        FreeRecordBuffer();
}

// Returns -1 on failure, which the caller's minimum size rejects. The rewind is needed for the
// read that follows.
static long RecordingFileSize(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(file);
    std::rewind(file);
    return size;
}

void StartPlayback(u8* mission, u8* side)
{
    FreeRecordBuffer();
    std::FILE* file = HostFileOpen(recordFileName, "rb");
    if (!file) {
        DebugPrintf("ERROR: Could not open recording file '%s' for reading!\n", recordFileName);
        return;
    }
    long size = RecordingFileSize(file);
    // A size out of range leaves recordBuffer null, as freed above, and so takes the failure
    // branch below.
    if (size >= (long)RECORD_HEADER_SIZE && size <= INT32_MAX)
        recordBuffer = (u8*)AllocMem((u32)size, "record buffer", __FILE__, __LINE__);
    // The outputs are written after a complete read, so on failure the caller keeps its own
    // defaults.
    if (recordBuffer && std::fread(recordBuffer, 1, (std::size_t)size, file) == (std::size_t)size) {
        recordSize = (u32)size;
        recordCursor = RECORD_HEADER_SIZE;
        *mission = recordBuffer[0];
        *side = recordBuffer[1];
    } else {
        DebugPrintf("StartPlayback: Could not read recording file '%s' (%ld bytes)\n", recordFileName, size);
        FreeRecordBuffer();
    }
    std::fclose(file);
}

// The replay has ended, at its end tag or at a damaged entry.
static void EndPlayback(const char* why)
{
    if (why)
        DebugPrintf("PlaybackFrame: %s at offset %u\n", why, recordCursor);
    FreeRecordBuffer();
}

static u32 RecordBytesLeft()
{
    // The subtraction is unsigned, so recordCursor must not pass recordSize. The play functions
    // check an entry's full length before they step over it.
    return recordSize - recordCursor;
}

// Dispatches the run of messages before a frame end, and returns 0 when the last one is cut off.
static int PlayMessages()
{
    while (RecordBytesLeft() && recordBuffer[recordCursor] == RECORD_TAG_MESSAGE) {
        if (RecordBytesLeft() < RECORD_MESSAGE_SIZE)
            return 0;
        GameMessageType message;
        DecodeGameMessage(recordBuffer + recordCursor + 1, &message);
        recordCursor += RECORD_MESSAGE_SIZE;
        i32 result = 0;
        DispatchGameMessage(&message, &result, 0);
    }
    return 1;
}

// The frame end; a count above 100 keeps the first 100 GUIDs.
static int PlayFrameEnd()
{
    if (RecordBytesLeft() < RECORD_FRAME_END_SIZE)
        return 0;
    const u8* entry = recordBuffer + recordCursor;
    u32 count = GetLittle(entry + 1 + RECORD_VIEW_SIZE, 4);
    // Dividing the bytes left avoids an overflow: a count of 0x40000000 times 4 would wrap to 0 in
    // 32 bits and pass as fitting.
    if (count > (RecordBytesLeft() - RECORD_FRAME_END_SIZE) / 4)
        return 0;
    interfaceShown = entry[0] & 0xF0;
    if (interfaceShown)
        DebugPrintf("Playback is interesting\n");
    DecodeViewRecord(entry + 1, &recordedView.view);
    recordedView.selectionCount = count < RECORD_SELECTION_LIMIT ? count : RECORD_SELECTION_LIMIT;
    for (u32 i = 0; i < recordedView.selectionCount; i++)
        recordedView.selection[i] = GetLittle(entry + RECORD_FRAME_END_SIZE + 4 * i, 4);
    // Steps over the full stored count, even where fewer units were kept, so that the cursor lands
    // on the next tag.
    recordCursor += RECORD_FRAME_END_SIZE + 4 * count;
    return 1;
}

// Plays one frame per call: its messages, then its frame end. Once the replay is over the buffer
// is gone and further calls return at once, while recordMode stays at play-back until other code
// changes it.
void PlaybackFrame()
{
    if (!recordBuffer)
        return;
    if (!PlayMessages()) {
        EndPlayback("The recording ends inside a message");
        return;
    }
    if (!RecordBytesLeft()) {
        EndPlayback("The recording ends without its end tag");
        return;
    }
    if (recordBuffer[recordCursor] == RECORD_TAG_END) {
        EndPlayback(nullptr);
        return;
    }
    if (!PlayFrameEnd())
        EndPlayback("The recording ends inside a frame end");
}
