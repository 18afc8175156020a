// Globally unique identifiers of devices, providers, sessions and applications.
#pragma once

#include "platform/types.h"

struct HostGuidType {
    u32 data1;
    u16 data2;
    u16 data3;
    u8 data4[8];
};

int HostGuidEqual(const HostGuidType* a, const HostGuidType* b);

enum : unsigned { HOST_GUID_BYTES = 16 };
// The 16 bytes of a GUID in an address or a packet: the three numbers
// little-endian, then the eight bytes.
void HostGuidBytes(const HostGuidType* guid, u8* bytes);
