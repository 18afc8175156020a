// Game recording and playback: the mission, every dispatched game message
// and, at the end of every game frame, the player's view and selection.
//
// File (little-endian): u8 mission, u8 side; per frame zero or more
// message entries (u8 tag 0, the 20-byte message) and one frame-end entry
// (u8 tag 1, or 127 for a frame the player saw; the 56-byte view record;
// u32 n; n u32 GUIDs of the selected units, n <= 100); at the end u8 tag 2.
#pragma once

#include "session/gamemsg.h"

enum : u8 { RECORD_TAG_MESSAGE = 0, RECORD_TAG_FRAME = 1, RECORD_TAG_END = 2, RECORD_TAG_SHOWN_FRAME = 127 };

enum : u32 {
    RECORD_BUFFER_SIZE = 131072,
    RECORD_FLUSH_LIMIT = 0x1FC00,
    RECORD_VIEW_SIZE = 56,
    RECORD_SELECTION_LIMIT = 100,
    RECORD_FILE_NAME_SIZE = 256,
};

// The player's view of one frame.
struct ViewRecordType {
    i32 mouseMapX, mouseMapY, mouseMapZ;
    i32 cameraX, cameraY, cameraZ;
    i32 cameraZoom;
    i32 cameraYaw;
    i32 unusedWord; // always -1
    float cameraPitch;
    i16 bandLeft, bandTop, bandRight, bandBottom;
    i16 mouseX, mouseY;
    u8 cursorType;
    u8 unusedByte; // always 255
    u8 interfaceByte;
};

// The frame's view and selection as the game thread records or plays them.
struct RecordedViewType {
    ViewRecordType view;
    u32 selectionCount;
    u32 selection[RECORD_SELECTION_LIMIT];
};

extern char recordFileName[RECORD_FILE_NAME_SIZE];
extern RecordedViewType recordedView;

void StartRecording();
void RecordFrameStart();
void RecordMessage(const GameMessageType* message);
void RecordFrameEnd();
void StopRecording();
// At the program's end: a recording is ended and written out whole, a
// played-back one let go. Does nothing once done.
void EndRecordingMode();
// Appends the used part of the buffer to the file and empties it.
void FlushRecording();

// Reads the recording whole and gives its mission and side; without a
// readable file there is no recorded input.
void StartPlayback(u8* mission, u8* side);
// Plays one recorded frame: its messages, then its view and selection.
void PlaybackFrame();
void FreeRecordBuffer();
// 1 while a recording is being written or played.
int HasRecordBuffer();

// Window thread, when the display state is published: the view and the
// first 100 selected units into the record, or the record's view onto the
// camera, the mouse and the cursor.
void FillViewRecord(RecordedViewType* record);
void ApplyViewRecord(const RecordedViewType* record);

void EncodeViewRecord(const ViewRecordType* view, u8* out);
void DecodeViewRecord(const u8* in, ViewRecordType* view);
