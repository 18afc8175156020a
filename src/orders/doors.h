// Doors of containers and carriers: a unit getting in or out waits until
// the door stands open far enough, a transport aircraft has landed and a
// stealthy container has shown itself.
#pragma once

#include "platform/types.h"

struct UnitType;

// 1 when units may pass the container's door now; otherwise it waits,
// decloaking a stealthy container a step. Transport aircraft must have
// landed when landedTransports is set.
i32 IsDoorOpen(UnitType* container, i32 landedTransports);
