// The developer status overlay: the enabled status lines at the top left.
#pragma once

enum : int { STATUS_LINE_SIZE = 256, STATUS_LINE_SPACING = 8 };

// Once per running frame: the frame-rate meter, then the lines.
void DrawDebugInfo();
