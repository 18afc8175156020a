// Kept apart: the kernel's own terminal structures clash with the C library's.
#include <asm/ioctls.h>
#include <asm/termbits.h>

#include "platform/types.h"

extern "C" int ioctl(int fd, unsigned long request, ...);

int SetSerialCustomSpeed(int device, u32 baudRate)
{
    struct termios2 settings;
    if (ioctl(device, TCGETS2, &settings) != 0)
        return 0;
    settings.c_cflag &= ~(tcflag_t)(CBAUD | CBAUD << IBSHIFT);
    settings.c_cflag |= BOTHER | BOTHER << IBSHIFT;
    settings.c_ispeed = baudRate;
    settings.c_ospeed = baudRate;
    return ioctl(device, TCSETS2, &settings) == 0;
}
