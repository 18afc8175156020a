#include "platform/vbk/vbkmalloc.h"

// Stand-ins until the tracked allocator is built: it has no lock to make yet.
void vbkInitMallocMutex()
{
}

void vbkCloseMallocMutex()
{
}
