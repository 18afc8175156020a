#include "platform/utils.h"

u32 exeCrc;

// Stand-ins until the CRC is built: the program file's CRC stays 0.
void InitCrcTable()
{
}

void CalcExeCrc()
{
    exeCrc = 0;
}

void FreeFileList(FileListType* first)
{
    while (first) {
        FileListType* next = first->next;
        delete first;
        first = next;
    }
}

i32 GetCPUSpeed()
{
    return 0;
}
