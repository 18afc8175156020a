// Dumps of surface descriptions, pixel formats and driver capabilities.
#include "platform/vbk/vbkdump.h"

// Prints the text of each table row whose flag shares a bit with value, in table order and not in
// bit order. Bits without a row are passed over silently, and a value of 0 prints nothing. The
// texts carry their own line ends.
void vbkShowFlags(u32 value, const VbkFlagTextType* table, int count, const char* prefix, VbkPrintType print)
{
    for (int i = 0; i < count; i++)
        if (value & table[i].flag)
            print("%s%s", prefix, table[i].text);
}

// Takes the row count from the array itself, so a table can grow without a count to update. The
// table argument must be a real array; a pointer has lost its length.
#define SHOW_FLAGS(value, table, prefix, print) vbkShowFlags(value, table, (int)ARRAY_COUNT(table), prefix, print)

// Pairs each optional field of a surface description with its output line. The format takes
// exactly one int, because vbkShowSurfaceDesc passes it the single value from DescFieldValue.
static const struct {
    u32 flag;
    const char* format;
} descFields[] = {
    {HDDSD_WIDTH, "Width %d\n"},
    {HDDSD_HEIGHT, "Height %d\n"},
    {HDDSD_PITCH, "Pitch %d\n"},
    {HDDSD_BACKBUFFERCOUNT, "BackBufferCount %d\n"},
    {HDDSD_ZBUFFERBITDEPTH, "ZBufferBitDepth %d\n"},
    {HDDSD_ALPHABITDEPTH, "AlphaBitDepth %d\n"},
    {HDDSD_MIPMAPCOUNT, "MipMapCount %d\n"},
    {HDDSD_REFRESHRATE, "RefreshRate %d\n"},
};

// Fetches the field that belongs to a flag from descFields, converted to int to suit the %d in the
// formats. A new row in that table needs a case here as well, or it falls into the default.
static int DescFieldValue(const HostSurfaceDescType* desc, u32 flag)
{
    switch (flag) {
    case HDDSD_WIDTH:
        return (int)desc->width;
    case HDDSD_HEIGHT:
        return (int)desc->height;
    case HDDSD_PITCH:
        return desc->pitch;
    case HDDSD_BACKBUFFERCOUNT:
        return (int)desc->backBufferCount;
    case HDDSD_ZBUFFERBITDEPTH:
        return (int)desc->zBufferBitDepth;
    case HDDSD_ALPHABITDEPTH:
        return (int)desc->alphaBitDepth;
    case HDDSD_MIPMAPCOUNT:
        return (int)desc->mipMapCount;
    // Among the flags in descFields, HDDSD_REFRESHRATE is the one that arrives here.
    default:
        return (int)desc->refreshRate;
    }
}

// Prints only the fields that the description's own flags mark as valid; the others may hold
// anything. A texture template from vbkInit, with just caps and pixel format flagged, prints those
// two sections and no width or height.
void vbkShowSurfaceDesc(const HostSurfaceDescType* desc, VbkPrintType print)
{
    for (const auto& field : descFields)
        if (desc->flags & field.flag)
            print(field.format, DescFieldValue(desc, field.flag));
    if (desc->flags & HDDSD_PIXELFORMAT) {
        print("PixelFormat:\n");
        vbkShowPixelFormat(desc->pixelFormat, print);
    }
    if (desc->flags & HDDSD_CAPS) {
        print("Caps:\n");
        vbkShowSurfaceCaps(desc->caps, print);
    }
}

// Palette-indexed formats need no number beside their name, so they go through the flag table;
// formats with a bit count or masks are printed individually in vbkShowPixelFormat.
static const VbkFlagTextType indexedFormats[] = {
    {HDDPF_PALETTEINDEXED1, "DDPF_PALETTEINDEXED1\n"}, {HDDPF_PALETTEINDEXED2, "DDPF_PALETTEINDEXED2\n"},
    {HDDPF_PALETTEINDEXED4, "DDPF_PALETTEINDEXED4\n"}, {HDDPF_PALETTEINDEXEDTO8, "DDPF_PALETTEINDEXEDTO8\n"},
    {HDDPF_PALETTEINDEXED8, "DDPF_PALETTEINDEXED8\n"},
};

