// What the unit drawer decides before it draws a display copy: whether
// the unit is seen at all, dimmed or stippled, its depth key over the
// ground, and how much of a building under construction stands.
#pragma once

#include "platform/types.h"

struct UnitType;
struct UnitInfoType;

enum : u8 { FACE_OVERRIDE_STIPPLED = 0x80 };
// The fog bits that count for buildings and for every other unit.
enum : u8 { FOG_MASK_BUILDING = 12, FOG_MASK_UNIT = 8 };

// 0 when the unit is out of range, in unexplored fog, hidden or an
// unseen mine; otherwise 1, with dimmed set for explored fog.
int IsUnitSeen(UnitType* unit, int* dimmed);
// The cloak flicker: 0 when the unit is not drawn this frame; otherwise 1,
// with the face override that stipples it (or 0).
int GetCloakLook(const UnitType* unit, u8* faceOverride);
// 1 when the unit's team-texture polygons are left out.
int SuppressesTeamTextures(const UnitType* unit);
// The largest depth key of the footprint tiles drawn this frame, or -1.
i32 GetFootprintDepthKey(const UnitType* unit);
// The polygons of a building under construction at hit points h of
// maxHitPoints drawn solid and, below wire, as outlines.
void GetConstructionCounts(i32 h, i32 maxHitPoints, i32 polygons, i32* wire, i32* solid);
// 1 when the part list is walked from its last entry to its first.
int IsPartOrderReversed(i32 heading);
// The aircraft's raise of its key; heightOffset gets the shadow's lift of
// an aircraft on its host's pad.
i32 GetAircraftKeyRaise(const UnitType* unit, i32* heightOffset);
