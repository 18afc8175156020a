// Which SDL renderer presents the display: a GL that draws on the processor
// gives way to SDL's software renderer, a real GPU keeps its accelerated one,
// and a render driver the player named is kept whatever the GL.
#include "host/present.h"

#include <gtest/gtest.h>

namespace {

TEST(PresentTest, SoftwareGLGivesWayToTheSoftwareRendererUnlessADriverIsNamed)
{
    enum : int { ACCELERATED = HOST_RENDERER_ACCELERATED, SOFTWARE = HOST_RENDERER_SOFTWARE };
    struct Case {
        const char* named;
        int accelerated;
        const char* glRenderer;
        int choice;
    } cases[] = {
        {nullptr, 1, "llvmpipe (LLVM 15.0.6, 256 bits)", SOFTWARE},
        {nullptr, 1, "softpipe", SOFTWARE},
        {nullptr, 1, "Software Rasterizer", SOFTWARE},
        {nullptr, 1, "Mesa DRI swrast", SOFTWARE},
        {nullptr, 1, "zink (LLVMPIPE (LLVM 15.0.6, 256 bits))", SOFTWARE},
        {"", 1, "llvmpipe (LLVM 15.0.6, 256 bits)", SOFTWARE},
        // Real GPUs, one of them built with LLVM.
        {nullptr, 1, "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", ACCELERATED},
        {nullptr, 1, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", ACCELERATED},
        {nullptr, 1, "NVIDIA GeForce GTX 1080/PCIe/SSE2", ACCELERATED},
        // Not a GL renderer, or its name unread: SDL's choice stands.
        {nullptr, 1, nullptr, ACCELERATED},
        {nullptr, 1, "", ACCELERATED},
        // SDL found nothing accelerated.
        {nullptr, 0, nullptr, SOFTWARE},
        // A driver the player named is kept.
        {"opengl", 1, "llvmpipe (LLVM 15.0.6, 256 bits)", ACCELERATED},
        {"opengles2", 1, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", ACCELERATED},
        {"software", 0, nullptr, SOFTWARE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostChooseRenderer(c.named, c.accelerated, c.glRenderer), c.choice)
            << (c.named ? c.named : "(none)") << " / " << (c.glRenderer ? c.glRenderer : "(none)");
}

} // namespace
