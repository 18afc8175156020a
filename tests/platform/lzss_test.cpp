/*
 * Checks LzssDecode on hand-built byte streams, and PackLzss by unpacking what it packs. Bytes
 * builds a stream from ints, and Decode runs it into a buffer with one spare byte that shows a
 * write past the capacity. The streams pin the format down bit by bit, failures included, while
 * the packer is held to a round trip and, for repetitive input, to a size limit. The random bytes
 * come from generators with fixed seeds, so repeated runs see the same data.
 */
#include "dataroot.h"
#include "mkdata/mkdata.h"
#include "platform/lzss.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<u8> Bytes(std::initializer_list<int> values)
{
    std::vector<u8> bytes;
    for (int v : values)
        bytes.push_back((u8)v);
    return bytes;
}

// Decodes into a buffer of the given capacity; the output, or "<fail>".
std::string Decode(const std::vector<u8>& stream, u32 capacity)
{
    // The extra byte keeps its 0xEE unless the decoder writes past the capacity it was given.
    std::vector<u8> out(capacity + 1, 0xEE);
    i32 produced = LzssDecode(stream.data(), (u32)stream.size(), out.data(), capacity);
    EXPECT_EQ(out[capacity], 0xEE) << "wrote past the capacity";
    if (produced < 0)
        return "<fail>";
    return std::string(out.begin(), out.begin() + produced);
}

// A group is a flag byte, read from its top bit down, followed by its items: a 0 bit stands for
// one literal byte, a 1 bit for a reference or, when the next byte is 0x00, the end. A reference's
// first byte holds the distance's top four bits and the length minus 2, its second the distance's
// low eight bits. So 0x60, 'x', 0x0F, 0x01, 0x00 is a literal x, a copy of 15 + 2 = 17 bytes from
// 1 back, and the end: 18 bytes.
TEST(LzssDecode, StreamsDecodeAsTheirGroupsSay)
{
    struct {
        const char* what;
        std::vector<u8> stream;
        u32 capacity;
        std::string output;
    } cases[] = {
        {"end marker first", Bytes({0x80, 0x00}), 16, ""},
        {"end marker ignores what follows", Bytes({0x80, 0x00, 0x41, 0x42}), 16, ""},
        {"literals", Bytes({0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x80, 0x00}), 16, "abcdefgh"},
        {"end marker as the last bit of a group", Bytes({0x01, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 0x00}), 16,
         "abcdefg"},
        {"distance 1 length 17 repeats the last byte", Bytes({0x60, 'x', 0x0F, 0x01, 0x00}), 32, std::string(18, 'x')},
        {"overlapping copy repeats a pair", Bytes({0x30, 'a', 'b', 0x02, 0x02, 0x00}), 32, "ababab"},
        {"reference before anything was written reads zeros", Bytes({0xC0, 0x01, 0x05, 0x00}), 16,
         std::string(3, '\0')},
        {"distance 0 reaches 4096 back into the zeroed ring", Bytes({0x60, 'q', 0x02, 0x00, 0x00}), 16,
         std::string("q") + std::string(4, '\0')},
        {"output exactly at the capacity", Bytes({0x00, '1', '2', '3', '4', '5', '6', '7', '8', 0x80, 0x00}), 8,
         "12345678"},
        {"output beyond the capacity fails", Bytes({0x00, '1', '2', '3', '4', '5', '6', '7', '8', 0x80, 0x00}), 7,
         "<fail>"},
        {"copy beyond the capacity fails", Bytes({0x60, 'x', 0x0F, 0x01, 0x00}), 10, "<fail>"},
        {"empty input fails", Bytes({}), 16, "<fail>"},
        {"no end marker fails", Bytes({0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}), 16, "<fail>"},
        {"truncated literal fails", Bytes({0x00, 'a', 'b'}), 16, "<fail>"},
        {"truncated reference fails", Bytes({0x40, 'a', 0x03}), 16, "<fail>"},
        {"missing end-marker byte fails", Bytes({0x40, 'a'}), 16, "<fail>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(c.stream, c.capacity), c.output) << c.what;
}

TEST(LzssDecode, ReferencesReachBackAcrossTheRingsWrap)
{
    // 5000 distinct-ish bytes, then a copy of the 3 bytes written 4000 back,
    // which lie across the ring's wrap at 4096.
    std::vector<u8> stream;
    std::vector<u8> plain;
    std::mt19937 generator(7);
    for (int group = 0; group < 625; group++) {
        stream.push_back(0x00);
        for (int i = 0; i < 8; i++) {
            u8 byte = (u8)generator();
            stream.push_back(byte);
            plain.push_back(byte);
        }
    }
    // 4000 is 0xFA0, so the reference becomes 0xF1, 0xA0: top bits F with length 1 + 2 = 3, then
    // the low byte. The flag byte 0xC0 covers it and the end marker.
    u32 distance = 4000;
    stream.insert(stream.end(), {0xC0, (u8)((distance >> 8) << 4 | 1), (u8)distance, 0x00});
    // The size grows with each push, so the source index moves along from 1000 to 1002.
    for (int i = 0; i < 3; i++)
        plain.push_back(plain[plain.size() - distance]);
    std::vector<u8> out(plain.size());
    ASSERT_EQ(LzssDecode(stream.data(), (u32)stream.size(), out.data(), (u32)out.size()), (i32)plain.size());
    EXPECT_EQ(out, plain);
}

struct LzssLogTest : DataRootTest {};

TEST_F(LzssLogTest, FailuresAreLoggedUnderItsName)
{
    std::vector<u8> truncated = Bytes({0x00, 'a'});
    u8 out[4];
    EXPECT_EQ(LzssDecode(truncated.data(), (u32)truncated.size(), out, sizeof(out)), -1);
    EXPECT_EQ(Logged(), "LzssDecode: Stream ends before its end marker (2 bytes read)\n");
}

TEST(PackLzss, PackedDataUnpacksToItselfAndShrinksWhenRepetitive)
{
    std::mt19937 generator(11);
    std::vector<std::vector<u8>> inputs = {{}, {'a'}, {'a', 'a'}, std::vector<u8>(5000, 0)};
    std::string text;
    while (text.size() < 20000)
        text += "The TARVO command centre reports unit " + std::to_string(generator() % 50) + " ready.\n";
    inputs.emplace_back(text.begin(), text.end());
    std::vector<u8> noise(9000);
    for (u8& byte : noise)
        byte = (u8)(generator() % 4);
    inputs.push_back(noise);
    for (const std::vector<u8>& input : inputs) {
        std::vector<u8> stream = PackLzss(input.data(), input.size());
        std::vector<u8> out(input.size());
        // An empty input must come back as 0 bytes, not as the negative failure value.
        ASSERT_EQ(LzssDecode(stream.data(), (u32)stream.size(), out.data(), (u32)out.size()), (i32)input.size());
        EXPECT_EQ(out, input);
        // Text and runs pack to well under half; the noise only has to survive.
        if (input.size() > 1000 && &input != &inputs.back()) {
            EXPECT_LT(stream.size(), input.size() / 2) << input.size();
        }
    }
}

} // namespace
