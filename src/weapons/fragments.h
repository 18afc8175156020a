// Debris fragments: the faces of a blown-apart model flying, spinning,
// falling and lying on the ground a few frames. Made and moved on the game
// thread, drawn by the window thread; the fragment mutex guards the list.
#pragma once

#include "platform/types.h"
#include "render/qmt3d.h"

enum : int { FRAGMENT_CORNERS = 4, FRAGMENT_FACE_LIMIT = 32, FRAGMENT_LANDED_FRAMES = 5 };

struct FragmentType {
    i32 x, y, z;
    i32 pitch, roll, heading; // quarter degrees
    i32 vx, vy, vz;           // per game frame
    i32 cornerCount;
    QmtVertexType corners[FRAGMENT_CORNERS]; // model coordinates
    QmtPolyType face;                        // corners renumbered 0 to 3
    i8 spinPitch, spinRoll, spinHeading;
    u8 landed; // 0 while flying, then frames since landing
    u8 teamColour;
    FragmentType* next;
    FragmentType* prev;
};

// The list's dummy head; null outside InitFragments/FreeFragments.
extern FragmentType* fragmentList;

// Per run: the empty list; 0 (logged) when out of memory.
int InitFragments();
// Removes every fragment and frees the list.
void FreeFragments();
// Breaks the object's faces 0, 2, 4, ... below min(face count, 32) into
// fragments at the point, every one with the same velocity and spin
// derived from the spread; tumbling keeps the upward throw out. The frame
// count is not used.
void SpawnObjectFragments(const QmtObjectType* object, i32 frameCount, i32 spread, i32 x, i32 y, i32 z, i32 vx, i32 vy,
                          i32 vz, i32 tumble, u8 teamColour);
void RemoveFragment(FragmentType* fragment);
// Game thread, once a frame: moves, lands and removes the fragments.
void PollFragments();
// Window thread: queues the faces of the fragments on tiles the local
// player sees.
void DrawFragments();
// The fragments in the list.
i32 CountFragments();
