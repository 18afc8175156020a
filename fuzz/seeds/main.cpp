// kestrune-fuzzseeds <corpus-folder>: writes the seed inputs of the fuzz
// targets that read data files, one folder per target, from the demo
// root's writers: files of a demo root made for the purpose, and smaller
// or packed forms made by the same writers.
#include "mkdata/airulefiles.h"
#include "mkdata/briscripts.h"
#include "mkdata/demobounds.h"
#include "mkdata/demomaps.h"
#include "mkdata/demomodels.h"
#include "mkdata/mapfiles.h"
#include "mkdata/mkdata.h"
#include "mkdata/moviefiles.h"
#include "mkdata/soundfiles.h"
#include "world/conditions.h"
#include "world/mission.h"
#include "mkdata/texlibfiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Builds a temporary demo root inside the corpus folder, then fills one folder per fuzz target
// with seeds copied from that root or made in memory. The Seed functions return bools that are
// chained with &&, so the first failure stops the rest and reaches main as the exit code. Seed and
// SeedFromRoot write under the global corpus path, which main must set before calling them. The
// demo root is needed only while seeding and is removed at the end.
std::string corpus;

// A file that cannot be opened gives an empty vector rather than an error; SeedFromRoot and Seed
// both turn that into a failure.
std::vector<u8> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Refuses empty bytes, so a missing source or a maker that produced nothing fails the run instead
// of leaving a useless seed. The file lands at corpus/target/name.
bool Seed(const std::string& target, const std::string& name, const std::vector<u8>& bytes)
{
    return !bytes.empty() && WriteDemoFile(corpus, target + "/" + name, bytes.data(), bytes.size());
}

// The demo root's file as a seed, behind the prefix bytes.
bool SeedFromRoot(const std::string& root, const std::string& target, const std::string& relative,
                  std::vector<u8> prefix = {})
{
    std::vector<u8> file = ReadFile(std::filesystem::path(root) / relative);
    if (file.empty())
        return false;
    // The prefix goes in front because the targets read their options from the first bytes:
    // data/visib1.bmp with {0} becomes picture_fuzz/visib1.bmp, one byte longer than its source.
    // Only the file name is kept, so two sources with the same name would collide within one
    // target.
    prefix.insert(prefix.end(), file.begin(), file.end());
    return Seed(target, std::filesystem::path(relative).filename().string(), prefix);
}

std::vector<u8> Palette()
{
    std::vector<u8> palette(768);
    // The cast wraps the value to a byte: entries 0, 1 and 2 become 0, 2 and 4, and the last, 767
    // * 7 / 3 = 1789, becomes 253.
    for (int i = 0; i < 768; i++)
        palette[i] = (u8)(i * 7 / 3);
    return palette;
}

std::vector<u8> Indices(int count)
{
    std::vector<u8> indices((std::size_t)count);
    // 37 is odd, so the first 256 indices all differ before the pattern repeats; index 7 is 259,
    // which wraps to 3.
    for (int i = 0; i < count; i++)
        indices[(std::size_t)i] = (u8)(i * 37);
    return indices;
}

// The bytes behind a first byte that picks a target's options.
std::vector<u8> Prefixed(u8 first, std::vector<u8> bytes)
{
    bytes.insert(bytes.begin(), first);
    return bytes;
}

