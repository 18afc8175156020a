/*
 * Feeds descriptions and hand-built execute buffers to the dump routines and compares the text
 * they print. Each routine takes the print function as an argument; passing vbkPrintf sends the
 * text to the capture, and Shown() returns it and empties the capture for the next check.
 * ExecuteBufferBuilder gathers raw bytes and Make turns them into a host buffer, which lets a test
 * state counts and lengths that do not agree with the contents.
 */
#include "host/device3d.h"
#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkdump.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct DumpTest : ::testing::Test {
    DebugCapture capture;
    // Clearing here is what lets a test compare whole texts several times in a row: each call
    // returns only what was printed since the last one.
    std::string Shown()
    {
        std::string text = capture.Joined();
        capture.reports.clear();
        return text;
    }
};

TEST_F(DumpTest, ADescriptionPrintsOnlyTheFieldsItsFlagsMark)
{
    HostSurfaceDescType desc = {};
    desc.flags = HDDSD_CAPS;
    // The width is set without its flag, so it must not be printed until HDDSD_WIDTH is added
    // below.
    desc.width = 99;
    desc.caps = HDDSCAPS_TEXTURE | HDDSCAPS_3DDEVICE | HDDSCAPS_SYSTEMMEMORY;
    vbkShowSurfaceDesc(&desc, vbkPrintf);
    // Lines come in the routine's own order, not in the order in which the flags were written.
    EXPECT_EQ(Shown(), "Caps:\n  This surface memory is allocated in system memory.\n"
                       "  This surface can be used as a 3D texture.\n");
    desc.flags = HDDSD_WIDTH | HDDSD_REFRESHRATE | HDDSD_PIXELFORMAT;
    desc.refreshRate = 60;
    desc.pixelFormat.flags = HDDPF_RGB;
    desc.pixelFormat.rgbBitCount = 16;
    desc.pixelFormat.rBitMask = 0xF800;
    desc.pixelFormat.gBitMask = 0x07E0;
    desc.pixelFormat.bBitMask = 0x001F;
    vbkShowSurfaceDesc(&desc, vbkPrintf);
    EXPECT_EQ(Shown(), "Width 99\nRefreshRate 60\nPixelFormat:\n    RGB data: dwRGBBitCount 16, dwRBitMask 0xf800, "
                       "dwGBitMask 0x7e0, dwBBitMask 0x1f, dwRGBAlphaBitMask 0x0\n");
    HostPixelFormatType indexed = {32, HDDPF_PALETTEINDEXED8 | HDDPF_PALETTEINDEXED4, 0, 8, 0, 0, 0, 0};
    vbkShowPixelFormat(indexed, vbkPrintf);
    EXPECT_EQ(Shown(), "    DDPF_PALETTEINDEXED4\n    DDPF_PALETTEINDEXED8\n");
}

TEST_F(DumpTest, DriverCapsPrintTheirSectionsAndOnlySingleDepths)
{
    HostDDCapsType caps = {};
    caps.caps = HDDCAPS_3D;
    // Depth fields are bit masks, and a line is printed only when a single depth is marked. Two
    // bits give no line; with HDDBD_24 alone the line appears.
    caps.zBufferBitDepths = HDDBD_16 | HDDBD_24;
    caps.alphaBltConstBitDepths = HDDBD_4;
    caps.videoMemoryTotal = 4096;
    // The stretch factor is stored in thousandths, so 1500 is shown as 1.500.
    caps.minOverlayStretch = 1500;
    vbkShowDDCaps(caps, vbkPrintf);
    std::string shown = Shown();
    // A section's heading is printed even when nothing in it applies, as with the second group of
    // general caps here.
    EXPECT_EQ(shown.find("General caps:\n  Hardware 3D acceleration detected\nGeneral caps #2:\nColourKey caps:\n"), 0u)
        << shown;
    EXPECT_EQ(shown.find("ZBufferBitDepths is"), std::string::npos);
    EXPECT_NE(shown.find("AlphaBltConstBitDepths is 4\n"), std::string::npos);
    EXPECT_NE(shown.find("Total video memory is 4096\n"), std::string::npos);
    EXPECT_NE(shown.find("Minimum overlay stretch factor is 1.500\n"), std::string::npos);
    EXPECT_NE(shown.find("Driver color-key capabilities for display-memory-to-system-memory blits :\n"),
              std::string::npos);
    caps.zBufferBitDepths = HDDBD_24;
    vbkShowDDCaps(caps, vbkPrintf);
    EXPECT_NE(Shown().find("ZBufferBitDepths is 24\n"), std::string::npos);
}

