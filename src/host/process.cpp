/*
 * Asks the system for the program's path, the login name and the machine name, and keeps the
 * instance mutex as a plain heap record that no other process sees. The text calls fill the
 * caller's buffer and leave it empty on failure, unless its size is 0.
 */
#include "host/process.h"

#include "platform/types.h"

#include <cstdlib>
#include <pwd.h>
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
    // readlink cuts silently and adds no terminator, so a result that fills the room counts as cut
    // and is refused.
    if (length <= 0 || (std::size_t)length >= size - 1) {
        buffer[0] = 0;
        return 0;
    }
    buffer[length] = 0;
    return 1;
}

static int KeepName(const char* name, char* buffer, std::size_t size)
{
    if (size == 0)
        return 0;
    buffer[0] = 0;
    if (!name || !name[0])
        return 0;
    CopyString(buffer, name, size);
    return 1;
}

int HostGetLoginName(char* buffer, std::size_t size)
{
    const char* name = std::getenv("USER");
    // Without USER in the environment, the account entry of the real user id supplies the name.
    if (!name || !name[0]) {
        const passwd* entry = getpwuid(getuid());
        name = entry ? entry->pw_name : nullptr;
    }
    return KeepName(name, buffer, size);
}

int HostGetMachineName(char* buffer, std::size_t size)
{
    // The zeroed spare byte ends the name even if gethostname cuts it without a terminator.
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return KeepName(nullptr, buffer, size);
    return KeepName(name, buffer, size);
}

HostNamedMutexType* HostCreateNamedMutex(const char* name, int initiallyOwned)
{
    return new HostNamedMutexType{name, initiallyOwned};
}

void HostCloseNamedMutex(HostNamedMutexType* mutex)
{
    delete mutex;
}