bool SeedPictures(const std::string& root)
{
    // Three bytes for each of the 6 by 5 pixels, without row padding: 90 bytes.
    std::vector<u8> rgb(6 * 5 * 3);
    for (std::size_t i = 0; i < rgb.size(); i++)
        rgb[i] = (u8)(i * 11);
    std::vector<u16> pixels(5 * 3, 0xF81F);
    // Bitmap rows are padded to four bytes, so a width of 7 makes the reader skip one byte per
    // row. The same picture later seeds palette_fuzz.
    std::vector<u8> bmp8 = MakeBmp8(7, 3, Indices(21), Palette());
    // The option bytes follow the targets' own decoding. For picture_fuzz, 0 picks the bitmap
    // reader with no flags. For sbh_fuzz, 0x0E gives a 4096-byte buffer, a palette and the flag in
    // bit 3, while 0x83 gives the largest buffer, no palette and rgb555 set.
    return Seed("surface_fuzz", "bmp24", MakeBmp24(6, 5, rgb)) &&
           Seed("surface_fuzz", "bmp24topdown", MakeBmp24(6, 5, rgb, true)) && Seed("surface_fuzz", "bmp8", bmp8) &&
           Seed("surface_fuzz", "sb8", MakeSb8(4, 4, Indices(16), Palette())) &&
           Seed("surface_fuzz", "sb16", MakeSb16(5, 3, pixels)) &&
           SeedFromRoot(root, "surface_fuzz", "qdata/loadgraph.bmp") &&
           SeedFromRoot(root, "surface_fuzz", "maps/human/hMiss01_sat.sbh") &&
           SeedFromRoot(root, "surface_fuzz", "maps/qorn/qMiss01_sat.sbh") && Seed("palette_fuzz", "bmp8", bmp8) &&
           SeedFromRoot(root, "palette_fuzz", "data/smlfont.bmp") &&
           SeedFromRoot(root, "cellfont_fuzz", "data/smlfont.bmp", {5, 7}) &&
           SeedFromRoot(root, "cellfont_fuzz", "data/deffont.bmp", {7, 7}) &&
           SeedFromRoot(root, "picture_fuzz", "data/visib1.bmp", {0}) &&
           SeedFromRoot(root, "picture_fuzz", "data/visib4.bmp", {0}) &&
           SeedFromRoot(root, "cursorindex_fuzz", "cursors/index.txt") &&
           SeedFromRoot(root, "minimap_fuzz", "maps/human/hmiss01.bms") &&
           Seed("minimap_fuzz", "bmp8", MakeBmp8(64, 64, Indices(64 * 64), Palette())) &&
           Seed("sbh_fuzz", "sb8", Prefixed(0x0E, MakeSb8(8, 8, Indices(64), Palette()))) &&
           Seed("sbh_fuzz", "sb16", Prefixed(0x83, MakeSb16(5, 3, pixels)));
}

bool SeedContainers(const std::string& root)
{
    // The title is exactly 32 characters long, and the map has no sections at all.
    std::vector<u8> map = MakeKrm("A title of exactly thirty-two ch", 64, 64, 0, {});
    std::vector<u8> text = ReadFile(std::filesystem::path(root) / "neutral.ref.enc");
    return SeedFromRoot(root, "map_fuzz", "maps/human/hmiss01.krm.fla") && Seed("map_fuzz", "packed", PackFla(map)) &&
           Seed("fla_fuzz", "map", PackFla(map)) && Seed("fla_fuzz", "text", PackFla(text)) &&
           Seed("fla_fuzz", "picture", PackFla(ReadFile(std::filesystem::path(root) / "qdata/loadgraph.bmp"))) &&
           SeedFromRoot(root, "fla_fuzz", "maps/qorn/qmiss01.krm.fla") &&
           SeedFromRoot(root, "encfile_fuzz", "qdata/english/gametext.txt.enc") &&
           SeedFromRoot(root, "encfile_fuzz", "neutral.ref.enc") &&
           SeedFromRoot(root, "stagingdata_fuzz", "saves/staging.dat");
}

