/*
 * Writes the demo effect animations into a temporary root, loads them with InitAnimFX and compares
 * the textures with the frames and palettes they were made from. A second test spoils one file and
 * checks that only its entry stays empty while loading goes on.
 */
#include "weapons/weapons_fixture.h"

#include "mkdata/effectfiles.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/raster/pelvane.h"
#include "render/textures.h"
#include "weapons/weaponfx.h"

#include <gtest/gtest.h>

namespace {

struct EffectFilesTest : WeaponsTest {
    i32 savedBpp = 0;
    void SetUp() override
    {
        WeaponsTest::SetUp();
        savedBpp = screenBpp;
        // The expected colours are 565 words, so the display is set to 16 bits without the 555
        // layout before anything loads.
        screenBpp = 16;
        rgb555 = 0;
    }
    void TearDown() override
    {
        qmtFreeLoadedTextures();
        screenBpp = savedBpp;
        WeaponsTest::TearDown();
    }
};

// Keeps the top 5, 6 and 5 bits of a palette entry's three bytes: 255, 0, 255 becomes 0xF81F.
u16 Colour565(const std::vector<u8>& palette, u8 index)
{
    u32 r = palette[index * 3], g = palette[index * 3 + 1], b = palette[index * 3 + 2];
    return (u16)(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

// The demo root's effect animations read back through the FLIC reader
// frame for frame, each texel the colour it was written with.
TEST_F(EffectFilesTest, TheEffectAnimationsLoadWithEveryFrameAsWritten)
{
    ASSERT_EQ(WriteDemoEffects(root.path), 1);
    // The log may already hold such messages, so the count is taken before loading and compared
    // afterwards.
    i32 missing = CountLogged("InitAnimFX: Could not load animfx");
    ASSERT_EQ(InitAnimFX(), 1);
    for (i32 effect = 0; effect < ANIM_FX_EFFECTS; effect++) {
        const AnimFXAnimType& anim = animFXAnims[effect];
        ASSERT_NE(anim.texture, nullptr) << animFXNames[effect];
        std::vector<FlicBytes> frames = DemoEffectFrames(effect);
        std::vector<u8> palette = DemoEffectPalette(effect);
        EXPECT_EQ(anim.frameCount, (u8)frames.size()) << animFXNames[effect];
        EXPECT_EQ(anim.frameTicks, effect == 1 || effect == 3 || effect == 7 ? 2 : 1) << effect;
        EXPECT_EQ(anim.width, 128);
        for (size_t k = 0; k < frames.size(); k++) {
            const u16* texels = (const u16*)anim.texture[k].texels;
            // Frames are 32 texels wide and an offset is row * 32 + column: both end corners and
            // two points inside.
            for (i32 at : {0, 16 * 32 + 16, 20 * 32 + 9, 31 * 32 + 31})
                ASSERT_EQ(texels[at], Colour565(palette, frames[k][at])) << effect << " frame " << k << " at " << at;
        }
    }
    // The texel's two bytes are joined low byte first.
    EXPECT_EQ(animFXAnims[0].texture[0].texels[0] | animFXAnims[0].texture[0].texels[1] << 8, 0xF81F)
        << "the corners are the transparent key";
    EXPECT_EQ(CountLogged("InitAnimFX: Could not load animfx"), missing);
}

TEST_F(EffectFilesTest, AMissingAnimationIsLoggedAndLeftWithoutFrames)
{
    ASSERT_EQ(WriteDemoEffects(root.path), 1);
    // Replaces a good file after the set is written, so the loader finds it but cannot read it as
    // a FLIC.
    root.Write("textures/fx/mghit.flc", "not a flic");
    ASSERT_EQ(InitAnimFX(), 1);
    EXPECT_TRUE(Logged("InitAnimFX: Could not load animfx 'mghit.flc'\n"));
    EXPECT_EQ(animFXAnims[4].texture, nullptr);
    EXPECT_EQ(animFXAnims[4].frameCount, 0);
    EXPECT_NE(animFXAnims[5].texture, nullptr);
}

} // namespace
