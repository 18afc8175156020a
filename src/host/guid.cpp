#include "host/guid.h"

#include <cstring>

int HostGuidEqual(const HostGuidType* a, const HostGuidType* b)
{
    return a->data1 == b->data1 && a->data2 == b->data2 && a->data3 == b->data3 &&
           std::memcmp(a->data4, b->data4, 8) == 0;
}