// Section 7 in every version, and with trees that pass the readers'
// limits or end early.
bool SeedMissions(const std::vector<KrmSectionType>& plain)
{
    KrmMissionPlayerType player = {};
    player.side = 1;
    player.primary = KrmNode(CONDITION_OR, KrmLeaf(CONDITION_DESTROYED, 0x2003, 2), KrmLeaf(CONDITION_TIME, 0, 99));
    player.fail = KrmNode(CONDITION_NOT, KrmLeaf(CONDITION_ELIMINATED, 1));
    std::vector<KrmMissionEventType> events = {
        {KrmLeaf(CONDITION_TRUE), EVENT_SET_TIMER, {0, 600}},
        {KrmNode(CONDITION_XOR, KrmLeaf(CONDITION_FLAG, 1), KrmLeaf(CONDITION_EXPIREDTIMER, 0)),
         EVENT_SEND_MAIL,
         {1, 1}},
    };
    auto map = [&](u16 version, const std::vector<u8>& mission) {
        std::vector<KrmSectionType> sections = plain;
        // Replaces the last section, so the caller's list must end with the mission section. The
        // list is copied first, which leaves the caller's sections unchanged.
        sections.back() = {KRM_MISSION, version, mission};
        return MakeKrm("Mission", 32, 32, 3, sections);
    };
    // Once one seed fails, the && keeps the remaining versions from being written and carries the
    // failure to the return below.
    bool seeded = true;
    for (u16 version = 0; version <= 3; version++)
        seeded = seeded && Seed("krm_fuzz", "mission_v" + std::to_string(version),
                                map(version, KrmMission({player, player}, events, version)));
    // One tree is a long chain of NOT nodes and the other is full at every level, so depth and
    // node count are strained separately.
    KrmMissionPlayerType deep = player, wide = player;
    deep.secondary = KrmNotChain(300);
    wide.secondary = KrmFullTree(12);
    std::vector<u8> cut = KrmMission({player}, events);
    // The last 300 bytes are dropped before the map is built around them, so the data stops early
    // inside its section. The mission must be longer than 300 bytes, or the subtraction would
    // wrap.
    cut.resize(cut.size() - 300);
    return seeded && Seed("krm_fuzz", "deep_tree", map(3, KrmMission({deep}))) &&
           Seed("krm_fuzz", "wide_tree", map(3, KrmMission({wide}))) && Seed("krm_fuzz", "cut_tree", map(3, cut));
}

void PutWord(std::vector<u8>& out, u32 value)
{
    // Lowest byte first, whatever the host's byte order: 600 is 0x258 and is written as 58 02 00
    // 00.
    for (int i = 0; i < 4; i++)
        out.push_back((u8)(value >> (8 * i)));
}

// Each section is a 12-byte header of id, version and body length, then the body. The length is
// taken from the body itself, so the two always agree; an empty body gives just the header.
void PutSaveSection(std::vector<u8>& image, u32 id, u32 version, const std::vector<u8>& body)
{
    PutWord(image, id);
    PutWord(image, version);
    PutWord(image, (u32)body.size());
    image.insert(image.end(), body.begin(), body.end());
}

// A save of the mission's state: the flags and timers (section 13,
// version 2) and two events (section 19), one already fired.
// The first byte picks the section and its version.
bool SeedAITeams()
{
    auto prefixed = [](u8 first, std::vector<u8> body) {
        body.insert(body.begin(), first);
        return body;
    };
    KrmConditionType flag = KrmLeaf(CONDITION_FLAG, 1);
    // The three teams cover a missing condition, a single flag and the same flag negated.
    std::vector<u8> teams = KrmTeams({{4, 0, {}}, {0, 7, flag}, {-1, 0, KrmNode(CONDITION_NOT, flag)}});
    std::vector<u8> points = KrmGenPoints(
        {{30000, 30000, 0, 3, 0, 2, 1200, {{2, 3}, {50, 2}}, {}}, {1000, 2000, 0, 6, 0x00050007, 1, 0, {}, flag}});
    // The first byte tells the target which of the two layouts follows: 1 for teams, 2 for
    // generation points.
    return Seed("aiteams_fuzz", "teams", prefixed(1, teams)) && Seed("aiteams_fuzz", "points", prefixed(2, points));
}

