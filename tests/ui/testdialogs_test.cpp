// The sound-bite and text-string dialogs driven through the host's
// responder, the sound-bite table and where each kind of name plays from.
#include "game/gameflow_fixture.h"

#include "host/dialogs.h"
#include "mkdata/mkdata.h"
#include "platform/sfxindex.h"
#include "platform/textstr.h"
#include "ui/commands.h"
#include "ui/testdialogs.h"

#include <set>

namespace {

struct TestDialogsTest : GameFlowTest {
    void SetUp() override
    {
        GameFlowTest::SetUp();
        // The language is part of the path of a voice-mail library, as in
        // data\english\HMiss07.sfx.
        std::strcpy(languageName, "english");
    }
    void TearDown() override
    {
        // The responder is global to the host, so it is removed before another test can open a
        // dialog.
        HostSetDialogResponder(nullptr);
        GameFlowTest::TearDown();
    }
};

// Kept at file scope because the responder and the dialog procedure are plain functions and cannot
// carry a test's own data.
std::string chosen;
std::vector<std::string> listed;
std::string shown;

// Selects the entry named by chosen in the dialog's list and presses the
// command in the second half of the case.
template <u16 List, u32 Command>
u32 Choose(HostDialogType* dialog)
{
    // The list is taken afresh at each dialog, so listed describes the latest one only.
    listed.clear();
    for (int i = 0; i < HostGetListCount(dialog, List); i++) {
        listed.push_back(HostGetListEntry(dialog, List, i));
        if (listed.back() == chosen)
            HostSetListSelection(dialog, List, i);
    }
    // An empty or unknown name selects nothing, yet the command is still sent. Tests use that for
    // the case without a selection.
    return Command;
}

TEST_F(TestDialogsTest, TheTableHasEveryKindOfNameOnce)
{
    BuildSoundBiteTable();
    std::set<std::string> names;
    for (const SoundBiteType& bite : sampleBiteTable)
        names.insert(bite.listName);
    // A set drops duplicates, so its size equals the table's only when no name occurs twice.
    EXPECT_EQ(names.size(), (std::size_t)SOUND_BITE_COUNT);
    EXPECT_STREQ(sampleBiteTable[0].fileName, "S07b01.wav");
    EXPECT_STREQ(sampleBiteTable[SOUND_BITE_COUNT - 1].listName, "Br_q15_07");
    // Spot checks of which names are in the table: some numbers are left out, such as Br_h01_01.
    EXPECT_TRUE(names.count("Br_h01_02") && names.count("Br_q06_10") && !names.count("Br_h01_01"));
}

TEST_F(TestDialogsTest, EachKindOfNameResolvesToItsSource)
{
    // The name is matched without regard to case, and the result carries the table's own spelling.
    // The letter and the number after it pick the library: h07 gives HMiss07, q12 gives qMiss12.
    SoundBiteSourceType mail = FindSoundBiteSource("vm_h07_03");
    EXPECT_EQ(mail.kind, BITE_VOICE_MAIL);
    EXPECT_STREQ(mail.fileName, "VM_H07_03.wav");
    EXPECT_STREQ(mail.library, "data\\english\\HMiss07.sfx");
    EXPECT_STREQ(mail.cached, "cache\\HMiss07.sfx");
    SoundBiteSourceType machineMail = FindSoundBiteSource("Vm_q12_01");
    EXPECT_STREQ(machineMail.cached, "cache\\qMiss12.sfx");
    EXPECT_EQ(FindSoundBiteSource("Br_q03_02").kind, BITE_BRIEFING);
    SoundBiteSourceType effect = FindSoundBiteSource("S07b");
    EXPECT_EQ(effect.kind, BITE_EFFECT);
    EXPECT_EQ(effect.sample, FindSampleNumber("s07b01.wav"));
    // Without this, the comparison above would also hold if both look-ups had failed with the same
    // negative number.
    EXPECT_GE(effect.sample, 0);
    EXPECT_EQ(FindSoundBiteSource("NOSUCH").kind, BITE_UNKNOWN);
    PlaySoundBite("NOSUCH");
    EXPECT_TRUE(Logged("PlaySoundBite: No sample for 'NOSUCH'"));
}

TEST_F(TestDialogsTest, TheSoundDialogListsSortedNamesAndOnlyOkClosesIt)
{
    chosen = "";
    HostSetDialogResponder(Choose<IDC_SOUND_LIST, IDC_PLAY>);
    OpenSoundTestDialog();
    ASSERT_EQ(listed.size(), (std::size_t)SOUND_BITE_COUNT);
    // The order ignores case, so a plain string comparison would not do as the check.
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }));
    // Escape sends the PLAY button's id: the dialog plays and stays open.
    static const HostControlTemplateType controls[] = {{IDC_SOUND_LIST, HCTRL_LISTBOX, 8, 10, 256, 138, ""}};
    // A template with just the list is enough to drive the real dialog procedure and see what
    // HostDialogBox returns.
    static const HostDialogTemplateType dialog = {"Test Sound-bites...", 272, 173, controls, 1};
    chosen = "S07b";
    HostSetDialogResponder(Choose<IDC_SOUND_LIST, IDC_PLAY>);
    // The result -1 means the command left the dialog open; a dialog that closes returns the id
    // that closed it.
    EXPECT_EQ(HostDialogBox(nullptr, &dialog, SoundTestDlgProc), -1);
    HostSetDialogResponder(Choose<IDC_SOUND_LIST, HID_OK>);
    EXPECT_EQ(HostDialogBox(nullptr, &dialog, SoundTestDlgProc), HID_OK);
}