TEST_F(DumpTest, TheHostDeviceDescriptionAndNames)
{
    HostD3DDeviceDescType desc = {};
    HostGetDevice3DDesc(&desc);
    vbkShowD3DDeviceDesc(desc, vbkPrintf);
    std::string shown = Shown();
    EXPECT_EQ(shown.find("Colour model:\n  RGB\nDevice caps:\n  Device can use execute buffers from system memory.\n"),
              0u)
        << shown;
    EXPECT_NE(shown.find("Triangle drawing support:\n  Misc caps:\n"), std::string::npos);
    EXPECT_NE(shown.find("  Source blending caps:\n    Blend factor zero.\n"), std::string::npos);
    EXPECT_NE(shown.find("Render bit depth is 16\nZ buffer bit depth is 16\n"), std::string::npos);
    EXPECT_NE(shown.find("Max vertex count 65535\n"), std::string::npos);
    desc.renderBitDepth = HDDBD_16 | HDDBD_24;
    vbkShowD3DDeviceDesc(desc, vbkPrintf);
    EXPECT_EQ(Shown().find("Render bit depth"), std::string::npos);

    // Values outside the known names print nothing: 9 here, and 0 and 14 among the blend factors.
    // The names carry no separator, so they run together.
    for (u32 value : {1u, 2u, 4u, 8u, 9u})
        vbkShowD3DCmpName(value, vbkPrintf);
    EXPECT_EQ(Shown(), "D3DCMP_NEVERD3DCMP_LESSD3DCMP_LESSEQUALD3DCMP_ALWAYS");
    for (u32 value : {0u, 1u, 13u, 14u})
        vbkShowD3DBlendName(value, vbkPrintf);
    EXPECT_EQ(Shown(), "D3DBLEND_ZEROD3DBLEND_BOTHINVSRCALPHA");
}

// An execute buffer built byte by byte.
struct ExecuteBufferBuilder {
    std::vector<u8> bytes;
    // Low byte first, so 0x00332211 is stored as 11 22 33 00.
    void Word(u32 value)
    {
        for (int i = 0; i < 4; i++)
            bytes.push_back((u8)(value >> (8 * i)));
    }
    void Half(u32 value)
    {
        bytes.push_back((u8)value);
        bytes.push_back((u8)(value >> 8));
    }
    void Float(float value)
    {
        u32 word;
        // Copies the bit pattern rather than converting the value: 2.0 becomes 0x40000000, not 2.
        std::memcpy(&word, &value, 4);
        Word(word);
    }
    // Writes the four-byte head of an instruction. The size is that of one record and the count
    // says how many follow, so a reader steps over size * count bytes.
    void Op(u8 opcode, u8 size, u16 count)
    {
        bytes.push_back(opcode);
        bytes.push_back(size);
        Half(count);
    }
    // Copies the bytes into a new buffer with the execute data given.
    HostExecuteBufferType* Make(u32 vertexCount, u32 instructionOffset, u32 instructionLength) const
    {
        // The caller must release the buffer with HostReleaseExecuteBuffer. The lock ends before
        // the execute data is set, and the vertices are taken to start at offset 0.
        HostExecuteBufferType* buffer = HostCreateExecuteBuffer((u32)bytes.size());
        HostExecuteBufferDescType desc = {};
        HostLockExecuteBuffer(buffer, &desc);
        std::memcpy(desc.data, bytes.data(), bytes.size());
        HostUnlockExecuteBuffer(buffer);
        HostExecuteDataType data = {48, 0, vertexCount, instructionOffset, instructionLength, 0};
        HostSetExecuteData(buffer, &data);
        return buffer;
    }
};