bool SeedMissionSave()
{
    // The sections start after 64 zero bytes, as they do in SeedEffectsSave.
    std::vector<u8> image(64, 0);
    std::vector<u8> info;
    // Sixteen words, so the body of section 13 is 64 bytes long.
    for (u32 word : {1u, 0u, 3u, 0u, 0u, 0u, 0u, 0xFFFFFFFFu, 1600u, 0u, 0u, 0u, 0u, 0u, 0u, 40u})
        PutWord(info, word);
    PutSaveSection(image, 13, 2, info);
    std::vector<u8> events;
    // The count in front must match the number of records the loop below writes.
    PutWord(events, 2);
    // The two events share the same condition tree and differ only in the first word after it.
    for (u32 method : {0u, 1u}) {
        KrmConditionType tree = KrmNode(CONDITION_AND, KrmLeaf(CONDITION_TRUE), KrmLeaf(CONDITION_EXPIREDTIMER, 0));
        events.insert(events.end(), tree.begin(), tree.end());
        for (u32 word : {method, 5u, 0u, 0u, 0u, 0u})
            PutWord(events, word);
    }
    PutSaveSection(image, 19, 1, events);
    // An empty section with id 255 closes the image, here and in SeedEffectsSave.
    PutSaveSection(image, 255, 1, {});
    return Seed("savegame_fuzz", "mission", image);
}

// A save of the effects: two effect animations (an explosion and a puff),
// an ember emitter and a counted one (sections 4 and 5), and a muzzle
// flash, a piece of debris and a smoking one in flight (section 6).
bool SeedEffectsSave()
{
    std::vector<u8> image(64, 0);
    std::vector<u8> effects;
    // Each record takes 4 + 24 + 6 + 8 = 42 bytes, packed without padding. No count stands in
    // front; a 255 in place of the next record's first byte closes the list, which makes the body
    // 85 bytes.
    for (u8 effect : {5, 2}) {
        effects.insert(effects.end(), {effect, 1, 3, 0});
        for (u32 word : {9000u, 9000u, 700u, 0u, 0u, 4u})
            PutWord(effects, word);
        effects.insert(effects.end(), {1, 0, 0, 2, 45, 0});
        PutWord(effects, 256);
        PutWord(effects, 256);
    }
    effects.push_back(255);
    PutSaveSection(image, 4, 1, effects);
    std::vector<u8> emitters;
    for (u8 kind : {1, 0}) {
        // The kind also chooses the second byte, 16 for kind 1 and 2 for kind 0. With eleven words
        // and three half-words behind these ten bytes, a record is 60 bytes long.
        emitters.insert(emitters.end(), {kind, (u8)(kind ? 16 : 2), 1, 1, 2, 1, 1, 0, 7, 7});
        for (u32 word : {9000u, 9000u, 900u, 10u, 0u, 100u, 1u, 1u, 10u, 250u, 250u})
            PutWord(emitters, word);
        for (u16 half : {80, 1, 1})
            emitters.insert(emitters.end(), {(u8)half, (u8)(half >> 8)});
    }
    emitters.push_back(255);
    PutSaveSection(image, 5, 1, emitters);
    std::vector<u8> missiles;
    // Unlike the two lists above, this one starts with a count and has no closing 255, so the
    // count must follow the number of slots in the loop.
    PutWord(missiles, 3);
    for (u8 slot : {6, 8, 9}) {
        // The fields are packed into 86 bytes per record, so adding or dropping one shifts
        // everything behind it. 0xFFFFFFF0 is -16 when read as a signed word.
        for (u32 word : {9000u, 9100u, 800u, 12u, 0xFFFFFFF0u, 40u, 100u, 200u, 300u})
            PutWord(missiles, word);
        missiles.insert(missiles.end(), {8, 0, 0, 0, 0, 0});
        PutWord(missiles, 0);
        PutWord(missiles, 0);
        missiles.insert(missiles.end(), {0, slot});
        for (u32 word : {0u, 10u, 10u, 20u, 30u, 256u})
            PutWord(missiles, word);
        // The bytes 0x58, 0x02 in the middle are 600, lowest byte first.
        missiles.insert(missiles.end(), {0, 0, 15, 28, 12, 0, 0x58, 0x02, 0, 0});
    }
    PutSaveSection(image, 6, 1, missiles);
    PutSaveSection(image, 255, 1, {});
    return Seed("savegame_fuzz", "effects", image);
}

