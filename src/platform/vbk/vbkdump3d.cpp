// Dumps of 3D device descriptions and their capabilities.
#include "platform/vbk/vbkdump.h"

#include <cstdio>

// Turns the capability words and enumerated values of Direct3D into text lines, sent through the
// caller's print callback. vbkShowD3DDeviceDesc is the widest entry: it tests the bits of
// desc.flags and hands line and triangle capabilities to vbkShowD3DPrimCaps, which prints a
// heading and then the matching table lines for each capability word. The tables pair a bit with a
// finished sentence, and vbkShowFlags walks them. The two name functions at the end take single
// values counted from 1, not bits. Nothing here keeps state between calls.
#define SHOW_FLAGS(value, table, prefix, print) vbkShowFlags(value, table, (int)ARRAY_COUNT(table), prefix, print)

// The output follows this order and not the bit values, so the execute buffer lines come out
// before the vertex and sorting lines. The sentences carry their own two-space indent because this
// table is printed with an empty prefix.
static const VbkFlagTextType deviceCaps[] = {
    {0x00000010, "  Device can use execute buffers from system memory.\n"},
    {0x00000020, "  Device can use execute buffers from video memory.\n"},
    {0x00000001, "  Device accepts floating point for post-transform vertex data.\n"},
    {0x00000002, "  Device needs data sorted for increasing Z.\n"},
    {0x00000004, "  Device needs data sorted for decreasing Z.\n"},
    {0x00000008, "  Device needs data sorted exactly.\n"},
    {0x00000100, "  Device can texture from system memory.\n"},
    {0x00000200, "  Device can texture from device memory.\n"},
    {0x00000040, "  Device can use TL buffers from system memory.\n"},
    {0x00000080, "  Device can use TL buffers from video memory.\n"},
};

// Four spaces are built into these sentences, which puts them one level below the "Light types
// supported" line that ShowLighting prints.
static const VbkFlagTextType lightTypes[] = {
    {0x00000004, "    Directional lights\n"},
    {0x00000008, "    Parallel point lights\n"},
    {0x00000001, "    Point lights\n"},
    {0x00000002, "    Spot lights\n"},
};

// From here on the table sentences start without spaces, since ShowIndented puts the indent in
// front of them.
static const VbkFlagTextType miscCaps[] = {
    {0x01, "Per-pixel masking with the plane mask is supported.\n"},
    {0x02, "Z-buffer writes can be switched off.\n"},
    {0x04, "Line patterns can be repeated.\n"},
    {0x08, "The device conforms to the reference rasteriser.\n"},
    {0x10, "Triangles can be drawn without culling.\n"},
    {0x20, "Clockwise triangles can be culled.\n"},
    {0x40, "Counter-clockwise triangles can be culled.\n"},
};

static const VbkFlagTextType rasterCaps[] = {
    {0x00000001, "Colours can be dithered.\n"},
    {0x00000002, "Binary raster operations are supported.\n"},
    {0x00000004, "Exclusive-or raster operations are supported.\n"},
    {0x00000008, "Pattern raster operations are supported.\n"},
    {0x00000010, "Z tests are supported.\n"},
    {0x00000020, "Sub-pixel accuracy is used.\n"},
    {0x00000040, "Sub-pixel accuracy is used across lines.\n"},
    {0x00000080, "Fog can be computed per vertex.\n"},
    {0x00000100, "Fog can be looked up in a table.\n"},
    {0x00000200, "Stippling is supported.\n"},
    {0x00000400, "Anti-aliasing needs the data sorted.\n"},
    {0x00000800, "Anti-aliasing works on unsorted data.\n"},
    {0x00001000, "Edges can be anti-aliased.\n"},
    {0x00002000, "The mip-map level can be biased.\n"},
    {0x00004000, "Z values can be biased.\n"},
    {0x00008000, "Hidden surfaces can be removed without a Z buffer.\n"},
    {0x00010000, "Fog can follow the range from the eye.\n"},
    {0x00020000, "Anisotropic filtering is supported.\n"},
};

// Serves both the Z and the alpha comparison word, so the sentences don't say what is compared.
// Bit n stands for the comparison value n + 1 of compareNames: 0x08 is bit 3, hence value 4,
// D3DCMP_LESSEQUAL.
static const VbkFlagTextType compareCaps[] = {
    {0x01, "The comparison never passes.\n"},
    {0x02, "The comparison passes when less.\n"},
    {0x04, "The comparison passes when equal.\n"},
    {0x08, "The comparison passes when less or equal.\n"},
    {0x10, "The comparison passes when greater.\n"},
    {0x20, "The comparison passes when not equal.\n"},
    {0x40, "The comparison passes when greater or equal.\n"},
    {0x80, "The comparison always passes.\n"},
};

