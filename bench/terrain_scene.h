// The busy view of the benchmarks: a grid of shaded 32 x 32 terrain tiles
// over the whole 486 x 480 view, queued as the landscape queues them.
#pragma once

#include "render/raster/pelvane.h"

#include <algorithm>
#include <random>
#include <vector>

inline const i32 VIEW_WIDTH = 486, VIEW_HEIGHT = 480, SCREEN_PITCH = 640 * 2;
inline const i32 TILE_WIDTH = 27, TILE_HEIGHT = 20, TILE_TEXTURES = 256, TILE_SIZE = 32;
inline const double VIEW_PIXELS = (double)VIEW_WIDTH * VIEW_HEIGHT;

// Shaded 32 x 32 tiles of 16-bit texels, as the tile texture cache makes them.
struct TerrainScene {
    std::vector<u16> texels;
    std::vector<TextureType> textures;
    std::vector<u16> screen;

    TerrainScene() : texels((std::size_t)TILE_TEXTURES * TILE_SIZE * TILE_SIZE), textures(TILE_TEXTURES)
    {
        std::mt19937 random(5162);
        for (u16& texel : texels)
            texel = (u16)random();
        for (i32 i = 0; i < TILE_TEXTURES; i++)
            textures[i] = {1,
                           (u8)getTextureSizeCode(TILE_SIZE, 1),
                           TILE_SIZE,
                           0,
                           (u8*)&texels[(std::size_t)i * TILE_SIZE * TILE_SIZE],
                           nullptr};
        screen.assign((std::size_t)SCREEN_PITCH / 2 * VIEW_HEIGHT, 0);
    }

    // A grid of tiles over the whole view, its inner corners moved a
    // little so the triangles lean every way; two triangles a tile.
    // Flags beyond textured and vertex-coloured go on every face.
    void QueueTiles(u8 extraFlags = 0, u32 colourWord = 0)
    {
        const i32 columns = (VIEW_WIDTH + TILE_WIDTH - 1) / TILE_WIDTH, rows = VIEW_HEIGHT / TILE_HEIGHT;
        std::mt19937 random(17);
        std::uniform_int_distribution<int> jitter(-4, 4);
        std::vector<RasterVertexType> corners((std::size_t)(columns + 1) * (rows + 1));
        for (i32 r = 0; r <= rows; r++)
            for (i32 c = 0; c <= columns; c++) {
                bool border = r == 0 || c == 0 || r == rows || c == columns;
                RasterVertexType& corner = corners[(std::size_t)r * (columns + 1) + c];
                corner = {};
                corner.x = (i16)std::min(VIEW_WIDTH, c * TILE_WIDTH + (border ? 0 : jitter(random)));
                corner.y = (i16)(r * TILE_HEIGHT + (border ? 0 : jitter(random)));
            }
        resetFaceQueue(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
        for (i32 r = 0; r < rows; r++)
            for (i32 c = 0; c < columns; c++) {
                auto corner = [&](i32 dc, i32 dr, u16 u, u16 v) {
                    RasterVertexType vertex = corners[(std::size_t)(r + dr) * (columns + 1) + c + dc];
                    vertex.u = u;
                    vertex.v = v;
                    return vertex;
                };
                RasterVertexType a = corner(0, 0, 0, 0), e = corner(0, 1, 0, 31), f = corner(1, 1, 31, 31),
                                 b = corner(1, 0, 31, 0);
                TextureType* texture = &textures[(std::size_t)(r * columns + c) % TILE_TEXTURES];
                QueueTriangle(a, e, f, texture, (u16)(40000 - r * 64), extraFlags, colourWord);
                QueueTriangle(a, f, b, texture, (u16)(40000 - r * 64), extraFlags, colourWord);
            }
    }

    static void QueueTriangle(RasterVertexType p, RasterVertexType q, RasterVertexType s, TextureType* texture, u16 key,
                              u8 extraFlags, u32 colourWord)
    {
        p.colourWord = colourWord;
        RasterFaceType* face = getNextFace();
        face->flags = (u8)(RASTER_TEXTURED | RASTER_VERTEXCOLOUR | extraFlags);
        face->vertexCount = 3;
        face->vertices[0] = p;
        face->vertices[1] = q;
        face->vertices[2] = s;
        face->depthKey = key;
        face->texture = texture;
        queueFace(face, FACEQUEUE_SORTED);
    }
};
