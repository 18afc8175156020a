// The full-screen unit information and map panels.
#pragma once

int InitFSInfo();
void ShutdownFSInfo();
int InitFSMap();
void ShutdownFSMap();
// One frame of each panel.
void RunFSInfoPanel();
void RunFSMapPanel();
