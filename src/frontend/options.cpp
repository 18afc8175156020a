#include "frontend/options.h"

u32 leavingGame;
