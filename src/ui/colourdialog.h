// The colour settings dialog of the G key: edits the fifteen colour
// values and rebuilds the palettes from them; modal.
#pragma once

#include "platform/types.h"

struct HostDialogType;

void RunColourSettingsDialog();
i32 ColourSettingsDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam);
