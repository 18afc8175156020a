// Surfaces of the host display for tests.
#pragma once

#include "host/display.h"

#include <vector>

// A display object; the surfaces made on it go with it.
struct TestDisplay {
    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;
    // An off-screen surface in system memory, its rows padded by the given bytes.
    HostSurfaceType* Make(i32 width, i32 height, i32 pitchPadding = 0, i32 bpp = 16);
    // The 640x480 16-bit flipping pair as frontBuffer and backBuffer.
    void MakePrimaryPair(i32 pitchPadding);
    // Makes this the display object of the game's surface list, so that
    // pictures load into listed surfaces; the list goes with the display.
    void ListSurfaces();
    HostDirectDrawType* object = nullptr;
    std::vector<HostSurfaceType*> made;
    bool listing = false;
};

// The 16-bit pixel at (x, y).
u16 Pixel16(const HostSurfaceType* surface, int x, int y);
