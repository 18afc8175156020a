// The 3D view's pixels of the back buffer, their checksum, and a picture
// of them to look at.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

// The view area of the back buffer, row after row; empty when it cannot be locked.
std::vector<u16> ViewPixels();
u32 CrcOf(const std::vector<u16>& view);
// Writes the view as a PPM picture named name in the test's temporary folder.
void WritePicture(const std::vector<u16>& view, const std::string& name, bool is555);
