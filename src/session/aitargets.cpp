/*
 * Defines the two shared target GUIDs, which start at 0, meaning none.
 */
#include "session/aitargets.h"

u32 aiSubmarineTarget;
u32 aiGunshipTarget;
