#include "frontend/options.h"

u32 leavingGame;
u32 restartRequest;
u32 quitRequest;
