// The full-screen unit information and map panels.
#pragma once

// One frame of each panel.
void RunFSInfoPanel();
void RunFSMapPanel();