// Bits follow the order of blendNames in the same way: 0x0010 is bit 4, hence value 5,
// D3DBLEND_SRCALPHA. The same table describes source and destination factors.
static const VbkFlagTextType blendCaps[] = {
    {0x0001, "Blend factor zero.\n"},
    {0x0002, "Blend factor one.\n"},
    {0x0004, "Blend factor of the source colour.\n"},
    {0x0008, "Blend factor of the inverted source colour.\n"},
    {0x0010, "Blend factor of the source alpha.\n"},
    {0x0020, "Blend factor of the inverted source alpha.\n"},
    {0x0040, "Blend factor of the destination alpha.\n"},
    {0x0080, "Blend factor of the inverted destination alpha.\n"},
    {0x0100, "Blend factor of the destination colour.\n"},
    {0x0200, "Blend factor of the inverted destination colour.\n"},
    {0x0400, "Blend factor of the saturated source alpha.\n"},
    {0x0800, "Source alpha for the source and its inverse for the destination.\n"},
    {0x1000, "Inverted source alpha for the source and source alpha for the destination.\n"},
};

static const VbkFlagTextType shadeCaps[] = {
    {0x00000001, "Flat shading of mono colour.\n"},
    {0x00000002, "Flat shading of RGB colour.\n"},
    {0x00000004, "Gouraud shading of mono colour.\n"},
    {0x00000008, "Gouraud shading of RGB colour.\n"},
    {0x00000010, "Phong shading of mono colour.\n"},
    {0x00000020, "Phong shading of RGB colour.\n"},
    {0x00000040, "Flat shading of mono specular highlights.\n"},
    {0x00000080, "Flat shading of RGB specular highlights.\n"},
    {0x00000100, "Gouraud shading of mono specular highlights.\n"},
    {0x00000200, "Gouraud shading of RGB specular highlights.\n"},
    {0x00000400, "Phong shading of mono specular highlights.\n"},
    {0x00000800, "Phong shading of RGB specular highlights.\n"},
    {0x00001000, "Flat shading of blended alpha.\n"},
    {0x00002000, "Flat shading of stippled alpha.\n"},
    {0x00004000, "Gouraud shading of blended alpha.\n"},
    {0x00008000, "Gouraud shading of stippled alpha.\n"},
    {0x00010000, "Phong shading of blended alpha.\n"},
    {0x00020000, "Phong shading of stippled alpha.\n"},
    {0x00040000, "Flat fog.\n"},
    {0x00080000, "Gouraud fog.\n"},
    {0x00100000, "Phong fog.\n"},
};

static const VbkFlagTextType textureCaps[] = {
    {0x01, "Textures are corrected for perspective.\n"}, {0x02, "Texture sides must be powers of two.\n"},
    {0x04, "Alpha in texture pixels is supported.\n"},   {0x08, "Transparent texture pixels are supported.\n"},
    {0x10, "Texture borders are supported.\n"},          {0x20, "Textures must be square.\n"},
};

static const VbkFlagTextType filterCaps[] = {
    {0x01, "Nearest-pixel filtering.\n"},
    {0x02, "Linear filtering.\n"},
    {0x04, "Nearest mip-map level, nearest pixel.\n"},
    {0x08, "Nearest mip-map level, linear filtering.\n"},
    {0x10, "Linear between mip-map levels, nearest pixel.\n"},
    {0x20, "Linear between mip-map levels, linear filtering.\n"},
};

static const VbkFlagTextType textureBlendCaps[] = {
    {0x01, "Decal texture blending.\n"},
    {0x02, "Modulated texture blending.\n"},
    {0x04, "Decal texture blending with alpha.\n"},
    {0x08, "Modulated texture blending with alpha.\n"},
    {0x10, "Decal texture blending with a mask.\n"},
    {0x20, "Modulated texture blending with a mask.\n"},
    {0x40, "Copied texture blending.\n"},
    {0x80, "Added texture blending.\n"},
};

