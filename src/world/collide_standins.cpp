// Stand-in until the collision-test loop is built: it only logs.
#include "world/collide.h"

#include "platform/debug.h"

void RunCollisionTest()
{
    DebugPrintf("RunCollisionTest: not built yet, nothing done\n");
}
