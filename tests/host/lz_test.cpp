/*
 * Drives the reader for SZDD-compressed files through its handles: open, init, read, size and
 * close. Input is packed by PackSzdd or built byte by byte with Szdd, written below a scratch root
 * by Put, and read back by Expand in small pieces. Files without the magic pass through the same
 * calls unchanged. The handles come from a table of fixed size that the tests share, so each one
 * opened has to be closed again.
 */
#include "host/files.h"
#include "host/lz.h"
#include "mkdata/mkdata.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct LzTest : ::testing::Test {
    ScratchFolder root;
    void SetUp() override { HostSetFileRoot(root.path.c_str()); }
    void Put(const std::string& name, const std::vector<u8>& bytes) const
    {
        // The string is built from a range, not from a C string, so zero bytes in packed data are
        // kept.
        root.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // Everything HostLZRead gives, in reads of the given size; "<open failed>" when it does not open.
    std::string Expand(const std::string& name, i32 chunk = 7) const
    {
        HostOpenFileType info = {sizeof(HostOpenFileType), 0, {}};
        i32 handle = HostLZOpenFile(name.c_str(), &info, LZ_OF_READ);
        if (handle < 0)
            return "<open failed>";
        // Init gives back the handle it was passed, for plain and compressed files alike.
        EXPECT_EQ(HostLZInit(handle), handle);
        std::string out;
        std::vector<char> buffer(chunk);
        // A count of zero or below ends the loop. The last read may be shorter than chunk, so only
        // got bytes are appended.
        for (i32 got; (got = HostLZRead(handle, buffer.data(), chunk)) > 0;)
            out.append(buffer.data(), got);
        HostLZClose(handle);
        return out;
    }
    // A compressed file of that expanded size and stream.
    static std::vector<u8> Szdd(u32 size, const std::vector<u8>& stream, char method = 'A')
    {
        // The header is 14 bytes: eight of magic, the method, one character, then the expanded
        // size with its low byte first. A size of 1000 is stored as E8 03 00 00.
        std::vector<u8> bytes(szddMagic, szddMagic + 8);
        bytes.push_back((u8)method);
        bytes.push_back('p');
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back((u8)(size >> shift));
        bytes.insert(bytes.end(), stream.begin(), stream.end());
        return bytes;
    }
};

TEST_F(LzTest, CompressedFilesExpandToWhatWasPacked)
{
    std::string noise;
    // The top byte of a wrapping 32-bit generator gives data with hardly any repeats, the same on
    // each run. At 9000 bytes it goes round the 4096-byte ring more than twice.
    for (u32 i = 0, x = 12345; i < 9000; i++)
        noise += (char)((x = x * 1103515245 + 12345) >> 24);
    std::string pictures;
    for (int i = 0; i < 700; i++)
        pictures += "BM\x36\x00 row " + std::to_string(i % 37);
    // The 5000 spaces can match the ring's starting contents, and the run of 40 is longer than the
    // 18 bytes one reference can copy.
    const std::string cases[] = {"",    "x",     std::string(5000, ' '), std::string(3, 'a') + std::string(40, 'b'),
                                 noise, pictures};
    for (const std::string& plain : cases) {
        std::vector<u8> packed = PackSzdd(std::vector<u8>(plain.begin(), plain.end()), 'p');
        Put("data/pic.bm_", packed);
        EXPECT_EQ(Expand("data\\PIC.BM_"), plain) << plain.size() << " bytes";
        // Reads of one byte stop in the middle of references, so the reader must keep its place
        // between calls.
        EXPECT_EQ(Expand("data\\pic.bm_", 1), plain);
    }
    // Repeated data is stored smaller.
    EXPECT_LT(PackSzdd(std::vector<u8>(5000, 'q'), 'p').size(), 700u);
}

TEST_F(LzTest, TheRingStartsAsSpacesWrittenFromPosition4080)
{
    // A reference to ring position 0 before anything is written reads spaces;
    // one to 4085 reads back the literals just written there, and then the
    // byte it has itself just written.
    // Flags 0b0110: reference, literal, literal, reference.
    Put("ring.bin", Szdd(10, {0x06, 0x00, 0x02, 'x', 'y', 0xF5, 0xF0}));
    // Flag bits are used from the lowest up. The pair 00 02 is position 0 and length 2 + 3 = 5,
    // giving five spaces at 4080 to 4084; x and y follow at 4085 and 4086. The pair F5 F0 is
    // position 0xFF5 = 4085 and length 3, so its third byte is the x just copied to 4087.
    EXPECT_EQ(Expand("ring.bin"), std::string("     xy") + "xyx");
}

