#include "game/maplist.h"

FileListType* humanMapFiles;
FileListType* qornMapFiles;
FileListType* networkMapFiles;

// Stand-in until the map lists are built: all three stay empty.
void ScanMapFiles()
{
}