// Scenery sections: every kind of item, a type beyond the table, and
// counts that run past the section.
bool SeedScenery(std::vector<KrmSectionType> sections)
{
    std::vector<u8> items = KrmScenery({{9, -500, 3000, 100, 90, 256, 256, 256},
                                        {108, 5000, 6000, 0, 360, 256, 256, 256},
                                        {201, 9000, 9000, 0, 0, 256, 256, 256},
                                        {250, 100, 100, 0, 0, 256, 256, 256},
                                        {0x12C, 7000, 7000, 50, 720, 512, 128, 300}});
    std::vector<u8> overlong = items;
    // Only the count at the front is raised, so the list claims far more than the five items that
    // follow it.
    overlong[1] = 0x10;
    // The opposite case: the count still says five, but the last 20 bytes are gone.
    std::vector<u8> cut(items.begin(), items.end() - 20);
    bool seeded = true;
    // The first element names std::pair so that the list's type can be deduced; the other two are
    // then built as the same type.
    for (const auto& [name, body] :
         {std::pair{"scenery", items}, {"scenery_overlong", overlong}, {"scenery_cut", cut}}) {
        // A fresh copy for each variant, so that every map carries exactly one scenery section
        // behind the shared ones.
        std::vector<KrmSectionType> with = sections;
        with.push_back({KRM_SCENERY, 0, body});
        seeded = seeded && Seed("krm_fuzz", name, MakeKrm("Scenery", 32, 32, 3, with));
    }
    return seeded;
}

// Lobby messages: the sender's id, then a state and a chat line.
bool SeedLobbyMessages()
{
    // Byte 0 is the sender and the 128-byte message starts at index 1, which is why the offsets
    // below are written as 1 plus a place in the message.
    std::vector<u8> state(1 + 128, 0);
    state[0] = 1;
    const u8 head[] = {1, 1, 1, 2, 150, 1, 2, 3, 4, 0, 1, 0, 1};
    std::copy(head, head + sizeof head, state.begin() + 1);
    state[1 + 96] = 1;
    // The text starts at byte 4 of the message, index 5 here, and the zeros behind "hi" end it.
    std::vector<u8> chat(1 + 68, 0);
    chat[0] = 2;
    chat[1] = 11;
    chat[5] = 'h', chat[6] = 'i';
    return Seed("lobby_fuzz", "state", state) && Seed("lobby_fuzz", "chat", chat);
}

// Two demo maps unpacked, one packed, and a small map of the fewest sections.
bool SeedMaps(const std::string& root)
{
    // Heights belong to tile corners, so a map of 32 by 32 tiles needs 33 by 33 of them, 1089 in
    // all. The mission section must stay last, because SeedMissions replaces the list's last
    // entry.
    std::vector<KrmSectionType> sections = {
        {KRM_TILE_TEXTURES, 0, KrmTileTextureList({{"grass", 1}, {"sand", 2}})},
        {KRM_TILES, 0, KrmTiles(std::vector<KrmTileType>(32 * 32, KrmTileType{2, 1}))},
        {KRM_HEIGHTS, 0, KrmHeights(std::vector<u16>(33 * 33, 700))},
        {KRM_UNITS, 1, KrmUnits(1, {}, {})},
        {KRM_MISSION, 3, KrmMission({KrmMissionPlayerType{}})},
    };
    return Seed("krm_fuzz", "small", MakeKrm("Small", 32, 32, 3, sections)) &&
           Seed("krm_fuzz", "campaign", MakeDemoMap(demoMaps[0])) &&
           Seed("krm_fuzz", "network", MakeDemoMap(demoMaps[demoMapCount - 1])) &&
           Seed("multimap_fuzz", "network", MakeDemoMap(demoMaps[demoMapCount - 1])) && SeedLobbyMessages() &&
           SeedFromRoot(root, "krm_fuzz", "maps/qorn/qmiss02.krm.fla") && SeedMissions(sections) && SeedMissionSave() &&
           SeedEffectsSave() && SeedScenery(sections);
}

