// Units drawn part by part: models cut at a height (the water line, the
// ground of a sinking building), the triangle clippers that cut them, and
// the hull, part, turret and water-line drawers built on them.
#pragma once

#include "platform/types.h"

struct QmtObjectType;
struct QmtPolyType;
struct TextureType;
struct UnitType;

// The part of the object at or above clipHeight, at an offset in the
// unit's frame and turned by its own pitch and heading; returns the next key.
i32 DrawObjectPart(QmtObjectType* object, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading, i32 offsetX,
                   i32 offsetY, i32 offsetZ, i32 partPitch, i32 partHeading, i32 key, i32* screenBox, i32 teamColour,
                   i32 clipHeight, i32 dimmed);
// The part at or below clipHeight.
i32 DrawObjectPartUnderwater(QmtObjectType* object, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading, i32 offsetX,
                             i32 offsetY, i32 offsetZ, i32 partPitch, i32 partHeading, i32 key, i32* screenBox,
                             i32 teamColour, i32 clipHeight);

// A face being cut: its flags, texture and flat colour, and its shade.
struct ClipFaceType {
    u8 flags;
    TextureType* texture;
    u16 colour;
    i32 shade;
};
// One triangle (polygon corners i0, i1, i2) of the object posed last,
// cut at the height; what is left is queued. Returns the next key.
i32 ClipFaceAboveHeight(const QmtPolyType* polygon, i32 i0, i32 i1, i32 i2, i32 clipHeight, i32 key,
                        const ClipFaceType* face);
i32 ClipFaceBelowHeight(const QmtPolyType* polygon, i32 i0, i32 i1, i32 i2, i32 clipHeight, i32 key,
                        const ClipFaceType* face);

// A submarine: its underwater hull, and its body above the surface.
void DrawUnitHull(UnitType* unit);
// A sinking unit: its body above the water with its listed parts.
void DrawUnitParts(UnitType* unit);
// An exploding building: its body above the ground with turrets and components.
void DrawUnitTurrets(UnitType* unit);
// A ship cut halfway between its keel and the surface; returns the next key.
i32 DrawUnitAtWaterline(UnitType* unit, i32 key, i32 teamColour);