// The checks are independent, so one format can print several lines: the 8-bit texture template
// has both HDDPF_PALETTEINDEXED8 and HDDPF_RGB set and prints a line for each.
void vbkShowPixelFormat(HostPixelFormatType format, VbkPrintType print)
{
    // The same member is read as the bit count for alpha, depth, RGB and YUV formats; the flags
    // decide what it counts.
    int bits = (int)format.rgbBitCount;
    if (format.flags & HDDPF_ALPHAPIXELS)
        print("    DDPF_ALPHAPIXELS\n");
    if (format.flags & HDDPF_ALPHA)
        print("    DDPF_ALPHA: dwAlphaBitDepth %d\n", bits);
    if (format.flags & HDDPF_FOURCC)
        print("    FourCC: 0x%x\n", format.fourCC);
    if (format.flags & HDDPF_COMPRESSED)
        print("    DDPF_COMPRESSED\n");
    if (format.flags & HDDPF_RGBTOYUV)
        print("    DDPF_RGBTOYUV\n");
    if (format.flags & HDDPF_ZBUFFER)
        print("    DDPF_ZBUFFER: dwZBufferBitDepth %d\n", bits);
    SHOW_FLAGS(format.flags, indexedFormats, "    ", print);
    if (format.flags & HDDPF_RGB)
        print("    RGB data: dwRGBBitCount %d, dwRBitMask 0x%x, dwGBitMask 0x%x, dwBBitMask 0x%x, "
              "dwRGBAlphaBitMask 0x%x\n",
              bits, format.rBitMask, format.gBitMask, format.bBitMask, format.alphaBitMask);
    // YUV formats reuse the RGB mask members: the red mask holds Y, green holds U and blue holds
    // V.
    if (format.flags & HDDPF_YUV)
        print("    YUV data: dwYUVBitCount %d, dwYBitMask 0x%x, dwUBitMask 0x%x, dwVBitMask 0x%x, "
              "dwYUVAlphaBitMask 0x%x\n",
              bits, format.rBitMask, format.gBitMask, format.bBitMask, format.alphaBitMask);
}

// These texts start with their own two-space indent, unlike the driver tables below, which get
// theirs from the prefix. The table serves both single surfaces and the surface caps a driver
// reports.
static const VbkFlagTextType surfaceCaps[] = {
    {HDDSCAPS_ALLOCONLOAD, "  Memory for this surface is not allocated until the surface is loaded (using the "
                           "IDirect3DTexture::Load function).\n"},
    {HDDSCAPS_ALPHA, "  This surface contains alpha information.\n"},
    {HDDSCAPS_BACKBUFFER, "  This surface is a back buffer.\n"},
    {HDDSCAPS_COMPLEX, "  A complex surface structure.\n"},
    {HDDSCAPS_FLIP, "  This surface is a part of a surface flipping structure.\n"},
    {HDDSCAPS_FRONTBUFFER, "  This surface is THE front buffer of a surface flipping structure.\n"},
    {HDDSCAPS_HWCODEC, "  This surface is able to have a stream decompressed to it by the hardware.\n"},
    {HDDSCAPS_LIVEVIDEO, "  This surface is able to receive live video.\n"},
    {HDDSCAPS_MIPMAP, "  This surface is one level of a mip-map.\n"},
    {HDDSCAPS_MODEX, "  This surface is a 320x200 or 320x240 ModeX surface.\n"},
    {HDDSCAPS_OFFSCREENPLAIN, "  This is a plain vanilla surface.\n"},
    {HDDSCAPS_OWNDC, "  This surface will have a DC association for long period.\n"},
    {HDDSCAPS_OVERLAY, "  This surface is an overlay.\n"},
    {HDDSCAPS_PALETTE, "  The device driver allows unique DirectDrawPalette objects to be created and attached to "
                       "this surface.\n"},
    {HDDSCAPS_PRIMARYSURFACE, "  This surface is the primary surface. It represents what is visible to the user at "
                              "the moment.\n"},
    {HDDSCAPS_PRIMARYSURFACELEFT, "  This surface is the primary surface for the left eye.\n"},
    {HDDSCAPS_SYSTEMMEMORY, "  This surface memory is allocated in system memory.\n"},
    {HDDSCAPS_TEXTURE, "  This surface can be used as a 3D texture.\n"},
    {HDDSCAPS_VIDEOMEMORY, "  This surface exists in video memory.\n"},
    {HDDSCAPS_VISIBLE, "  Changes made to this surface are immediately visible.\n"},
    {HDDSCAPS_WRITEONLY, "  Only writes are permitted to this surface.\n"},
    {HDDSCAPS_ZBUFFER, "  This surface is the Z buffer.\n"},
};

