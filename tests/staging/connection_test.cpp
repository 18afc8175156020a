/*
 * Drives the connection screen of the staging area as a player would, with clicks, keys, frames
 * and a clock moved by hand, and checks the addresses it builds, its error and delete dialogs, the
 * address book and the modem list. Services are added before EnterScreen, because entering the
 * screen is what lists the providers. After that the tests read and change the shared stagingArea,
 * tcpipBook and directPlay. The last test covers the wrapped text drawing alone, by counting
 * pixels.
 */
#include "netfixture.h"

#include "platform/mem.h"
#include "platform/byteorder.h"

#include <cstring>

namespace {

using AddressTest = NetStagingTest;
using ConnectionTest = NetStagingTest;
using SettingsTest = NetStagingTest;
using WrappedTextTest = StagingTest;

// One part of a compound address, holding its own copy of the data.
struct ElementType {
    HostGuidType type;
    std::vector<u8> data;
};

// Splits a compound address into its elements, in the order they are stored. The bytes are copied,
// so the result stays valid after the caller frees the address.
std::vector<ElementType> Elements(const void* address, u32 size)
{
    std::vector<ElementType> elements;
    HostNetEnumAddress(
        address, size,
        [](const HostGuidType* type, u32 dataSize, const void* data, void* context) {
            // The callback is a plain function pointer and cannot capture, so the vector to fill
            // comes in through context.
            const u8* bytes = (const u8*)data;
            ((std::vector<ElementType>*)context)->push_back({*type, std::vector<u8>(bytes, bytes + dataSize)});
            // A nonzero result asks for the next element; zero would end the walk early.
            return 1;
        },
        &elements);
    return elements;
}

std::vector<u8> GuidBytes(const HostGuidType& guid)
{
    std::vector<u8> bytes(HOST_GUID_BYTES);
    HostGuidBytes(&guid, bytes.data());
    return bytes;
}

// Gives the text as a field of fixed size, filled up with zeros. The text must not be longer than
// size, and needs to be shorter to keep a zero at its end.
std::vector<u8> TextField(const char* text, u32 size)
{
    std::vector<u8> field(size, 0);
    std::memcpy(field.data(), text, std::strlen(text));
    return field;
}

// Each address must start with an element naming the provider, followed by the elements its kind
// needs, and none for IPX. The automatic search carries a single zero byte, while a book entry
// fills a field of 32.
TEST_F(AddressTest, EachProviderKindAndBookEntryBuildsItsElements)
{
    AddService(hostNetIpxProvider, "IPX");
    AddService(hostNetModemProvider, "Modem");
    AddService(hostNetSerialProvider, "Serial");
    EnterScreen(STAGING_CONNECTION);
    StagingAreaType* area = stagingArea;
    // The three services added above and the TCP/IP one that is there from the start.
    ASSERT_EQ(area->providerCount, 4);
    CopyString(area->modemName, "Line 1", sizeof area->modemName);
    CopyString(area->phoneNumber, "555 0100", sizeof area->phoneNumber);
    area->comPortAddress = ComPortAddressType{3, 115200, 2, 1, 4};
    // The port settings as they should appear in the address: five words of 4 bytes each, in the
    // order of the structure's fields.
    std::vector<u8> serial(20);
    const u32 words[5] = {3, 115200, 2, 1, 4};
    for (int i = 0; i < 5; i++)
        PutU32(serial.data() + 4 * i, words[i]);
    const struct {
        const char* name;
        i32 kind, book;
        const HostGuidType* provider;
        std::vector<ElementType> rest;
    } cases[] = {
        {"automatic search", DPLAY_KIND_TCPIP, 0, &hostNetTcpipProvider, {{hostNetAddressInet, {0}}}},
        {"book entry",
         DPLAY_KIND_TCPIP,
         1,
         &hostNetTcpipProvider,
         {{hostNetAddressInet, TextField(tcpipBook[1].address, 32)}}},
        {"IPX", DPLAY_KIND_IPX, 0, &hostNetIpxProvider, {}},
        {"modem",
         DPLAY_KIND_MODEM,
         0,
         &hostNetModemProvider,
         {{hostNetAddressModem, TextField("Line 1", 256)}, {hostNetAddressPhone, TextField("555 0100", 256)}}},
        {"serial", DPLAY_KIND_SERIAL, 0, &hostNetSerialProvider, {{hostNetAddressComPort, serial}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseKind(c.kind);
        area->selectedTcpip = c.book;
        void* address = nullptr;
        // The address is allocated for the caller, who must release it with FreeMem.
        u32 size = BuildDirectPlayAddress(&address);
        ASSERT_NE(size, 0u);
        std::vector<ElementType> elements = Elements(address, size);
        FreeMem(address);
        // One more than the listed rest, for the provider element in front; this is also why the
        // loop below compares at i + 1.
        ASSERT_EQ(elements.size(), c.rest.size() + 1);
        EXPECT_TRUE(HostGuidEqual(&elements[0].type, &hostNetAddressProvider));
        EXPECT_EQ(elements[0].data, GuidBytes(*c.provider));
        for (std::size_t i = 0; i < c.rest.size(); i++) {
            EXPECT_TRUE(HostGuidEqual(&elements[i + 1].type, &c.rest[i].type));
            EXPECT_EQ(elements[i + 1].data, c.rest[i].data);
        }
    }
    area->selectedProvider = -1;
    // Any pointer that is not null will do here: it shows that with no provider chosen the
    // function returns 0 and leaves the caller's variable alone.
    void* untouched = &area;
    EXPECT_EQ(BuildDirectPlayAddress(&untouched), 0u);
    EXPECT_EQ(untouched, (void*)&area);
}

TEST_F(ConnectionTest, TheRowsFollowTheKindsAndTheOtherKindsAreRefused)
{
    AddService(hostNetSerialProvider, "Serial cable");
    EnterScreen(STAGING_CONNECTION);
    StagingAreaType* area = stagingArea;
    ASSERT_EQ(area->providerCount, 2);
    EXPECT_EQ(area->providers[0]->kind, DPLAY_KIND_TCPIP);
    EXPECT_EQ(area->providers[1]->kind, DPLAY_KIND_SERIAL);
    EXPECT_EQ(area->comPortAddress.comPort, 2u);
    EXPECT_EQ(area->comPortAddress.baudRate, 57600u);
    EXPECT_EQ(area->comPortAddress.flowControl, 4u);
    // Row 1 (y 107) chooses the serial provider; its settings take clicks.
    Click(12, 112);
    EXPECT_EQ(area->selectedProvider, 1);
    Click(100, 336);
    EXPECT_EQ(area->comPortAddress.baudRate, 14400u);
    // The same click again changes nothing, so it picks a fixed rate and does not step through a
    // list.
    Click(100, 336);
    EXPECT_EQ(area->comPortAddress.baudRate, 14400u);
    // A second click on it within 300 ms connects, which the serial provider refuses.
    HostAdvanceClock(100);
    Click(12, 112);
    EXPECT_EQ(area->dialog, CONNECTION_DIALOG_ERROR);
    // A refused connection opens the dialog but keeps the screen running, with no fade to the next
    // one.
    EXPECT_EQ(area->phase, PHASE_RUN);
    EXPECT_NE(Log().find("InitialiseDPlayService: Error"), std::string::npos);
    // The dialog takes no clicks in its first 51 frames.
    Frames(10);
    Click(300, 255);
    EXPECT_EQ(area->dialogPhase, DIALOG_OPENING);
    // With the 10 frames before, this makes at least 55, past the 51 during which the dialog
    // ignores clicks. The same click that did nothing above now closes it.
    Frames(45);
    EXPECT_EQ(area->dialogPhase, DIALOG_OPEN);
    Click(300, 255);
    EXPECT_EQ(area->dialogPhase, DIALOG_CLOSING);
    Frames(3);
    EXPECT_EQ(area->dialog, 0);
}

// Follows one connection object through the screens: it is kept on the way to the session list,
// and connecting it twice gives a warning but still succeeds.
TEST_F(ConnectionTest, NextConnectsOnceAndTheNextEntryMakesAFreshObject)
{
    EnterScreen(STAGING_CONNECTION);
    HostNetType* first = directPlay;
    ASSERT_NE(first, nullptr);
    Click(560, 400);
    EXPECT_EQ(stagingArea->phase, PHASE_FADEOUT);
    EXPECT_EQ(stagingArea->nextScreen, STAGING_SESSIONS);
    // A second connection of the same object counts as made.
    EXPECT_EQ(ConnectProvider(), 1);
    EXPECT_NE(Log().find("WARNING - Connection already initialised"), std::string::npos);
    FramesToScreen(STAGING_SESSIONS);
    EXPECT_EQ(directPlay, first);
    stagingArea->sessionListPending = 0;
    SetStagingScreen(STAGING_CONNECTION);
    EXPECT_NE(directPlay, nullptr);
    // A pointer that is not null does not show that the object is a new one, so the test also
    // calls it: the answer must be the complaint about the null address.
    EXPECT_EQ(HostNetInitializeConnection(directPlay, nullptr, 0, 0), HNETERR_INVALIDARG);
}

TEST_F(ConnectionTest, WithoutAnObjectNextShowsTheConnectionError)
{
    EnterScreen(STAGING_CONNECTION);
    HostNetRelease(directPlay);
    // The global must be cleared along with the release, or the click on Next would use an object
    // that is gone.
    directPlay = nullptr;
    Click(560, 400);
    EXPECT_EQ(stagingArea->dialog, CONNECTION_DIALOG_ERROR);
    EXPECT_EQ(stagingArea->phase, PHASE_RUN);
}

TEST_F(ConnectionTest, AMachineWithoutProvidersShowsTheErrorOnNext)
{
    // With the service layer shut down before the screen is entered, no provider is listed and the
    // selection is -1, the value for which BuildDirectPlayAddress returns 0.
    ShutdownDPlay();
    EnterScreen(STAGING_CONNECTION);
    EXPECT_EQ(stagingArea->providerCount, 0);
    EXPECT_EQ(stagingArea->selectedProvider, -1);
    Click(560, 400);
    EXPECT_EQ(stagingArea->dialog, CONNECTION_DIALOG_ERROR);
}

// Runs frames with the typed characters and keys: one character a frame.
void TypeFrames(const char* text)
{
    StagingTest::Type(text);
    // One frame more than there are characters.
    StagingTest::Frames((int)std::strlen(text) + 1);
}

// Walks one entry through the book: address, Enter, name, Enter. Focus 1 is the address field, 2
// the name and 0 neither.
TEST_F(SettingsTest, TheAddressBookTakesKeysAndClicksWithinItsLimits)
{
    EnterScreen(STAGING_CONNECTION);
    StagingAreaType* area = stagingArea;
    i32 before = tcpipCount;
    // Enter with an empty address does nothing; a leading space is refused.
    Click(100, 412);
    EXPECT_EQ(area->editFocus, 1);
    // The key state is set by hand and stays until it is set back, so a test decides for how many
    // frames Enter is held.
    keyState[VKEY_RETURN] = KEY_PRESSED;
    Frames(1);
    keyState[VKEY_RETURN] = KEY_UP;
    EXPECT_EQ(area->editFocus, 1);
    TypeFrames(" 10.0.0.7 x");
    EXPECT_STREQ(area->editText, "10.0.0.7 x");
    // Two backspaces take off the x and the space before it.
    TypeFrames("\b\b");
    EXPECT_STREQ(area->editText, "10.0.0.7");
    // Enter moves to the name, and the same press adds nothing for 500 ms.
    keyState[VKEY_RETURN] = KEY_PRESSED;
    Frames(1);
    EXPECT_EQ(area->editFocus, 2);
    Frames(5);
    EXPECT_EQ(tcpipCount, before);
    TypeFrames("Office");
    EXPECT_EQ(tcpipCount, before);
    // Enter has been held since the address was confirmed. Moving the clock 600 ms takes it past
    // the 500 ms wait, and the same press now adds the entry.
    HostAdvanceClock(600);
    Frames(1);
    keyState[VKEY_RETURN] = KEY_UP;
    ASSERT_EQ(tcpipCount, before + 1);
    EXPECT_STREQ(tcpipBook[before].address, "10.0.0.7");
    EXPECT_STREQ(tcpipBook[before].name, "Office");
    EXPECT_EQ(area->selectedTcpip, before);
    EXPECT_EQ(area->tcpipScroll, 0);
    EXPECT_EQ(area->editFocus, 0);

    // An expected value of 0 means that the width in pixels stops the text, so only a length
    // shorter than the typed text is asked for. The narrow digit 1 reaches the limit of 31
    // characters first, the wide W the limit in pixels.
    const struct {
        const char* name;
        i32 fieldX, fieldY;
        char* text;
        const char* typed;
        std::size_t expected;
    } limits[] = {
        {"31 characters", 100, 412, area->editText, "1111111111111111111111111111111111111", 31},
        {"130 pixels of address", 100, 412, area->editText, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 0},
        {"138 pixels of name", 300, 412, area->editText2, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 0},
    };
    for (const auto& c : limits) {
        SCOPED_TRACE(c.name);
        // Both fields and the focus are cleared, so that text from an earlier case does not use up
        // room in this one.
        area->editText[0] = area->editText2[0] = 0;
        area->editFocus = 0;
        Click(c.fieldX, c.fieldY);
        TypeFrames(c.typed);
        std::size_t length = std::strlen(c.text);
        if (c.expected)
            EXPECT_EQ(length, c.expected);
        else
            EXPECT_LT(length, std::strlen(c.typed));
        EXPECT_LE(PFontStringWidth(area->font9Grn, c.text), c.fieldX == 100 ? 130 : 138);
    }
}

TEST_F(SettingsTest, TheAutomaticSearchCannotBeDeletedAndOthersAreConfirmed)
{
    EnterScreen(STAGING_CONNECTION);
    StagingAreaType* area = stagingArea;
    // The test needs one entry besides the automatic search, which sits at index 0.
    ASSERT_GE(tcpipCount, 2);
    i32 before = tcpipCount;
    area->selectedTcpip = 0;
    Click(60, 440);
    EXPECT_EQ(area->dialog, 0);
    area->selectedTcpip = 1;
    Click(60, 440);
    ASSERT_EQ(area->dialog, CONNECTION_DIALOG_DELETE);
    // Waits out the dialog's opening frames, since a click during them would be ignored.
    Frames(55);
    Click(260, 255);
    EXPECT_EQ(tcpipCount, before - 1);
    // The deleted entry was the selected one, so the selection falls back to the automatic search.
    EXPECT_EQ(area->selectedTcpip, 0);
    EXPECT_STREQ(tcpipBook[0].address, "Automatic search");
}

TEST_F(SettingsTest, ModemsComeOnlyFromAProviderThatOpens)
{
    AddService(hostNetModemProvider, "Modem");
    EnterScreen(STAGING_CONNECTION);
    EXPECT_EQ(stagingArea->modemCount, 0);
    EXPECT_EQ(stagingArea->selectedModem, -1);
    EXPECT_NE(Log().find("EnumerateModems: InitializeConnection Error"), std::string::npos);
    // A list of six modems, one name longer than its slot, keeps four, each ended within its slot.
    std::string longName(300, 'M');
    std::vector<HostNetAddressElementType> elements;
    // Entry 1 has 300 bytes with no zero among them, so the callback must cut it and end it
    // itself: 255 characters and a zero. The others are 5 letters and their zero.
    for (int i = 0; i < 6; i++)
        elements.push_back({hostNetAddressModem, i == 1 ? 300u : 6u, i == 1 ? longName.c_str() : "Modem"});
    // A phone number among the modems makes the callback meet an element of another type.
    elements.insert(elements.begin() + 2, {hostNetAddressPhone, 3, "123"});
    u32 size = 0;
    // The first call has no buffer and only reports the size needed; the second fills a buffer of
    // that size.
    HostNetCreateCompoundAddress(elements.data(), (u32)elements.size(), nullptr, &size);
    std::vector<u8> list(size);
    HostNetCreateCompoundAddress(elements.data(), (u32)elements.size(), list.data(), &size);
    HostNetEnumAddress(list.data(), size, ModemAddressCallback, nullptr);
    EXPECT_EQ(stagingArea->modemCount, 4);
    EXPECT_EQ(std::strlen(stagingArea->modemNames[1]), 255u);
    // Starts at a value the call cannot leave by chance, so the 0 below must have been written by
    // it.
    u32 needed = 99;
    EXPECT_EQ(HostNetGetPlayerAddress(directPlay, HNET_SYSTEM, nullptr, &needed), HNETERR_BUFFERTOOSMALL);
    EXPECT_EQ(needed, 0u);
}

TEST_F(WrappedTextTest, LongWordsAndUnknownCharactersStayWithinTheLine)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    std::string wide(60, 'W');
    std::string unknown(300, '\x80');
    const struct {
        const char* name;
        std::string text;
        i32 words;
        i32 lowestRow; // the last row drawn on, -1 for none
    } cases[] = {
        {"nothing with no words", "Two words", 0, -1},
        {"a word wider than the box", wide, 100, 3},
        {"characters the font lacks", unknown + " tail", 100, 1},
        {"first character only", wide, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the plain background back, or pixels drawn by the case before would be counted in
        // this one.
        ResetBackCopy();
        BlitBackCopy();
        DrawWrappedText(c.text.c_str(), c.words, 100, 100, 100);
        i32 lowest = -1;
        for (i32 row = 0; row < 10; row++)
            if (DrawnPixels(100, 100 + 12 * row, 639, 100 + 12 * row + 11))
                lowest = row;
        // Holds in each case: nothing may be drawn to the right of the box, however long the word
        // is.
        EXPECT_EQ(DrawnPixels(201, 100, 639, 479), 0);
        // The row in the table is a minimum, so the text may run further down; only -1 is exact
        // and means that nothing was drawn.
        if (c.lowestRow >= 0)
            EXPECT_GE(lowest, c.lowestRow);
        else
            EXPECT_EQ(lowest, -1);
        if (c.words == 1) {
            // With a limit of one, a word too wide for the box shows just its first letter, so the
            // area to the right of a single W must be empty.
            EXPECT_EQ(DrawnPixels(100 + PFontStringWidth(stagingArea->font9Grn, "W"), 100, 639, 479), 0);
        }
    }
}

} // namespace
