// A small locked-surface stand-in for the rasteriser tests: pixels in
// memory with a pitch wider than the row, and a border the drawing must
// never touch.
#pragma once

#include "platform/types.h"
#include "render/raster/pelvane.h"

#include <cstring>
#include <vector>

struct Canvas {
    i32 width, height, pitch, bytesPerPixel;
    std::vector<u8> memory;
    static constexpr u16 BACKGROUND = 0x1234;

    Canvas(i32 w, i32 h, i32 bytes = 2) : width(w), height(h), pitch(w * bytes + 22), bytesPerPixel(bytes)
    {
        // Rows are padded to an even pitch; one spare row above and below.
        pitch += pitch & 1;
        memory.assign((std::size_t)pitch * (h + 2), 0xEE);
        Clear(BACKGROUND);
    }
    u8* Bits() { return memory.data() + pitch; }
    void Clear(u16 colour)
    {
        for (i32 y = 0; y < height; y++)
            for (i32 x = 0; x < width; x++)
                Set(x, y, colour);
    }
    void Set(i32 x, i32 y, u16 colour)
    {
        u8* at = Bits() + pitch * y + x * bytesPerPixel;
        if (bytesPerPixel == 2)
            std::memcpy(at, &colour, 2);
        else
            *at = (u8)colour;
    }
    u16 At(i32 x, i32 y) const
    {
        const u8* at = memory.data() + pitch + pitch * y + x * bytesPerPixel;
        u16 value = 0;
        std::memcpy(&value, at, (std::size_t)bytesPerPixel);
        return value;
    }
    // The padding of every row and the spare rows are still untouched.
    bool MarginsUntouched() const
    {
        for (i32 y = -1; y <= height; y++)
            for (i32 b = 0; b < pitch; b++) {
                bool inRow = y >= 0 && y < height && b < width * bytesPerPixel;
                if (!inRow && memory[(std::size_t)(pitch * (y + 1) + b)] != 0xEE)
                    return false;
            }
        return true;
    }
    // Pixels that differ from the background.
    int CountChanged() const
    {
        int changed = 0;
        for (i32 y = 0; y < height; y++)
            for (i32 x = 0; x < width; x++)
                changed += At(x, y) != (bytesPerPixel == 2 ? BACKGROUND : (BACKGROUND & 0xFF));
        return changed;
    }
};

// A translucent texel over the screen: each channel the mean of the two, rounded down.
inline u16 Blend(u16 texel, u16 screen, bool is555)
{
    u32 masks555[] = {0x7C00, 0x03E0, 0x001F}, masks565[] = {0xF800, 0x07E0, 0x001F};
    u32 result = 0;
    for (u32 mask : is555 ? masks555 : masks565)
        result |= (((texel & mask) + (screen & mask)) >> 1) & mask;
    return (u16)result;
}

inline RasterVertexType Vertex(i16 x, i16 y, u16 u = 0, u16 v = 0)
{
    RasterVertexType vertex = {};
    vertex.x = x;
    vertex.y = y;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

// A face with the shade, and the colour of an untextured face, in its first vertex.
inline RasterFaceType MakeFace(std::initializer_list<RasterVertexType> vertices, u8 flags = 0, u16 colour = 0,
                               u16 shade = 0, TextureType* texture = nullptr)
{
    RasterFaceType face = {};
    face.flags = flags;
    face.vertexCount = (u8)vertices.size();
    int i = 0;
    for (const RasterVertexType& vertex : vertices)
        face.vertices[i++] = vertex;
    if (!(flags & RASTER_TEXTURED))
        face.vertices[0].v = colour;
    face.vertices[0].shade = shade;
    face.texture = texture;
    return face;
}
