#include "platform/datafile.h"

#include "host/files.h"

std::FILE* FileFOpen(const char* name, const char* mode)
{
    return HostFileOpen(name, mode);
}
