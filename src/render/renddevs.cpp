#include "render/renddevs.h"

i32 renderDevice;

// Stand-ins until the render devices are built: the device table is empty.
int InitRendDevs()
{
    return 1;
}

void ShutdownRendDevs()
{
}
