// The computer opponent's unit lists as the world changes them: hooks that
// the computer opponent fills when the game starts and clears at its end.
#pragma once

struct UnitType;

// A null entry does nothing.
struct AIUnitHooksType {
    // Takes a destroyed unit out of the lists and its team.
    void (*unitDestroyed)(UnitType* unit);
    // A unit that changed owner leaves the computer's lists.
    void (*unitCaptured)(UnitType* unit);
};

extern AIUnitHooksType aiUnitHooks;