TEST_F(LzTest, PlainAndDamagedFiles)
{
    // A file is taken as compressed only if the whole magic is there, so "SZD" reads as plain,
    // while a full magic with a cut header fails to open. After that the stream may be wrong
    // without an error: output stops at the header's size, or where the packed bytes run out, and
    // a reference with one of its two bytes gives nothing.
    struct {
        const char* what;
        std::vector<u8> bytes;
        std::string expanded;
    } cases[] = {
        {"plain file", {'B', 'M', 1, 2, 3}, "BM\x01\x02\x03"},
        {"shorter than the magic", {'S', 'Z', 'D'}, "SZD"},
        {"empty file", {}, ""},
        {"header cut short", {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 'p', 9}, "<open failed>"},
        {"unknown method", Szdd(1, {0xFF, 'a'}, 'B'), "<open failed>"},
        {"stream longer than the header says", Szdd(2, {0xFF, 'a', 'b', 'c', 'd'}), "ab"},
        {"stream ending early", Szdd(1000, {0x01, 'a', 0x00}), "a"},
        {"stream ending inside a reference", Szdd(1000, {0x00, 0x10}), ""},
    };
    for (const auto& c : cases) {
        Put("case.bin", c.bytes);
        EXPECT_EQ(Expand("case.bin"), c.expanded) << c.what;
    }
}

TEST_F(LzTest, SizesHandlesAndMissingFiles)
{
    Put("plain.bin", std::vector<u8>(10, 'a'));
    Put("packed.bi_", PackSzdd(std::vector<u8>(300, 'b'), 'n'));
    i32 plain = HostLZOpenFile("plain.bin", nullptr, LZ_OF_READ);
    i32 packed = HostLZOpenFile("packed.bi_", nullptr, LZ_OF_READ);
    EXPECT_EQ(HostLZGetSize(plain), 10);
    EXPECT_EQ(HostLZGetSize(packed), 300);
    HostLZClose(plain);
    HostLZClose(packed);
    // A damaged header's size is cut to what 16 packed bytes can make:
    // one group of eight longest references.
    Put("claims.bi_", Szdd(0x40000000, std::vector<u8>(16, 0)));
    i32 claims = HostLZOpenFile("claims.bi_", nullptr, LZ_OF_READ);
    // The longest reference copies 15 + 3 = 18 bytes, so the answer is 144 and not the gigabyte
    // claimed. A caller that sizes its buffer by this does not ask for memory the file can never
    // fill.
    EXPECT_EQ(HostLZGetSize(claims), 8 * 18);
    HostLZClose(claims);

    HostOpenFileType info = {sizeof(HostOpenFileType), 0, {}};
    EXPECT_EQ(HostLZOpenFile("none.bmp", &info, LZ_OF_READ), LZERROR_BADINHANDLE);
    EXPECT_EQ(info.errorCode, 2);
    EXPECT_EQ(HostLZOpenFile("..\\outside.bmp", &info, LZ_OF_READ), LZERROR_BADINHANDLE);
    char byte;
    // This handle was closed above, so its number must no longer be accepted.
    EXPECT_EQ(HostLZRead(plain, &byte, 1), LZERROR_BADINHANDLE);
    EXPECT_EQ(HostLZRead(-5, &byte, 1), LZERROR_BADINHANDLE);
    EXPECT_EQ(HostLZInit(LZ_HANDLE_COUNT), LZERROR_BADINHANDLE);
    HostLZClose(-1);

    // Filling the table works only if everything before has closed its handles; one left open
    // would make the last of these opens fail. The open after the loop finds no free entry and
    // must fail, not reuse one.
    std::vector<i32> handles;
    for (int i = 0; i < LZ_HANDLE_COUNT; i++)
        handles.push_back(HostLZOpenFile("plain.bin", nullptr, LZ_OF_READ));
    for (i32 handle : handles)
        EXPECT_GE(handle, 0);
    EXPECT_EQ(HostLZOpenFile("plain.bin", nullptr, LZ_OF_READ), LZERROR_BADINHANDLE);
    for (i32 handle : handles)
        HostLZClose(handle);
}

} // namespace
