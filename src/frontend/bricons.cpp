/*
 * Keeps the briefing's map icons in a ring behind briefInfo->iconRoot, together with the one
 * picture they are cut from. InitBrIcons has to run before icons are made, since NewBrIcon needs
 * the root. The cell textures point into the shared picture, while the label buffers belong to the
 * single icon and go with it.
 */
#include "frontend/bricons.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/qmt/qmtpicture.h"
#include "platform/ringlist.h"

#include <strings.h>

static const char iconPictureName[] = "data\\bricons.bmp";

enum : u8 { BRICON_TEXTURE_SIZE_CODE = 8, BRICON_CELL_WRAP = BRICON_CELL_SIZE - 1 };
enum : u32 { BRICON_LABEL_BYTES = BRICON_LABEL_WIDTH * BRICON_LABEL_HEIGHT * sizeof(u16) };

static TextureType PictureTexture(void* texels, u8 height, u8 wrapMask)
{
    return {1, BRICON_TEXTURE_SIZE_CODE, height, wrapMask, (u8*)texels, nullptr};
}

static void SetIconCells(u16* pixels)
{
    // Cell 6 lies in column 2 and row 1, so left is 64, top is 32 and its texels start 32 * 128 +
    // 64 = 4160 pixels in. The textures only point into the picture and are valid no longer than
    // iconPixels.
    for (i32 cell = 0; cell < BRICON_CELL_COUNT; cell++) {
        i32 left = cell % BRICON_CELLS_PER_ROW * BRICON_CELL_SIZE;
        i32 top = cell / BRICON_CELLS_PER_ROW * BRICON_CELL_SIZE;
        briefInfo->iconCells[cell] = PictureTexture(pixels + top * BRICON_PICTURE_WIDTH + left, BRICON_CELL_SIZE,
                                                    BRICON_CELL_WRAP);
    }
}

// The cells are read as rows of 128 16-bit pixels, three rows of cells deep.
static int FitsIconCells(int depth, i32 width, i32 height)
{
    return depth == 16 && width == BRICON_PICTURE_WIDTH && height >= BRICON_PICTURE_ROWS * BRICON_CELL_SIZE;
}

int InitBrIcons()
{
    // Cleared first, so that FreeBrIcons finds a null pointer after any of the failures below.
    briefInfo->iconPixels = nullptr;
    briefInfo->iconRoot = NewRingRoot<BrIcon>("BrIcon root");
    if (!briefInfo->iconRoot) {
        DebugPrintf("InitBrIcons: Out of memory\n");
        return 0;
    }
    void* pixels = nullptr;
    i32 width = 0, height = 0;
    int depth = qmtLoadBMPBuffer(iconPictureName, &pixels, &width, &height, nullptr, 0, 0, 1);
    if (!depth) {
        DebugPrintf("InitBrIcons: Could not load bricons\n");
        return 0;
    }
    if (!FitsIconCells(depth, width, height)) {
        DebugPrintf("InitBrIcons: '%s' is %d-bit, %d x %d, not 16-bit, %d wide and %d high or more\n", iconPictureName,
                    depth, width, height, BRICON_PICTURE_WIDTH, BRICON_PICTURE_ROWS * BRICON_CELL_SIZE);
        // The rejected picture was never stored in briefInfo, so it has to be freed here.
        FreeMem(pixels);
        return 0;
    }
    briefInfo->iconPixels = (u16*)pixels;
    SetIconCells(briefInfo->iconPixels);
    return 1;
}

static void FreeLabelBuffers(BrIcon* icon)
{
    // Taken by reference so that the null is written back to the icon. Null entries occur when
    // MakeLabelBuffers stopped halfway.
    for (u16*& buffer : icon->labelBuffers) {
        if (buffer)
            FreeMem(buffer);
        buffer = nullptr;
    }
}

static int MakeLabelBuffers(BrIcon* icon)
{
    for (i32 i = 0; i < BRICON_LABEL_BUFFERS; i++) {
        icon->labelBuffers[i] = (u16*)AllocMem(BRICON_LABEL_BYTES, "LabelBuf", __FILE__, __LINE__);
        // Buffers made before the failure stay in the icon, and NewBrIcon frees them through
        // DeleteBrIcon.
        if (!icon->labelBuffers[i])
            return 0;
        std::memset(icon->labelBuffers[i], 0, BRICON_LABEL_BYTES);
        icon->labelTextures[i] = PictureTexture(icon->labelBuffers[i], BRICON_LABEL_HEIGHT, 0);
    }
    return 1;
}

BrIcon* NewBrIcon(u8 colour)
{
    if (!briefInfo->iconRoot)
        return nullptr;
    BrIcon* icon = (BrIcon*)AllocMem(sizeof(BrIcon), "BrIcon", __FILE__, __LINE__);
    if (!icon)
        return nullptr;
    // Must come before the linking, as it would wipe the ring pointers. It also nulls the label
    // buffers, which FreeLabelBuffers relies on.
    std::memset(icon, 0, sizeof(BrIcon));
    LinkAtTail(briefInfo->iconRoot, icon);
    icon->colour = colour;
    icon->visible = 0;
    icon->labelVisible = 1;
    if (!MakeLabelBuffers(icon)) {
        DeleteBrIcon(icon);
        return nullptr;
    }
    return icon;
}

BrIcon* FindBrIcon(const char* name)
{
    BrIcon* root = briefInfo->iconRoot;
    for (BrIcon* icon = root ? root->next : nullptr; icon && icon != root; icon = icon->next)
        if (strcasecmp(icon->name, name) == 0)
            return icon;
    return nullptr;
}

void SetBrIconLabel(BrIcon* icon, const char* text)
{
    CopyString(icon->label, text, sizeof(icon->label));
}

void DeleteBrIcon(BrIcon* icon)
{
    UnlinkFromRing(icon);
    FreeLabelBuffers(icon);
    FreeMem(icon);
}

void FreeBrIcons()
{
    if (briefInfo->iconPixels)
        FreeMem(briefInfo->iconPixels);
    briefInfo->iconPixels = nullptr;
    BrIcon* root = briefInfo->iconRoot;
    if (!root)
        return;
    // DeleteBrIcon unlinks the icon, so root->next is a new one each time until the root points to
    // itself.
    while (root->next != root)
        DeleteBrIcon(root->next);
    FreeMem(root);
    briefInfo->iconRoot = nullptr;
}
