/*
 * Compares identifiers field by field and writes them out as bytes in an order that does not
 * depend on the host's.
 */
#include "host/guid.h"

#include <cstring>

int HostGuidEqual(const HostGuidType* a, const HostGuidType* b)
{
    return a->data1 == b->data1 && a->data2 == b->data2 && a->data3 == b->data3 &&
           std::memcmp(a->data4, b->data4, 8) == 0;
}

void HostGuidBytes(const HostGuidType* guid, u8* bytes)
{
    // The lowest byte goes first: 0x11223344 becomes 44 33 22 11.
    for (int i = 0; i < 4; i++)
        bytes[i] = (u8)(guid->data1 >> (8 * i));
    bytes[4] = (u8)guid->data2, bytes[5] = (u8)(guid->data2 >> 8);
    bytes[6] = (u8)guid->data3, bytes[7] = (u8)(guid->data3 >> 8);
    std::memcpy(bytes + 8, guid->data4, 8);
}
