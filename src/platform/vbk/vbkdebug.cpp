/*
 * Sends formatted text to the debugger output and keeps a small table of debug text files. dbfOpen
 * claims a slot, empties the file and stores its path; the dbfprintf calls reopen that path to
 * append, and dbfClose forgets it. No file handle stays open between calls. The folder set by
 * dbfSetDirectory goes into a path at open time, so a later change leaves open slots alone.
 */
#include "platform/vbk/vbkdebug.h"

#include "host/debugout.h"
#include "host/files.h"
#include "platform/types.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

static char dbfDirectory[DBF_NAME_SIZE];
// Heap copies of the full paths, owned here until dbfClose frees them; a null entry marks a free
// slot.
static char* dbfNames[DBF_SLOT_COUNT];
static int dbfCurrent;

void vbkPrintf(const char* format, ...)
{
    char text[VBK_PRINTF_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    HostDebugOutput("KRS", text);
}

void dbfSetDirectory(const char* folder)
{
    CopyString(dbfDirectory, folder, sizeof(dbfDirectory));
}

static int FreeDebugSlot()
{
    for (int slot = 0; slot < DBF_SLOT_COUNT; slot++)
        if (!dbfNames[slot])
            return slot;
    return -1;
}

int dbfOpen(const char* name)
{
    int slot = FreeDebugSlot();
    if (slot < 0) {
        vbkPrintf("Too many debug files opened: '%s' failed\n", name);
        return -1;
    }
    char* path = (char*)std::malloc(DBF_NAME_SIZE);
    if (!path) {
        vbkPrintf("Could not alloc memory for debug filename: '%s' failed\n", name);
        return -1;
    }
    int length = std::snprintf(path, DBF_NAME_SIZE, "%s\\%s", dbfDirectory, name);
    // snprintf returns the length it needed, so 255 characters still fit with the terminator,
    // while 256 or more means a cut path, which is not opened.
    std::FILE* file = length < DBF_NAME_SIZE ? HostFileOpen(path, "w") : nullptr;
    if (!file) {
        vbkPrintf("Could not open debug file: '%s' failed\n", path);
        std::free(path);
        return -1;
    }
    std::fprintf(file, "Debug file '%s' opened\n\n", name);
    std::fclose(file);
    dbfNames[slot] = path;
    dbfCurrent = slot;
    return slot;
}

static bool HoldsName(int slot)
{
    return slot >= 0 && slot < DBF_SLOT_COUNT && dbfNames[slot];
}

static void AppendToDebugFile(int slot, const char* format, va_list args)
{
    // A slot of -1, as a failed dbfOpen returns, ends here without output.
    if (!HoldsName(slot))
        return;
    std::FILE* file = HostFileOpen(dbfNames[slot], "a");
    if (!file) {
        vbkPrintf("dbfprintf could not open '%s'\n", dbfNames[slot]);
        return;
    }
    std::vfprintf(file, format, args);
    std::fclose(file);
}

void dbfprintf(int slot, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendToDebugFile(slot, format, args);
    va_end(args);
}

void dbfprintfCurrent(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendToDebugFile(dbfCurrent, format, args);
    va_end(args);
}

void dbfClose(int slot)
{
    if (!HoldsName(slot))
        return;
    std::free(dbfNames[slot]);
    dbfNames[slot] = nullptr;
}

void dbfCloseCurrent()
{
    dbfClose(dbfCurrent);
    dbfCurrent = -1;
}
