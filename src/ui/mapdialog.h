// The developer's map-file dialog: the files of one extension in a folder
// of the root, one to choose.
#pragma once

#include "platform/types.h"

struct HostDialogType;

enum : int { MAP_DIALOG_PATH_SIZE = 256 };

// The chosen file's full path, which the caller frees with std::free; null
// when cancelled, with nothing chosen, or with no window system to ask.
char* ChooseMapFile(const char* subfolder, const char* filterDescription, const char* extension);
i32 CentreDialogHook(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam);
