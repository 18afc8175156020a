/*
 * Encodes and decodes protocol datagrams in buffers that the caller owns. Writes claim their span
 * through Reserve and reads through Take; both hand out the whole span or set a failed flag that
 * nothing clears, so a run of Put or Get calls needs one check at its end. Fields carry no tags,
 * so a reader must ask for them in the order they were written.
 */
#include "host/net_wire.h"

static u8* Reserve(NetWriterType* writer, u32 size)
{
    // Subtracting the used size, which never exceeds the capacity, cannot wrap, whereas adding a
    // huge size to it could.
    if (writer->failed || writer->capacity - writer->size < size) {
        writer->failed = 1;
        return nullptr;
    }
    u8* place = writer->data + writer->size;
    writer->size += size;
    return place;
}

NetWriterType StartNetDatagram(u8* buffer, NetDatagramKind kind)
{
    NetWriterType writer = {buffer, NET_DATAGRAM_MAX, 0, 0};
    PutNetU32(&writer, NET_MAGIC);
    PutNetU8(&writer, kind);
    return writer;
}

void PutNetU8(NetWriterType* writer, u8 value)
{
    if (u8* place = Reserve(writer, 1))
        place[0] = value;
}

void PutNetU16(NetWriterType* writer, u16 value)
{
    if (u8* place = Reserve(writer, 2)) {
        place[0] = (u8)value;
        place[1] = (u8)(value >> 8);
    }
}

void PutNetU32(NetWriterType* writer, u32 value)
{
    if (u8* place = Reserve(writer, 4))
        for (int i = 0; i < 4; i++)
            place[i] = (u8)(value >> (8 * i));
}

void PutNetGuid(NetWriterType* writer, const HostGuidType* guid)
{
    PutNetU32(writer, guid->data1);
    PutNetU16(writer, guid->data2);
    PutNetU16(writer, guid->data3);
    PutNetBytes(writer, guid->data4, 8);
}

void PutNetName(NetWriterType* writer, const char* name)
{
    u32 length = (u32)strnlen(name, HNET_NAME_SIZE - 1);
    PutNetU8(writer, (u8)length);
    PutNetBytes(writer, name, length);
}

void PutNetBytes(NetWriterType* writer, const void* bytes, u32 size)
{
    u8* place = Reserve(writer, size);
    // An empty span may come with a null pointer, which memcpy must not be given.
    if (place && size)
        std::memcpy(place, bytes, size);
}

static const u8* Take(NetReaderType* reader, u32 size)
{
    if (reader->failed || reader->size - reader->position < size) {
        reader->failed = 1;
        return nullptr;
    }
    const u8* place = reader->data + reader->position;
    reader->position += size;
    return place;
}

NetReaderType StartNetReader(const u8* data, u32 size, u8* kind)
{
    NetReaderType reader = {data, size, 0, 0};
    // With the wrong magic the kind read next comes out as 0, a value no NetDatagramKind has.
    if (GetNetU32(&reader) != NET_MAGIC)
        reader.failed = 1;
    *kind = GetNetU8(&reader);
    return reader;
}

u8 GetNetU8(NetReaderType* reader)
{
    const u8* place = Take(reader, 1);
    // A failed read also gives 0, so only the failed flag tells it from a zero that was sent.
    return place ? place[0] : 0;
}

u16 GetNetU16(NetReaderType* reader)
{
    const u8* place = Take(reader, 2);
    return place ? (u16)(place[0] | place[1] << 8) : 0;
}

u32 GetNetU32(NetReaderType* reader)
{
    const u8* place = Take(reader, 4);
    // Each byte is widened before its shift, as a byte of 0x80 or more shifted by 24 would
    // overflow an int. The bytes 4B 52 4E 54 give 0x544E524B.
    return place ? (u32)place[0] | (u32)place[1] << 8 | (u32)place[2] << 16 | (u32)place[3] << 24 : 0;
}

void GetNetGuid(NetReaderType* reader, HostGuidType* guid)
{
    guid->data1 = GetNetU32(reader);
    guid->data2 = GetNetU16(reader);
    guid->data3 = GetNetU16(reader);
    const u8* tail = Take(reader, 8);
    if (tail)
        std::memcpy(guid->data4, tail, 8);
    else
        std::memset(guid->data4, 0, 8);
}

void GetNetName(NetReaderType* reader, char* name)
{
    u32 length = GetNetU8(reader);
    // Failing the reader first makes Take return null, so the length drops to 0 and the copy stays
    // inside the name buffer.
    if (length >= HNET_NAME_SIZE)
        reader->failed = 1;
    const u8* text = Take(reader, length);
    if (!text)
        length = 0;
    std::memcpy(name, text ? text : (const u8*)"", length);
    name[length] = 0;
}

const u8* GetNetBytes(NetReaderType* reader, u32 size)
{
    // The result points into the datagram itself, so it lasts only as long as that buffer; null
    // when too few bytes are left.
    return Take(reader, size);
}