static const VbkFlagTextType addressCaps[] = {
    {0x01, "Texture addresses can wrap.\n"},
    {0x02, "Texture addresses can mirror.\n"},
    {0x04, "Texture addresses can be clamped.\n"},
    {0x08, "Texture addresses can use a border colour.\n"},
    {0x10, "Texture addresses can be set apart for u and v.\n"},
};

// Each set flag's sentence after the indent written twice.
static void ShowIndented(u32 flags, const VbkFlagTextType* table, int count, const char* indent, VbkPrintType print)
{
    // The indent is doubled so that the sentences sit one level below their heading: an indent of
    // two spaces gives four. snprintf cuts the result at 63 characters, so a longer indent is
    // shortened and can't overrun the buffer.
    char doubled[64];
    std::snprintf(doubled, sizeof(doubled), "%s%s", indent, indent);
    vbkShowFlags(flags, table, count, doubled, print);
}

// The heading is used as the format string and receives the indent as its argument, so it must
// hold exactly one %s and no other conversion.
static void ShowSection(const char* heading, const char* indent, u32 flags, const VbkFlagTextType* table, int count,
                        VbkPrintType print)
{
    print(heading, indent);
    ShowIndented(flags, table, count, indent, print);
}

// Picks up indent and print from the function it is used in, so both names must exist there. The
// table must be the array itself, because a pointer has no element count to take.
#define SECTION(heading, flags, table) ShowSection(heading, indent, flags, table, (int)ARRAY_COUNT(table), print)

// Prints no heading, so that the caller can put its own above the lines, as vbkShowD3DPrimCaps
// does for source and for destination factors.
void vbkShowD3DBlendCaps(u32 caps, const char* indent, VbkPrintType print)
{
    ShowIndented(caps, blendCaps, (int)ARRAY_COUNT(blendCaps), indent, print);
}

// The indent belongs to the headings, and the sentences below them get it twice. A word with none
// of its table's bits set still prints its heading, with nothing under it.
void vbkShowD3DPrimCaps(HostD3DPrimCapsType caps, const char* indent, VbkPrintType print)
{
    SECTION("%sMisc caps:\n", caps.miscCaps, miscCaps);
    SECTION("%sRaster caps:\n", caps.rasterCaps, rasterCaps);
    SECTION("%sZ-comparison caps:\n", caps.zCmpCaps, compareCaps);
    // The blending words don't go through SECTION: their lines come from the public
    // vbkShowD3DBlendCaps, so the heading has to be printed first by hand.
    print("%sSource blending caps:\n", indent);
    vbkShowD3DBlendCaps(caps.srcBlendCaps, indent, print);
    print("%sDestination blending caps:\n", indent);
    vbkShowD3DBlendCaps(caps.destBlendCaps, indent, print);
    SECTION("%sAlpha-comparison caps:\n", caps.alphaCmpCaps, compareCaps);
    SECTION("%sShade caps:\n", caps.shadeCaps, shadeCaps);
    SECTION("%sTexture caps:\n", caps.textureCaps, textureCaps);
    SECTION("%sTexture filter caps:\n", caps.textureFilterCaps, filterCaps);
    SECTION("%sTexture blend caps:\n", caps.textureBlendCaps, textureBlendCaps);
    SECTION("%sTexture address caps:\n", caps.textureAddressCaps, addressCaps);
    print("%sMaximum stipple width is %d\n", indent, (int)caps.stippleWidth);
    print("%sMaximum stipple height is %d\n", indent, (int)caps.stippleHeight);
}

// Pairs each depth flag with the number of bits to print, since the flag value itself is not the
// depth.
static const struct {
    u32 flag;
    int bits;
} depthFlags[] = {{HDDBD_8, 8}, {HDDBD_16, 16}, {HDDBD_24, 24}, {HDDBD_32, 32}};

// The format must hold one %d, which receives the depth in bits.
static void ShowDepthLine(const char* format, u32 mask, VbkPrintType print)
{
    // The whole mask is compared, not tested bit by bit, so a mask that equals none of the four
    // flags prints no line at all.
    for (const auto& depth : depthFlags)
        if (mask == depth.flag)
            print(format, depth.bits);
}

static void ShowLighting(const HostD3DLightingCapsType& lighting, VbkPrintType print)
{
    print("Lighting caps:\n");
    print("  Light types supported:\n");
    SHOW_FLAGS(lighting.caps, lightTypes, "", print);
    // Only the value 2 is reported as monochromatic; any other value, zero included, is shown as
    // RGB.
    print(lighting.lightingModel == 2 ? "  Monochromatic lighting model\n" : "  RGB lighting model\n");
    print("  Total lights supported : %d\n", (int)lighting.numLights);
}

