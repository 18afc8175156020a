/*
 * Decides whether units may pass a container's door. A cloaked container is first uncloaked one
 * step per call, so callers must keep asking; then the door animation and, on request, the landing
 * of a transport aircraft are tested.
 */
#include "orders/doors.h"

#include "platform/dx_sound.h"
#include "unitinfo/unittypes.h"
#include "world/units.h"

enum : i32 { DECLOAK_SAMPLE = 272, DECLOAK_VOLUME = 100, DECLOAK_STEP = 4, FULL_CLOAK = 100 };

// The door frame each type of container must reach before units pass.
static i32 DoorOpenFrame(u8 type)
{
    switch (type) {
    case 0:
        return 9;
    case 13:
        return 14;
    case 47:
    case 54:
        return 4;
    case 90:
        return 19;
    }
    return 0;
}

static int IsTransportAircraft(u8 type)
{
    return type == UTYPE_TRNHEL || type == UTYPE_SHUTLE;
}

// 1 while the container is still showing itself.
static int IsDecloaking(UnitType* container)
{
    if (container->cloak == 0)
        return 0;
    if (container->cloak == FULL_CLOAK)
        PlaySoundEffect(DECLOAK_SAMPLE, 0, DECLOAK_VOLUME, container->x, container->y, 0);
    // From 100 the cloak falls by 4 a call: 24 calls answer 1, and the 25th reaches 0 and goes on
    // to the door test.
    container->cloak = container->cloak > DECLOAK_STEP ? (u8)(container->cloak - DECLOAK_STEP) : 0;
    return container->cloak != 0;
}

i32 IsDoorOpen(UnitType* container, i32 landedTransports)
{
    if (IsDecloaking(container))
        return 0;
    if (container->animCount < DoorOpenFrame(container->type))
        return 0;
    if (landedTransports && IsTransportAircraft(container->type))
        return (container->flags & UNIT_LANDED) && !(container->flags & UNIT_ONPAD);
    return 1;
}