// Used for one surface's caps by vbkShowSurfaceDesc and for the driver's supported surface caps by
// vbkShowDDCaps.
void vbkShowSurfaceCaps(u32 caps, VbkPrintType print)
{
    SHOW_FLAGS(caps, surfaceCaps, "", print);
}

// Has a row for each of the 32 bits, in ascending order, so any set bit yields exactly one line.
// The same table decodes the general caps and the caps for the three blit directions in
// ShowBltCaps.
static const VbkFlagTextType ddCapsFlags[] = {
    {0x00000001, "Hardware 3D acceleration detected\n"},
    {0x00000002, "Destination rectangles must be aligned to a boundary for blits.\n"},
    {0x00000004, "Destination rectangle sizes must be a multiple of an alignment for blits.\n"},
    {0x00000008, "Source rectangles must be aligned to a boundary for blits.\n"},
    {0x00000010, "Source rectangle sizes must be a multiple of an alignment for blits.\n"},
    {0x00000020, "Surface strides must be aligned when surfaces are created.\n"},
    {0x00000040, "The display hardware can blit.\n"},
    {0x00000080, "The display hardware can queue blits asynchronously.\n"},
    {0x00000100, "The display hardware can convert colour spaces while blitting.\n"},
    {0x00000200, "The display hardware can stretch while blitting.\n"},
    {0x00000400, "The display hardware is shared with the window system.\n"},
    {0x00000800, "The display hardware supports overlays.\n"},
    {0x00001000, "Hardware overlays cannot be clipped.\n"},
    {0x00002000, "Overlays can convert colour spaces.\n"},
    {0x00004000, "Overlays can be stretched.\n"},
    {0x00008000, "Palettes can be created for surfaces other than the primary surface.\n"},
    {0x00010000, "Palette changes can be synchronised with the vertical refresh.\n"},
    {0x00020000, "The current scan line can be read.\n"},
    {0x00040000, "Stereo view is supported.\n"},
    {0x00080000, "The display hardware can generate vertical blank interrupts.\n"},
    {0x00100000, "Z-buffer values can be blitted.\n"},
    {0x00200000, "Overlays can be ordered by Z value.\n"},
    {0x00400000, "Colour keys are supported for blits and overlays.\n"},
    {0x00800000, "Alpha information is supported for blits and overlays.\n"},
    {0x01000000, "Colour keying is only partly done by the hardware.\n"},
    {0x02000000, "There is no display hardware.\n"},
    {0x04000000, "The display hardware can fill with a colour while blitting.\n"},
    {0x08000000, "The display hardware is bank-switched and slow for random access.\n"},
    {0x10000000, "The display hardware can fill a Z buffer with a depth while blitting.\n"},
    {0x20000000, "The display hardware can clip while blitting.\n"},
    {0x40000000, "The display hardware can clip while stretch-blitting.\n"},
    {0x80000000, "The display hardware can blit to and from system memory.\n"},
};

// Only the lowest bit has a text; other bits in the second caps word print nothing.
static const VbkFlagTextType ddCaps2Flags[] = {
    {0x00000001, "The display hardware is certified.\n"},
};

// Bits 0x1 to 0x100 concern destination keys and 0x200 to 0x20000 source keys, each group with
// blits before overlays. A value of 0x201 therefore prints two lines: destination keys for blits,
// then source keys for blits.
static const VbkFlagTextType colourKeyCaps[] = {
    {0x00000001, "Destination colour keys can be used for blits.\n"},
    {0x00000002, "Destination colour-space keys can be used for blits.\n"},
    {0x00000004, "Destination YUV colour-space keys can be used for blits.\n"},
    {0x00000008, "Destination YUV colour keys can be used for blits.\n"},
    {0x00000010, "Destination colour keys can be used for overlays.\n"},
    {0x00000020, "Destination colour-space keys can be used for overlays.\n"},
    {0x00000040, "Destination YUV colour-space keys can be used for overlays.\n"},
    {0x00000080, "Only one active destination colour key can be used for overlays.\n"},
    {0x00000100, "Destination YUV colour keys can be used for overlays.\n"},
    {0x00000200, "Source colour keys can be used for blits.\n"},
    {0x00000400, "Source colour-space keys can be used for blits.\n"},
    {0x00000800, "Source YUV colour-space keys can be used for blits.\n"},
    {0x00001000, "Source YUV colour keys can be used for blits.\n"},
    {0x00002000, "Source colour keys can be used for overlays.\n"},
    {0x00004000, "Source colour-space keys can be used for overlays.\n"},
    {0x00008000, "Source YUV colour-space keys can be used for overlays.\n"},
    {0x00010000, "Only one active source colour key can be used for overlays.\n"},
    {0x00020000, "Source YUV colour keys can be used for overlays.\n"},
};

