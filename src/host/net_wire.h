// The session protocol's datagrams, written and read field by field,
// little-endian. A reader that runs past the end stays failed.
#pragma once

#include "host/net_link.h"

enum : u32 { NET_MAGIC = 0x544E524B }; // "KRNT"

enum NetDatagramKind : u8 {
    NET_ENUM_REQUEST = 1, // application
    NET_ENUM_REPLY,       // session description
    NET_JOIN_REQUEST,     // application, instance
    NET_JOIN_REPLY,       // instance, result
    NET_PLAYER_REQUEST,   // instance, nonce, short name, long name
    NET_PLAYER_REPLY,     // instance, nonce, result, id
    NET_PLAYER_TABLE,     // instance, version, flags, maximum, players
    NET_KEEPALIVE,        // instance
    NET_LEAVE,            // instance: a member leaves, or the host ends the session
    NET_DATA,             // from, to, size, payload
};

struct NetWriterType {
    u8* data;
    u32 capacity;
    u32 size;
    int failed;
};

struct NetReaderType {
    const u8* data;
    u32 size;
    u32 position;
    int failed;
};

// Starts a datagram of the kind in the buffer (NET_DATAGRAM_MAX bytes).
NetWriterType StartNetDatagram(u8* buffer, NetDatagramKind kind);
void PutNetU8(NetWriterType* writer, u8 value);
void PutNetU16(NetWriterType* writer, u16 value);
void PutNetU32(NetWriterType* writer, u32 value);
void PutNetGuid(NetWriterType* writer, const HostGuidType* guid);
// A length byte and at most HNET_NAME_SIZE - 1 characters.
void PutNetName(NetWriterType* writer, const char* name);
void PutNetBytes(NetWriterType* writer, const void* bytes, u32 size);

// Checks the magic; the kind is read next.
NetReaderType StartNetReader(const u8* data, u32 size, u8* kind);
u8 GetNetU8(NetReaderType* reader);
u16 GetNetU16(NetReaderType* reader);
u32 GetNetU32(NetReaderType* reader);
void GetNetGuid(NetReaderType* reader, HostGuidType* guid);
// Into a HNET_NAME_SIZE buffer; an overlong name fails the reader.
void GetNetName(NetReaderType* reader, char* name);
const u8* GetNetBytes(NetReaderType* reader, u32 size);