// Each field is read only when its bit in desc.flags is set, so a part that the description
// doesn't mark as filled in leaves no line instead of a misleading zero.
void vbkShowD3DDeviceDesc(HostD3DDeviceDescType desc, VbkPrintType print)
{
    if (desc.flags & HD3DDD_COLORMODEL) {
        print("Colour model:\n");
        // Any value other than HD3DCOLOR_MONO is printed as RGB.
        print(desc.colourModel == HD3DCOLOR_MONO ? "  MONO\n" : "  RGB\n");
    }
    if (desc.flags & HD3DDD_DEVCAPS) {
        print("Device caps:\n");
        SHOW_FLAGS(desc.devCaps, deviceCaps, "", print);
    }
    if (desc.flags & HD3DDD_BCLIPPING) {
        print("Clipping caps:\n");
        print(desc.clipping ? "  Device can perform 3D clipping.\n" : "  Device cannot perform 3D clipping.\n");
    }
    if (desc.flags & HD3DDD_LIGHTINGCAPS)
        ShowLighting(desc.lightingCaps, print);
    if (desc.flags & HD3DDD_LINECAPS) {
        print("Line drawing support:\n");
        // Two spaces put the section headings below "Line drawing support" and, once doubled, the
        // sentences at four.
        vbkShowD3DPrimCaps(desc.lineCaps, "  ", print);
    }
    if (desc.flags & HD3DDD_TRICAPS) {
        print("Triangle drawing support:\n");
        vbkShowD3DPrimCaps(desc.triCaps, "  ", print);
    }
    if (desc.flags & HD3DDD_DEVICERENDERBITDEPTH)
        ShowDepthLine("Render bit depth is %d\n", desc.renderBitDepth, print);
    if (desc.flags & HD3DDD_DEVICEZBUFFERBITDEPTH)
        ShowDepthLine("Z buffer bit depth is %d\n", desc.zBufferBitDepth, print);
    if (desc.flags & HD3DDD_MAXBUFFERSIZE)
        print("Max buffer size is %d\n", (int)desc.maxBufferSize);
    if (desc.flags & HD3DDD_MAXVERTEXCOUNT)
        print("Max vertex count %d\n", (int)desc.maxVertexCount);
}

// The position is the enumerated value less one, so inserting or moving a name shifts the meaning
// of those after it.
static const char* const blendNames[] = {
    "D3DBLEND_ZERO",
    "D3DBLEND_ONE",
    "D3DBLEND_SRCCOLOR",
    "D3DBLEND_INVSRCCOLOR",
    "D3DBLEND_SRCALPHA",
    "D3DBLEND_INVSRCALPHA",
    "D3DBLEND_DESTALPHA",
    "D3DBLEND_INVDESTALPHA",
    "D3DBLEND_DESTCOLOR",
    "D3DBLEND_INVDESTCOLOR",
    "D3DBLEND_SRCALPHASAT",
    "D3DBLEND_BOTHSRCALPHA",
    "D3DBLEND_BOTHINVSRCALPHA",
};

// Also indexed by value less one, in the bit order of compareCaps.
static const char* const compareNames[] = {
    "D3DCMP_NEVER",   "D3DCMP_LESS",     "D3DCMP_EQUAL",        "D3DCMP_LESSEQUAL",
    "D3DCMP_GREATER", "D3DCMP_NOTEQUAL", "D3DCMP_GREATEREQUAL", "D3DCMP_ALWAYS",
};

// Writes the bare name without a line end, so that it can stand in the middle of a line; the
// caller ends the line.
void vbkShowD3DBlendName(u32 value, VbkPrintType print)
{
    // The lower bound has to be tested because value is unsigned: 0 less 1 would wrap to a huge
    // index. Value 5 reads blendNames[4], D3DBLEND_SRCALPHA, while 0 and 14 print nothing.
    if (value >= 1 && value <= ARRAY_COUNT(blendNames))
        print("%s", blendNames[value - 1]);
}

// Follows the same contract as vbkShowD3DBlendName: no line end, and nothing at all for a value
// outside 1 to 8.
void vbkShowD3DCmpName(u32 value, VbkPrintType print)
{
    if (value >= 1 && value <= ARRAY_COUNT(compareNames))
        print("%s", compareNames[value - 1]);
}
