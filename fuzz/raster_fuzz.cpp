// Queued faces of any shape, flags, texture coordinates and shades,
// drawn into a surface whose margins must stay untouched.
#include "host/debugout.h"
#include "render/raster/pelvane.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// Decodes fuzz bytes into a clip rectangle and a list of faces, queues the faces and draws them
// into a surface filled with 0xEE. Bytes outside the clip, including the spare 16 at each row's
// end and the margin rows, must still be 0xEE afterwards, or the run aborts. The queue and the
// textures are set up once and shared by all inputs.
static const int WIDTH = 64, HEIGHT = 48, PITCH = WIDTH * 2 + 16, MARGIN_ROWS = 2;
static const int FACE_BYTES = 2 + 4 * 7 + 2;

static void Discard(const char*, const char*)
{
}

struct Scene {
    std::vector<u16> wide, small;
    std::vector<u8> indexed;
    TextureType textures[4];
    Scene() : wide(32 * 32, 0x1234), small(4 * 2, 0x4321), indexed(16 * 16, 7)
    {
        std::vector<u8> palette(768, 99);
        u16* shades = createShadeTable(palette.data());
        // The textures point into the vectors' storage, so the vectors must not be resized and the
        // scene must outlive the queued faces.
        textures[0] = {1, 6, 32, 0, (u8*)wide.data(), nullptr};
        textures[1] = {1, 3, 2, 3, (u8*)small.data(), nullptr};
        textures[2] = {1, 4, 16, 15, indexed.data(), shades};
        textures[3] = {1, 4, 16, 0, indexed.data(), shades};
    }
};

static i16 Read16(const uint8_t* at)
{
    return (i16)(at[0] | at[1] << 8);
}

static void DecodeFace(const uint8_t* at, Scene* scene, RasterFaceType* face)
{
    std::memset(face, 0, sizeof(*face));
    face->flags = at[0];
    face->vertexCount = at[1] % 6;
    for (int i = 0; i < 4; i++) {
        const uint8_t* v = at + 2 + 7 * i;
        // The remainder keeps its sign, so x runs from -259 to 139 and y from -209 to 109,
        // reaching past every edge of the surface.
        face->vertices[i].x = (i16)(Read16(v) % 200 - 60);
        face->vertices[i].y = (i16)(Read16(v + 2) % 160 - 50);
        face->vertices[i].u = v[4];
        face->vertices[i].v = v[5];
        face->vertices[i].shade = v[6];
    }
    face->depthKey = (u16)Read16(at + 30);
    face->texture = at[1] & 0x80 ? nullptr : &scene->textures[(at[1] >> 3) & 3];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (HostSetDebugSink(Discard), setupFaceQueue(64, RASTERLIB_16BIT | RASTERLIB_LIGHTING, 0), true);
    static Scene scene;
    (void)ready;
    if (size < 4)
        return 0;
    u16 left = data[0] % WIDTH, top = data[1] % HEIGHT;
    // With left at 60, data[2] % 5 puts right between 60 and 64, so the clip may be empty but
    // never leaves the surface.
    u16 right = (u16)(left + data[2] % (WIDTH - left + 1)), bottom = (u16)(top + data[3] % (HEIGHT - top + 1));
    resetFaceQueue(left, top, right, bottom);
    for (size_t at = 4; at + FACE_BYTES <= size; at += FACE_BYTES) {
        RasterFaceType face;
        DecodeFace(data + at, &scene, &face);
        queueFace(&face, data[at] & 3);
    }
    std::vector<u8> memory((size_t)PITCH * (HEIGHT + 2 * MARGIN_ROWS), 0xEE);
    drawFaceQueue(memory.data() + PITCH * MARGIN_ROWS, PITCH);
    for (int y = 0; y < HEIGHT + 2 * MARGIN_ROWS; y++)
        for (int b = 0; b < PITCH; b++) {
            int row = y - MARGIN_ROWS;
            // Columns are counted in bytes, two per pixel: a clip from 10 to 12 covers bytes 20 to
            // 23.
            bool insideClip = row >= top && row < bottom && b >= 2 * left && b < 2 * right;
            if (!insideClip && memory[(size_t)y * PITCH + b] != 0xEE)
                std::abort();
        }
    return 0;
}
