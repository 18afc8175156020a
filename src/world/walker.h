// The walker animation of the machine side's walking units: the walk,
// fire, start and stop cycles stepped once per game frame, and the
// distance walked per frame. The view blends the legs (render/walker.h).
#pragma once

#include "platform/types.h"

struct UnitType;

enum WalkerAnimType : u8 {
    WALKERANIM_NONE = 0,
    WALKERANIM_WALK = 1,
    WALKERANIM_FIRE = 2,
    WALKERANIM_START = 3,
    WALKERANIM_STOP = 4,
};

// The stop pose's key frame and the steps of the blend into it; the
// defaults for a type without a walker table.
void GetWalkerStopBlend(u8 type, i32* base, i32* steps);
// Distance per game frame at the walker's current frame; the type's speed
// for frames past its table and for types without one.
i32 GetWalkerSpeed(UnitType* unit);
// 1 when the walker's running cycle will end in the stop cycle.
i32 RequestWalkerStop(UnitType* unit);
// 1 when the walker was switched into its stop cycle at once.
i32 StopWalkerAnim(UnitType* unit);
// One game frame of the walker's cycles; other types are left alone.
void UpdateWalkerAnim(UnitType* unit);
// A new walker stands at the first frame of its idle state.
void InitWalkerAnim(UnitType* unit);