// Grouped by use, with blits first and overlays after, and so not in strict bit order: 0x8 stands
// among the overlay rows. A value of 0x18 prints the blit line for 0x10 first and the overlay line
// for 0x8 second. The three lowest bits have no row.
static const VbkFlagTextType fxCaps[] = {
    {0x00000010, "Blits can shrink or stretch vertically by whole multiples using arithmetic.\n"},
    {0x00000020, "Blits can stretch vertically using arithmetic.\n"},
    {0x00000040, "Blits can mirror from left to right.\n"},
    {0x00000080, "Blits can mirror from top to bottom.\n"},
    {0x00000100, "Blits can rotate by any angle.\n"},
    {0x00000200, "Blits can rotate by multiples of 90 degrees.\n"},
    {0x00000400, "Blits can shrink horizontally.\n"},
    {0x00000800, "Blits can shrink horizontally by whole multiples.\n"},
    {0x00001000, "Blits can shrink vertically.\n"},
    {0x00002000, "Blits can shrink vertically by whole multiples.\n"},
    {0x00004000, "Blits can stretch horizontally.\n"},
    {0x00008000, "Blits can stretch horizontally by whole multiples.\n"},
    {0x00010000, "Blits can stretch vertically.\n"},
    {0x00020000, "Blits can stretch vertically by whole multiples.\n"},
    {0x00040000, "Overlays can stretch vertically using arithmetic.\n"},
    {0x00000008, "Overlays can shrink or stretch vertically by whole multiples using arithmetic.\n"},
    {0x00080000, "Overlays can shrink horizontally.\n"},
    {0x00100000, "Overlays can shrink horizontally by whole multiples.\n"},
    {0x00200000, "Overlays can shrink vertically.\n"},
    {0x00400000, "Overlays can shrink vertically by whole multiples.\n"},
    {0x00800000, "Overlays can stretch horizontally.\n"},
    {0x01000000, "Overlays can stretch horizontally by whole multiples.\n"},
    {0x02000000, "Overlays can stretch vertically.\n"},
    {0x04000000, "Overlays can stretch vertically by whole multiples.\n"},
    {0x08000000, "Overlays can mirror from left to right.\n"},
    {0x10000000, "Overlays can mirror from top to bottom.\n"},
};

// The first five rows, 0x1 to 0x10, describe blits, and the next five, 0x20 to 0x200, repeat the
// same abilities for overlays. A value of 0x21 thus reports edge blending for both.
static const VbkFlagTextType fxAlphaCaps[] = {
    {0x00000001, "Blits can blend the edges of alpha-keyed surfaces.\n"},
    {0x00000002, "Blits can use alpha information in the pixel format.\n"},
    {0x00000004, "Blits can use inverted alpha information in the pixel format.\n"},
    {0x00000008, "Blits can use alpha surfaces.\n"},
    {0x00000010, "Blits can use inverted alpha surfaces.\n"},
    {0x00000020, "Overlays can blend the edges of alpha-keyed surfaces.\n"},
    {0x00000040, "Overlays can use alpha information in the pixel format.\n"},
    {0x00000080, "Overlays can use inverted alpha information in the pixel format.\n"},
    {0x00000100, "Overlays can use alpha surfaces.\n"},
    {0x00000200, "Overlays can use inverted alpha surfaces.\n"},
};

// Palette sizes are spread over the bits and do not rise with them: 0x1 is 16 colours, 0x4 is 256,
// 0x100 is 2 and 0x200 is 4. A value of 0x44 reports 256-colour palettes with all entries
// settable.
static const VbkFlagTextType paletteCaps[] = {
    {0x00000001, "Palettes of 16 colours are supported.\n"},
    {0x00000002, "Palette entries can be indexes into another palette.\n"},
    {0x00000004, "Palettes of 256 colours are supported.\n"},
    {0x00000008, "Palettes can be filled when they are created.\n"},
    {0x00000010, "The palette can be attached to the primary surface.\n"},
    {0x00000020, "The palette can be attached to the primary surface for the left eye.\n"},
    {0x00000040, "All 256 entries of the palette can be set.\n"},
    {0x00000080, "Palette changes can be synchronised with the vertical refresh.\n"},
    {0x00000100, "Palettes of 2 colours are supported.\n"},
    {0x00000200, "Palettes of 4 colours are supported.\n"},
};

