#include "ui/camera.h"

i32 cameraX, cameraY;
i32 cameraYaw;
