#include "game/gamethread.h"

i32 gframecount;
