// The developer's visibility-table generator: the display area of every
// map cell at the near, normal and far zooms, saved as "visib.dat".
#pragma once

#include "platform/types.h"

struct HostDialogType;

enum : u32 {
    VISIB_CELLS_PER_SIDE = 128,
    VISIB_PASSES = 3,
    VISIB_AREA_BYTES = 4,
    VISIB_TABLE_BYTES = VISIB_PASSES * VISIB_CELLS_PER_SIDE * VISIB_CELLS_PER_SIDE * VISIB_AREA_BYTES,
};
enum : u16 { IDC_VISIB_PROGRESS = 1260, IDC_VISIB_BAR = 1261, IDC_VISIB_FILE = 1262 };

// Runs the passes when the dialog opens, then asks where to save the table;
// it ends with HID_OK once saved, HID_CANCEL when aborted with Escape, when
// the save was cancelled or when the file could not be written.
i32 VisibilityGeneratorDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam);
// Opens the generator's dialog; its result.
i32 RunVisibilityGenerator();
