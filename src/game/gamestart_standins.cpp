// Stand-in bodies for functions and state that the modules named by these
// headers declare, until those modules are built. Each goes from here
// when its module lands.
#include "orders/units.h"

#include "platform/debug.h"

// No global effect starts; the request is logged.
GlobalEffectType* AddGlobalEffect(i32 kind, i32 a1, i32 a2, i32 a3, i32 a4, i32 a5)
{
    DebugPrintf("AddGlobalEffect: Effect %d (%d, %d, %d, %d, %d) is not started: global effects are not built yet\n",
                kind, a1, a2, a3, a4, a5);
    return nullptr;
}
