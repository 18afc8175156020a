// Object library files: ".obl" (the menu's icons) and ".jpl" (the game's
// models with vertex animation and sub-boxes). Each file becomes library
// objects in the store whose geometry lies in one data block that the
// reader returns and the caller frees after deleting the objects. A file
// that does not hold together is refused whole: nothing of it stays.
#pragma once

#include "render/qmt3d.h"

// A texture reference for a polygon's texture name (null, a record or a
// team-texture number), with the texture's size in texels.
typedef TextureType* (*TextureResolver)(const char* name, i32* width, i32* height);

u8* qmtLoadOBL(const char* fileName, TextureResolver resolver);
u8* LoadJPL(const char* fileName, TextureResolver resolver);

// The in-memory animation behind an animated object's vertices: a frame
// table of frameCount entries, then the frame records.
enum : u32 { JPL_FRAME_ENTRY_SIZE = 6, JPL_FRAME_RECORD_SIZE = 8 };
struct JplFrameEntryType {
    u32 offset; // bytes from the first record of frame 0
    u16 count;
};
struct JplFrameRecordType {
    i16 index, x, y, z;
};
JplFrameEntryType JplFrameEntry(const QmtObjectType* object, i32 frame);
JplFrameRecordType JplFrameRecord(const QmtObjectType* object, i32 frame, i32 record);
