/*
 * Makes the listed folders under the demo root one by one and returns 0 at the first that fails.
 */
#include "mkdata.h"

// The data folders the game looks in.
static const char* const demoFolders[] = {
    "qdata/english", "data/english", "maps/human", "maps/qorn", "maps/network",
    "video",         "cursors",      "briefres",   "cache",     "saves",
};

int WriteDemoFolders(const std::string& root)
{
    for (const char* folder : demoFolders)
        if (!MakeDemoFolder(root, folder))
            return 0;
    return 1;
}
