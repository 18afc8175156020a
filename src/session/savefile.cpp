/*
 * Builds save images in a growing byte vector and reads them back through a cursor that remembers
 * its first failure. A writer puts a body between BeginSaveSection and EndSaveSection, which fills
 * in the length once the body is known. On the way back WalkSaveSections gives each section a
 * reader of its own, and a failure there climbs to the file through EndReadSaveSection. Field
 * reads return no status, so a caller can read a run of fields and test failed once afterwards.
 */
#include "session/savefile.h"

#include "platform/debug.h"

#include <cstdarg>
#include <cstdio>

void WriteSaveU8(SaveWriterType* file, u32 value)
{
    file->bytes.push_back((u8)value);
}

void WriteSaveU16(SaveWriterType* file, u32 value)
{
    WriteSaveU8(file, value);
    // WriteSaveU8 keeps the low byte alone, so 0x1234 goes out as 34 12.
    WriteSaveU8(file, value >> 8);
}

void WriteSaveU32(SaveWriterType* file, u32 value)
{
    WriteSaveU16(file, value);
    WriteSaveU16(file, value >> 16);
}

void WriteSaveBytes(SaveWriterType* file, const void* bytes, u32 count)
{
    const u8* from = (const u8*)bytes;
    file->bytes.insert(file->bytes.end(), from, from + count);
}

u32 BeginSaveSection(u32 id, u32 version, SaveWriterType* file)
{
    WriteSaveU32(file, id);
    WriteSaveU32(file, version);
    WriteSaveU32(file, 0);
    return (u32)file->bytes.size();
}

void EndSaveSection(u32 position, SaveWriterType* file)
{
    u32 length = (u32)file->bytes.size() - position;
    // The length sits in the 4 bytes before position: with position 12 and 20 bytes in the image,
    // 8 goes into bytes 8 to 11.
    for (int i = 0; i < 4; i++)
        file->bytes[position - 4 + i] = (u8)(length >> (8 * i));
}

SaveReaderType SaveReaderOf(const u8* data, u32 size)
{
    return {data, 0, size, 0};
}

u32 SaveBytesLeft(const SaveReaderType* file)
{
    // Giving 0 after a failure is what makes later reads fail too.
    return file->failed ? 0 : file->end - file->position;
}

void FailSaveRead(SaveReaderType* file, const char* format, ...)
{
    // Only the first failure is logged, not those that follow from it.
    if (!file->failed) {
        char line[DEBUG_BUFFER_SIZE];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        DebugPrintf("%s", line);
    }
    file->failed = 1;
}

int ReadSaveBytes(SaveReaderType* file, void* dest, u32 count)
{
    if (count > SaveBytesLeft(file)) {
        FailSaveRead(file, "ReadSaveBytes: %u bytes at offset %u run past the end of their section\n", count,
                     file->position);
        // Callers such as ReadSaveU32 ignore the result, so the destination must not stay
        // uninitialised.
        std::memset(dest, 0, count);
        return 0;
    }
    std::memcpy(dest, file->data + file->position, count);
    file->position += count;
    return 1;
}

u8 ReadSaveU8(SaveReaderType* file)
{
    u8 value;
    ReadSaveBytes(file, &value, 1);
    return value;
}

u16 ReadSaveU16(SaveReaderType* file)
{
    u8 bytes[2];
    ReadSaveBytes(file, bytes, 2);
    return (u16)(bytes[0] | bytes[1] << 8);
}

u32 ReadSaveU32(SaveReaderType* file)
{
    u8 bytes[4];
    ReadSaveBytes(file, bytes, 4);
    return (u32)bytes[0] | (u32)bytes[1] << 8 | (u32)bytes[2] << 16 | (u32)bytes[3] << 24;
}

i32 ReadSaveI32(SaveReaderType* file)
{
    return (i32)ReadSaveU32(file);
}

int CheckSaveCount(SaveReaderType* file, u32 count, u32 recordSize, u32 limit, const char* what)
{
    // The product needs 64 bits: 0x10000000 records of 16 bytes would wrap to 0 in 32.
    if (count <= limit && (u64)count * recordSize <= SaveBytesLeft(file))
        return 1;
    FailSaveRead(file, "CheckSaveCount: %u %s do not fit their section (limit %u)\n", count, what, limit);
    return 0;
}

int ReadSaveSection(SaveReaderType* file, SaveSectionType* section)
{
    section->id = ReadSaveU32(file);
    section->version = ReadSaveU32(file);
    section->length = ReadSaveU32(file);
    if (file->failed)
        return 0;
    if (section->length > SaveBytesLeft(file)) {
        FailSaveRead(file, "ReadSaveSection: Section %u of %u bytes at offset %u runs past the end\n", section->id,
                     section->length, file->position);
        return 0;
    }
    section->body = {file->data, file->position, file->position + section->length, 0};
    // The file skips the whole body, however much of it the handler reads.
    file->position += section->length;
    return 1;
}

int EndReadSaveSection(SaveReaderType* file, const SaveSectionType* section)
{
    if (section->body.failed)
        file->failed = 1;
    return !file->failed;
}

int WalkSaveSections(const u8* data, u32 size, int (*handle)(SaveSectionType* section, void* context), void* context)
{
    SaveReaderType file = SaveReaderOf(data, size);
    if (size < SAVE_DESCRIPTION_SIZE) {
        FailSaveRead(&file, "WalkSaveSections: The file has no description (%u bytes)\n", size);
        return 0;
    }
    file.position = SAVE_DESCRIPTION_SIZE;
    for (;;) {
        SaveSectionType section;
        if (!ReadSaveSection(&file, &section))
            return 0;
        if (!handle(&section, context))
            section.body.failed = 1;
        if (!EndReadSaveSection(&file, &section))
            return 0;
        // The end section goes through handle like the others before the walk stops.
        if (section.id == SAVE_SECTION_END)
            return 1;
    }
}
