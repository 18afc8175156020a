// The briefing script reader: any text, into fresh rings, with captions and
// labels from a small fixed game text, a caption font of varied widths and
// a briefing library of one sample.
#include "frontend/briefeffects.h"
#include "frontend/bricons.h"
#include "frontend/briefscript.h"
#include "fuzz_input_file.h"
#include "fuzz_setup.h"
#include "session/campaign.h"
#include "session/players.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "world/sounds.h"

#include <cstdint>
#include <vector>

// Startup builds once what the inputs share: the memory pool, the texts, the font and the sample
// name. The static objects outlive every call, so the pointers set to them stay good. Each input
// then makes the effects and icons, reads its script and frees the two in reverse order.
static BriefInfo fuzzBriefing;
static PFontType fuzzFont;
static SfxIndexEntryType fuzzSamples[2];

static const struct {
    i32 number;
    const char* text;
} fuzzTexts[] = {
    {639, "[voice.wav]The first caption\\of two lines."},
    {640, "  [unclosed caption with a W inside it and words enough to wrap more than once"},
    {641, "[]"},
    {937, "Home"},
    {938, "A label that is longer than its field"},
    {939, "HQ"},
};

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    FuzzRoot();
    if (!InitMem(MEM_SOFTWARE_POOL))
        std::abort();
    for (const auto& text : fuzzTexts)
        gameText[text.number] = text.text;
    fuzzFont.count = (u32)std::strlen(pfontCharset);
    // A W is 260 wide and the rest cycle through 1 to 13: glyph 12 gets 13, glyph 13 gets 1 again.
    for (u32 i = 0; i < fuzzFont.count; i++)
        fuzzFont.glyphs[i].width = pfontCharset[i] == 'W' ? 260 : i % 13 + 1;
    std::strcpy(fuzzSamples[0].name, "voice.wav");
    briefingSamples = fuzzSamples;
    briefInfo = &fuzzBriefing;
    fuzzBriefing.captionFont = &fuzzFont;
    gameSave.currLevel = 1;
    return DefaultMaxLen(argc, argv, 16384);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    // The reader is given no length, so this zero ends the text, even for an empty input.
    text.push_back(0);
    // The briefing is kept between inputs, so each one starts again from the first text in the
    // table.
    fuzzBriefing.nextCaption = 639;
    if (!InitBriefingEffects())
        std::abort();
    InitBrIcons();
    ReadBriefingScript(text.data());
    FreeBrIcons();
    FreeBriefingEffects();
    return 0;
}