bool SeedBoundaries(const std::string& root)
{
    // Three boundary files come packed from the demo root; the fourth is made directly from its
    // map and stays unpacked.
    return SeedFromRoot(root, "boundary_fuzz", "maps/human/hmiss01.bnd.fla") &&
           SeedFromRoot(root, "boundary_fuzz", "maps/human/hmiss03.bnd.fla") &&
           SeedFromRoot(root, "boundary_fuzz", "maps/network/n2r2m04.bnd.fla") &&
           Seed("boundary_fuzz", "hmiss02.bnd", MakeDemoBoundaries(demoMaps[1]));
}

bool SeedSound(const std::string& root)
{
    HostWaveFormatType format = PcmFormat(22050, 1, 16);
    std::vector<u8> tone = BuildWavFile(format, MakeTone(format, 441, 0.2, 0.5));
    // Movies are written straight to a full path instead of through Seed, so the folder needs its
    // closing slash before the names are appended.
    std::string movieFolder = corpus + "/movie_fuzz/";
    return SeedFromRoot(root, "sample_fuzz", "qdata/english/ingame.sfx") &&
           SeedFromRoot(root, "sample_fuzz", "data/english/hmiss01.sfx") &&
           SeedFromRoot(root, "sample_fuzz", "data/english/briefing.sfx") &&
           SeedFromRoot(root, "sample_fuzz", "qdata/music.sfx") && Seed("cdtrack_fuzz", "tone", tone) &&
           WriteMovieFile(movieFolder + "sound", {64, 48, 4, 15, 440}) &&
           WriteMovieFile(movieFolder + "silent", {40, 30, 3, 10, 0}) &&
           WriteMovieFile(corpus + "/cdtrack_fuzz/movie", {16, 16, 2, 10, 660});
}

// The object readers: libraries of the demo root, and small models with
// every feature (frames, sub-boxes, team and plain textures).
bool SeedObjects(const std::string& root)
{
    std::vector<DemoPartType> parts = {{DEMO_SHAPE_BOX, 0, 0, 40, 60, 80, 40, "armour", 9, 9, 9},
                                       {DEMO_SHAPE_BARREL, 0, 40, 60, 8, 60, 8, "attack1_c", 0, 0, 0},
                                       {DEMO_SHAPE_FLAT, 0, 0, 1, 70, 90, 0, "none", 0, 0, 0}};
    DemoModelType walker = MakeDemoModel("walker", parts);
    walker.frames = {RestFrame(walker), {{0, 5, 5, 5}, {3, -4, 2, 90}}, {{7, 1, 2, 3}}};
    walker.subBoxes = {{-60, 60, 0, 80, -80, 80}};
    std::string keywords = MakeKeywordObject(MakeDemoModel("tank", parts)) + "USERINFO \"a note\"\n";
    // A 2 by 2 picture at 16 bits per pixel needs 2 * 2 * 2 = 8 bytes. The 1 inserted below is the
    // same option byte that menu.tex gets, while alpine.tex gets 0.
    std::vector<u8> wide = MakeTextureLib({16, {}, {{"w.bmp", 0, {{2, 2, std::vector<u8>(8, 0x80)}}}}});
    wide.insert(wide.begin(), 1);
    return SeedFromRoot(root, "texlib_fuzz", "data/alpine.tex", {0}) &&
           SeedFromRoot(root, "texlib_fuzz", "qdata/menu.tex", {1}) && Seed("texlib_fuzz", "wide", wide) &&
           SeedFromRoot(root, "obl_fuzz", "qdata/menu.obl") &&
           Seed("jpl_fuzz", "models", MakeJpl({walker, MakeDemoModel("tank", parts)})) &&
           Seed("keyobject_fuzz", "tank", std::vector<u8>(keywords.begin(), keywords.end()));
}

// No terminating zero is written, so the seed ends at the text's last character, and an empty text
// fails as empty bytes do.
bool SeedText(const std::string& target, const std::string& name, const std::string& text)
{
    return Seed(target, name, std::vector<u8>(text.begin(), text.end()));
}

