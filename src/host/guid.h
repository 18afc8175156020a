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
