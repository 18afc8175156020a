// The map files of the two campaigns and of network play, with their titles.
#pragma once

#include "platform/utils.h"

extern FileListType* humanMapFiles;
extern FileListType* qornMapFiles;
extern FileListType* networkMapFiles;

void ScanMapFiles();