// The demo root's rules as their plain text, and texts at the reader's
// edges: nested comments, names of several words, level digits out of
// range, numbers in every form and a token past its buffer.
bool SeedAIRules()
{
    // The minimum delay of 3 is above its maximum of 1, "12abc" is a number with letters attached,
    // and the 80 letters k make the overlong token. The text ends on a keyword without its name
    // and value, so the reader meets the end of input inside an entry.
    std::string edges = "/* outer /* inner */ */ Max_Firepower 3 // a note\r\n"
                        "defcon_frequency 1.5e1 guard_range_fac -.25 hunt_probability_5 40\n"
                        "min_team_action_delay_2 3 max_team_action_delay_2 1\n"
                        "order_score heavy tank 40 order_score JEEP -5 7 order_score HIGH1 12abc\n"
                        "attack_lowly_probability_6 10\n" +
                        std::string(80, 'k') + " 1 order_score";
    return SeedText("airules_fuzz", "rules", FormatAIRules("rules", DemoAIRuleValues(), DemoOrderScores())) &&
           SeedText("airules_fuzz", "map", FormatAIRules("map", DemoMapAIRuleValues(demoMaps[0]), DemoOrderScores())) &&
           SeedText("airules_fuzz", "edges", edges);
}

// The demo missions' briefing scripts from the demo root.
bool SeedBriefingScripts(const std::string& root)
{
    // An empty list of briefings counts as success, and after a failure the remaining files are
    // skipped.
    bool seeded = true;
    for (const DemoBriefingType& briefing : DemoBriefings())
        seeded = seeded && SeedFromRoot(root, "briefscript_fuzz", briefing.file);
    return seeded;
}

// The globe's outlines and country database from the demo root.
bool SeedGlobe(const std::string& root)
{
    // The edge text holds grids with too few numbers, a quoted string of 300 characters and a bare
    // word of 40.
    return SeedFromRoot(root, "globe_fuzz", "data/globe.dat") &&
           SeedFromRoot(root, "countries_fuzz", "data/countries2.dat") &&
           SeedText("countries_fuzz", "edges",
                    "grid 1 2 country\n\"a\" grid 3 4 grid 5\nTEXTPOS 1 2 3 4 /* x */ text \"" + std::string(300, 'q') +
                        "\" " + std::string(40, 'k') + " graphy");
}

// The demo game text's command words with typed lines: a unit to make, a
// word in another case, and words and arguments past their buffers.
bool SeedConsoleCommands()
{
    // Each input is the list of command words, a newline and then the typed line. The last seed
    // stops at its newline, so its typed line is empty.
    std::string words = std::string(demoConsoleCommands) + "\n";
    return SeedText("consolecommand_fuzz", "make", words + "MAKE   jeep") &&
           SeedText("consolecommand_fuzz", "case", words + "funds") &&
           SeedText("consolecommand_fuzz", "long", words + std::string(90, 'W') + " " + std::string(90, 'a')) &&
           SeedText("consolecommand_fuzz", "empty", "A..B.\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrune-fuzzseeds <corpus-folder>\n");
        return 2;
    }
    corpus = argv[1];
    std::string root = corpus + "/demo-root";
    // The whole demo root has to exist before any seeding starts, because SeedFromRoot reads its
    // files back from disk.
    for (int i = 0; i < demoWriterCount; i++) {
        if (!demoWriters[i].write(root)) {
            std::fprintf(stderr, "kestrune-fuzzseeds: could not write the %s of '%s'\n", demoWriters[i].name,
                         root.c_str());
            return 1;
        }
    }
    bool seeded = SeedPictures(root) && SeedContainers(root) && SeedMaps(root) && SeedBoundaries(root) &&
                  SeedSound(root) && SeedObjects(root) && SeedAIRules() && SeedBriefingScripts(root) &&
                  SeedGlobe(root) && SeedConsoleCommands() && SeedAITeams();
    std::error_code error;
    // Runs before the result is checked, so the root is also removed when seeding failed. The
    // overload with an error code does not throw, and a failed removal does not change the exit
    // code.
    std::filesystem::remove_all(root, error);
    if (!seeded) {
        std::fprintf(stderr, "kestrune-fuzzseeds: could not write the seeds into '%s'\n", corpus.c_str());
        return 1;
    }
    return 0;
}