TEST_F(DumpTest, AnExecuteBufferShowsItsVerticesAndInstructions)
{
    // The first vertex is eight floats in a row, so its colour fields hold float bits. 4.0 is
    // 0x40800000, whose bytes from the lowest are 0, 0, 128, and that is the colour printed. The
    // fourth field is not shown.
    ExecuteBufferBuilder eb;
    for (int i = 0; i < 8; i++)
        eb.Float((float)i);
    eb.Float(1.5f);
    eb.Float(2.0f);
    eb.Float(3.0f);
    eb.Word(0);
    eb.Word(0x00332211);
    eb.Word(0x00060504);
    eb.Float(0.25f);
    eb.Float(0.75f);
    // Two vertices of 32 bytes put the first instruction at offset 64.
    u32 instructions = (u32)eb.bytes.size();
    eb.Op(3, 8, 1);
    // A triangle record has three vertex numbers and a fourth half word, which is not printed.
    eb.Half(0), eb.Half(1), eb.Half(2), eb.Half(0);
    eb.Op(8, 8, 3);
    eb.Word(8), eb.Word(3);
    // The line pattern packs two halves: the low one is the repeat count 2 and the high one the
    // pattern 5. State 99 has no name, so its line shows just the number.
    eb.Word(10), eb.Word(0x00050002);
    eb.Word(99), eb.Word(1);
    eb.Op(9, 16, 1);
    // Bit 1 gives both the OPMASK and the TRANSFORM line, and bit 8 gives UPDATEEXTENTS. The
    // halves are the source and destination starts, followed by the vertex count.
    eb.Word(1 | 8), eb.Half(0), eb.Half(2), eb.Word(2), eb.Word(0);
    eb.Op(7, 8, 1);
    eb.Word(4), eb.Word(3);
    eb.Op(11, 0, 0);
    eb.Op(1, 4, 1); // after the end: never shown
    // The length covers all instructions, including the one after the exit: 12 + 28 + 20 + 12 + 4
    // + 4 = 80.
    HostExecuteBufferType* buffer = eb.Make(2, instructions, (u32)eb.bytes.size() - instructions);
    ShowEB(buffer, vbkPrintf, VERTEX_LIT);
    EXPECT_EQ(Shown(), "2 vertices found:\n"
                       "#0 pos(0.00, 1.00, 2.00) colour(0,0,128), specular(0,0,160), uv(6.00, 7.00)\n"
                       "#1 pos(1.50, 2.00, 3.00) colour(17,34,51), specular(4,5,6), uv(0.25, 0.75)\n"
                       "Instruction length is 80:\n"
                       "D3DOP_TRIANGLE:\n1 triangles defined\n    #0: vs(0, 1, 2)\n\n"
                       "D3DOP_STATERENDER:\n3 states defined\n"
                       "    #0: D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID\n"
                       "    #1: D3DRENDERSTATE_LINEPATTERN, repeat 2, linepattern 0x5\n"
                       "    #2: \n\n"
                       "D3DOP_PROCESSVERTICES:\n1 processes defined\n    #0:\n"
                       "    D3DPROCESSVERTICES_OPMASK\n    D3DPROCESSVERTICES_TRANSFORM\n"
                       "    D3DPROCESSVERTICES_UPDATEEXTENTS\n"
                       "    First vertex in source = 0\n    First local vertex = 2\n    #Vertices = 2\n\n"
                       "D3DOP_STATELIGHT:\n1 states defined\n    #0: D3DLIGHTSTATE_FOGMODE, mode D3DFOG_LINEAR\n\n"
                       "D3DOP_EXIT:\n\n");
    HostReleaseExecuteBuffer(buffer);
}

TEST_F(DumpTest, AnExecuteBufferOfOnlyExitAndOneThatLies)
{
    ExecuteBufferBuilder eb;
    eb.Op(11, 0, 0);
    HostExecuteBufferType* buffer = eb.Make(0, 0, 4);
    ShowEB(buffer, vbkPrintf, VERTEX_UNLIT);
    EXPECT_EQ(Shown(), "0 vertices found:\nInstruction length is 4:\nD3DOP_EXIT:\n\n");
    HostReleaseExecuteBuffer(buffer);

    // Counts far beyond the buffer: nothing is read outside it.
    ExecuteBufferBuilder liar;
    // The buffer is only 16 bytes long. That is too short for even one 32-byte vertex, so none is
    // listed. After the first triangle only 4 bytes remain, less than a record of 8, so the walk
    // ends there. The length 0xFFFFFFF0 is printed as a signed number, -16.
    liar.Op(3, 8, 60000);
    liar.Half(1), liar.Half(2), liar.Half(3), liar.Half(0);
    liar.Op(200, 255, 65535);
    buffer = liar.Make(1000, 0, 0xFFFFFFF0u);
    ShowEB(buffer, vbkPrintf, VERTEX_TRANSFORMED);
    EXPECT_EQ(Shown(), "1000 vertices found:\nInstruction length is -16:\n"
                       "D3DOP_TRIANGLE:\n60000 triangles defined\n    #0: vs(1, 2, 3)\n\n");
    HostExecuteBufferDescType desc = {};
    // Execute data cannot be read while the buffer is locked, so ShowEB reports the failure before
    // it prints anything else.
    HostLockExecuteBuffer(buffer, &desc);
    capture.reports.clear();
    ShowEB(buffer, vbkPrintf, VERTEX_LIT);
    EXPECT_EQ(Shown().find("ShowEB: GetExecuteData failed '"), 0u);
    HostReleaseExecuteBuffer(buffer);
}

} // namespace
