#include "host/process.h"

#include "platform/types.h"

#include <string>
#include <unistd.h>

struct HostNamedMutexType {
    std::string name;
    int owned;
};

int HostGetProgramPath(char* buffer, std::size_t size)
{
    if (size == 0)
        return 0;
    ssize_t length = readlink("/proc/self/exe", buffer, size - 1);
    if (length <= 0 || (std::size_t)length >= size - 1) {
        buffer[0] = 0;
        return 0;
    }
    buffer[length] = 0;
    return 1;
}

HostNamedMutexType* HostCreateNamedMutex(const char* name, int initiallyOwned)
{
    return new HostNamedMutexType{name, initiallyOwned};
}

void HostCloseNamedMutex(HostNamedMutexType* mutex)
{
    delete mutex;
}