i32 ShownText(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam)
{
    // The real procedure runs first, then the text is copied out, because the dialog can no longer
    // be read once HostDialogBox returns. Each message overwrites the copy, so the last one
    // counts.
    i32 result = TextTestDlgProc(dialog, message, wParam, lParam);
    shown = HostGetDialogItemText(dialog, IDC_TEXT_SHOWN);
    return result;
}

TEST_F(TestDialogsTest, TheTextDialogShowsTheChosenKeysTextOnAClick)
{
    gameText[TEXTSTR_CASH] = "Credits %d";
    chosen = "TEXTSTR_CASH";
    static const HostControlTemplateType controls[] = {
        {IDC_TEXT_LIST, HCTRL_LISTBOX, 8, 6, 256, 88, ""},
        {IDC_TEXT_SHOWN, HCTRL_STATIC, 8, 98, 256, 68, "Static"},
    };
    static const HostDialogTemplateType dialog = {"Test text strings...", 272, 186, controls, 2};
    // A list click arrives as a command with the control's id in the low 16 bits and the
    // notification above them.
    HostSetDialogResponder(Choose<IDC_TEXT_LIST, IDC_TEXT_LIST | HLBN_SELCHANGE << 16>);
    HostDialogBox(nullptr, &dialog, ShownText);
    // The string is shown as stored, with its %d not filled in.
    EXPECT_EQ(shown, "Credits %d");
    chosen = "";
    // Cleared so that the text checked below has to come from the second dialog.
    shown.clear();
    HostDialogBox(nullptr, &dialog, ShownText);
    EXPECT_EQ(shown, "Static") << "no selection shows nothing";
}

TEST_F(TestDialogsTest, TheDemoGameTextHoldsTheCommandWords)
{
    ASSERT_EQ(WriteDemoGameText(root.path), 1);
    ASSERT_EQ(LoadGameText(), 1);
    ASSERT_NE(gameText[CONSOLE_COMMAND_TEXT], nullptr);
    EXPECT_STREQ(gameText[CONSOLE_COMMAND_TEXT], demoConsoleCommands);
    // Words are separated by full stops, so there is one more word than there are stops: two stops
    // make three words.
    int words = 1;
    for (const char* c = demoConsoleCommands; *c; c++)
        words += *c == '.';
    EXPECT_EQ(words, CONSOLE_COMMAND_COUNT);
}

} // namespace
