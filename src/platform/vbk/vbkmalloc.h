// The vbk library's tracked allocator.
#pragma once

void vbkInitMallocMutex();
void vbkCloseMallocMutex();
