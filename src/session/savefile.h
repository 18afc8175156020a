// The framing of save files: little-endian fields written into a memory
// image of the file, and a reader that is bounded by the section it reads
// and by the file, so that a damaged file fails instead of being trusted.
//
// Section: u32 id, u32 version, u32 length of the body, then the body.
#pragma once

#include "platform/types.h"

#include <vector>

enum : u32 { SAVE_SECTION_HEADER_SIZE = 12, SAVE_DESCRIPTION_SIZE = 64, SAVE_SECTION_END = 255 };

struct SaveWriterType {
    std::vector<u8> bytes;
};

void WriteSaveU8(SaveWriterType* file, u32 value);
void WriteSaveU16(SaveWriterType* file, u32 value);
void WriteSaveU32(SaveWriterType* file, u32 value);
void WriteSaveBytes(SaveWriterType* file, const void* bytes, u32 count);
// Writes the header with length 0; returns the position behind it.
u32 BeginSaveSection(u32 id, u32 version, SaveWriterType* file);
// Writes the body's length into the header that ends at position.
void EndSaveSection(u32 position, SaveWriterType* file);

// Reads stop at end; a read beyond it fails the reader, and every later
// read of a failed reader gives zeros.
struct SaveReaderType {
    const u8* data;
    u32 position;
    u32 end;
    u32 failed;
};

struct SaveSectionType {
    u32 id;
    u32 version;
    u32 length;
    SaveReaderType body;
};

SaveReaderType SaveReaderOf(const u8* data, u32 size);
u32 SaveBytesLeft(const SaveReaderType* file);
u8 ReadSaveU8(SaveReaderType* file);
u16 ReadSaveU16(SaveReaderType* file);
u32 ReadSaveU32(SaveReaderType* file);
i32 ReadSaveI32(SaveReaderType* file);
// 1 when all count bytes were read.
int ReadSaveBytes(SaveReaderType* file, void* dest, u32 count);
// Fails the reader with a log line that starts with the reader's name.
void FailSaveRead(SaveReaderType* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// 1 when count records of at least recordSize bytes each can be in the
// rest of the section and count is at most limit; else fails the reader.
int CheckSaveCount(SaveReaderType* file, u32 count, u32 recordSize, u32 limit, const char* what);

// Reads a section header; the section's body reader is bounded by its
// length, and the file goes on behind the body. 0 (the file failed) when
// the header or the body runs past the end.
int ReadSaveSection(SaveReaderType* file, SaveSectionType* section);
// The body's failure becomes the file's.
int EndReadSaveSection(SaveReaderType* file, const SaveSectionType* section);

// Calls handle for each top-level section of a slot file image, from
// offset 64 until the section with id 255; 0 when the file is damaged, a
// section ends past it, a handler fails, or the end section is missing.
int WalkSaveSections(const u8* data, u32 size, int (*handle)(SaveSectionType* section, void* context), void* context);
