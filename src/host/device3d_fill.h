// For the 3D device's own files only: the triangle and line filler that
// draws transformed-and-lit vertices into a 16-bit surface.
#pragma once

#include "host/device3d.h"

// Where to draw: pixels clipped to [left, right) x [top, bottom).
struct HostFillTargetType {
    u8* pixels;
    i32 pitch;
    u8 rgb555;
    i32 left, top, right, bottom;
};

// A 16-bit texture: 5:5:5 with the alpha in bit 15, or 5:6:5, maybe keyed.
struct HostFillTextureType {
    const u8* texels;
    i32 pitch;
    i32 width, height;
    u8 rgb555;
    u8 hasAlpha;
    u8 keyed;
    u16 key;
};

struct HostFillStateType {
    const HostFillTextureType* texture; // null: diffuse colour only
    u8 wrap;                            // else clamped
    u8 bilinear;
    u8 specular;
    u8 fog;
    u8 colourKey;
    u8 alphaBlend;
    u8 fogRed, fogGreen, fogBlue;
};

void HostFillTriangle(const HostFillTargetType& target, const HostFillStateType& state, const HostD3DTLVertexType& a,
                      const HostD3DTLVertexType& b, const HostD3DTLVertexType& c);
void HostFillLine(const HostFillTargetType& target, const HostFillStateType& state, const HostD3DTLVertexType& a,
                  const HostD3DTLVertexType& b);
