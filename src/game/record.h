// Game recording and playback.
#pragma once

extern char recordFileName[256];
