// Small utilities: the program file's CRC, directory listings, the CPU speed.
#pragma once

#include "platform/types.h"

struct FileListType {
    char name[260];
    FileListType* next;
};

extern u32 exeCrc;

void InitCrcTable();
void CalcExeCrc();
void FreeFileList(FileListType* first);
// The speed is not measured: always 0.
i32 GetCPUSpeed();