// These rows contain their own indent, as the surface caps do, so a prefix with spaces would
// indent them twice.
static const VbkFlagTextType stereoVisionCaps[] = {
    {0x00000001, "  The stereo view is accomplished using Enigma encoding.\n"},
    {0x00000002, "  The stereo view is accomplished using high-frequency flickering.\n"},
    {0x00000004, "  The stereo view is accomplished using red and blue filters applied to the left and right eyes.\n"},
    {0x00000008, "  The stereo view is accomplished with split-screen technology.\n"},
};

// Handles any word laid out like the general caps, which is why ShowBltCaps can call it for each
// blit direction.
void vbkShowDDCapsFlags(u32 flags, VbkPrintType print)
{
    SHOW_FLAGS(flags, ddCapsFlags, "  ", print);
}

void vbkShowDDCaps2Flags(u32 flags, VbkPrintType print)
{
    SHOW_FLAGS(flags, ddCaps2Flags, "  ", print);
}

// Decodes the driver's overall colour key word as well as the separate word for each blit
// direction.
void vbkShowDDColourKeyCaps(u32 flags, VbkPrintType print)
{
    SHOW_FLAGS(flags, colourKeyCaps, "  ", print);
}

// Shared in the same way by the overall FX caps and those of each blit direction.
void vbkShowDDFXCaps(u32 flags, VbkPrintType print)
{
    SHOW_FLAGS(flags, fxCaps, "  ", print);
}

void vbkShowDDFXAlphaCaps(u32 flags, VbkPrintType print)
{
    SHOW_FLAGS(flags, fxAlphaCaps, "  ", print);
}

void vbkShowDDPaletteCaps(u32 flags, VbkPrintType print)
{
    SHOW_FLAGS(flags, paletteCaps, "  ", print);
}

// Links a depth flag to the number of bits it stands for, so that the number and not the mask is
// printed.
struct DepthLineType {
    u32 flag;
    int bits;
};
// Ordered from 1 bit upwards; ShowDepths relies on this when it skips the first row by starting at
// smallDepths + 1.
static const DepthLineType smallDepths[] = {{HDDBD_1, 1}, {HDDBD_2, 2}, {HDDBD_4, 4}, {HDDBD_8, 8}};
// Depth buffers have their own list because their sizes run from 8 to 32 bits, where alpha depths
// run from 1 to 8.
static const DepthLineType zDepths[] = {{HDDBD_8, 8}, {HDDBD_16, 16}, {HDDBD_24, 24}, {HDDBD_32, 32}};

// A depth line only for a mask that holds exactly one of the depths.
static void ShowDepth(const char* name, u32 mask, const DepthLineType* depths, int count, VbkPrintType print)
{
    for (int i = 0; i < count; i++)
        if (mask == depths[i].flag)
            print("%s is %d\n", name, depths[i].bits);
}

static void ShowDepths(const HostDDCapsType& caps, VbkPrintType print)
{
    // Starts at the second row and takes three, so the depths tried are 2, 4 and 8; a mask of
    // HDDBD_1 prints nothing here, unlike in the alpha lines below.
    ShowDepth("AlphaBltConstBitDepths", caps.alphaBltConstBitDepths, smallDepths + 1, 3, print);
    ShowDepth("AlphaBltPixelBitDepths", caps.alphaBltPixelBitDepths, smallDepths, 4, print);
    ShowDepth("AlphaBltSurfaceBitDepths", caps.alphaBltSurfaceBitDepths, smallDepths, 4, print);
    ShowDepth("AlphaOverlayConstBitDepths", caps.alphaOverlayConstBitDepths, smallDepths, 4, print);
    ShowDepth("AlphaOverlayPixelBitDepths", caps.alphaOverlayPixelBitDepths, smallDepths, 4, print);
    ShowDepth("AlphaOverlaySurfaceBitDepths", caps.alphaOverlaySurfaceBitDepths, smallDepths, 4, print);
    // Shows a depth only if the driver offers a single one, whereas ChooseZBufferDepth tests the
    // same mask bit by bit and can pick from several.
    ShowDepth("ZBufferBitDepths", caps.zBufferBitDepths, zDepths, 4, print);
}

