// The kinds of hack: the hack order's parameter and the hack a hacker runs.
#pragma once

#include "platform/types.h"

enum HackType : i32 {
    HACK_MONEY = 0,
    HACK_STEAL = 1,
    HACK_EMJAM = 2,
    HACK_INTELLIGENCE = 3,
    HACK_TECHNOLOGY = 6,
    HACK_BERSERKER = 8,
    HACK_UPGRADEARMOUR = 9,
    HACK_UPGRADESPEED = 10,
    HACK_UPGRADEFIREPOWER = 11,
    HACK_DEGRADEARMOUR = 12,
    HACK_DEGRADESPEED = 13,
    HACK_DEGRADEFIREPOWER = 14,
};

enum : i32 { HACK_TYPE_COUNT = 15 };
