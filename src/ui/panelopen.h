// Opening the full-screen panels behind the sidebar's buttons; the caller
// has switched to the panel's game mode. Each panel sets its button's
// press back to 0 when it closes.
#pragma once

#include "platform/types.h"

// The unit information panel, on a unit type (0xFFFFFFFF for none).
void OpenFSInfoPanel(u32 unitType);
void ShowFSMapPanel();
void OpenEMailPanel();