// Prints these values unconditionally, zeros included, since no flags say which of them are valid.
// The casts give %d the int it expects, because a variadic call does not convert to suit the
// format.
static void ShowCounts(const HostDDCapsType& caps, VbkPrintType print)
{
    print("Total video memory is %d\n", (int)caps.videoMemoryTotal);
    print("Total free video memory is %d\n", (int)caps.videoMemoryFree);
    print("Maximum number of visible overlays is %d\n", (int)caps.maxVisibleOverlays);
    print("Current number of visible overlays is %d\n", (int)caps.currentVisibleOverlays);
    print("Number of fourCC codes is %d\n", (int)caps.fourCCCodes);
    print("Source rectangle alignment is %d\n", (int)caps.alignBoundarySource);
    print("Source rectangle byte size is %d\n", (int)caps.alignSizeSource);
    print("Destination rectangle alignment is %d\n", (int)caps.alignBoundaryDest);
    print("Destination rectangle byte size is %d\n", (int)caps.alignSizeDest);
    print("Stride alignment is %d\n", (int)caps.alignStride);
}

static void ShowStretchFactors(const HostDDCapsType& caps, VbkPrintType print)
{
    print("Minimum overlay stretch factor is %.3f\n", caps.minOverlayStretch * 0.001);
    print("Maximum overlay stretch factor is %.3f\n", caps.maxOverlayStretch * 0.001);
    print("Minimum live video stretch factor is %.3f\n", caps.minLiveVideoStretch * 0.001);
    print("Maximum live video stretch factor is %.3f\n", caps.maxLiveVideoStretch * 0.001);
    print("Minimum hardware codec stretch factor is %.3f\n", caps.minHwCodecStretch * 0.001);
    print("Maximum hardware codec stretch factor is %.3f\n", caps.maxHwCodecStretch * 0.001);
}

// Prints the three caps words of one blit direction, each under its own heading. The parameter way
// names the direction in all three headings, while colourKeyWord changes only the wording of the
// second one.
static void ShowBltCaps(const char* way, const char* colourKeyWord, u32 flags, u32 colourKeyFlags, u32 fxFlags,
                        VbkPrintType print)
{
    print("Driver-specific caps for %s blits :\n", way);
    vbkShowDDCapsFlags(flags, print);
    print("Driver color-key %s for %s blits :\n", colourKeyWord, way);
    vbkShowDDColourKeyCaps(colourKeyFlags, print);
    print("Driver FX caps for %s blits :\n", way);
    vbkShowDDFXCaps(fxFlags, print);
}

// Prints the whole report on a driver: flag words first, then depths, counts, surface caps and
// stretch factors, and last the three blit directions. It works on its own copy of the caps and
// queries nothing, so the caller must have filled them, as the create calls do with ddCaps. A
// heading is printed even when no bit below it is set.
void vbkShowDDCaps(HostDDCapsType caps, VbkPrintType print)
{
    print("General caps:\n");
    vbkShowDDCapsFlags(caps.caps, print);
    print("General caps #2:\n");
    vbkShowDDCaps2Flags(caps.caps2, print);
    print("ColourKey caps:\n");
    vbkShowDDColourKeyCaps(caps.colourKeyCaps, print);
    print("FX caps:\n");
    vbkShowDDFXCaps(caps.fxCaps, print);
    print("FX alpha caps:\n");
    vbkShowDDFXAlphaCaps(caps.fxAlphaCaps, print);
    print("Palette caps:\n");
    vbkShowDDPaletteCaps(caps.paletteCaps, print);
    print("StereoVision caps:\n");
    // Called through the table macro directly, as this word has no function of its own.
    SHOW_FLAGS(caps.stereoVisionCaps, stereoVisionCaps, "", print);
    ShowDepths(caps, print);
    ShowCounts(caps, print);
    print("General caps:\n");
    // Lists the kinds of surface the driver supports, in the same words that describe a single
    // surface, so a line such as the one for the Z buffer means here that such surfaces are
    // possible.
    vbkShowSurfaceCaps(caps.surfaceCaps, print);
    ShowStretchFactors(caps, print);
    // The caps, colour key and FX words passed together must belong to the same direction, because
    // ShowBltCaps prints them under one name and cannot tell them apart.
    ShowBltCaps("system-memory-to-display-memory", "caps", caps.sysToVideoCaps, caps.sysToVideoColourKeyCaps,
                caps.sysToVideoFXCaps, print);
    ShowBltCaps("display-memory-to-system-memory", "capabilities", caps.videoToSysCaps, caps.videoToSysColourKeyCaps,
                caps.videoToSysFXCaps, print);
    ShowBltCaps("system-memory-to-system-memory", "caps", caps.sysToSysCaps, caps.sysToSysColourKeyCaps,
                caps.sysToSysFXCaps, print);
}
