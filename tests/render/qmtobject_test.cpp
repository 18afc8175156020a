/*
 * Checks the reader of text object files, from single tokens through whole objects to the scan
 * that collects only the user notes. Load writes a text into the fixture's directory and passes it
 * to qmtLoadObject, whose complaints arrive through Report and gather in one shared string,
 * separate from the captured log. A file that fails to load must yield null, a message, no stored
 * object and no memory left allocated.
 */
#include "mkdata/mkdata.h"
#include "objfixture.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/qmtobject.h"
#include "render/textures.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Grows with each message, so a test that loads several files has to clear it in between.
std::string reported;

// Has the printf-like form that the loader calls back. A message longer than 511 characters is
// cut, not overrun.
void Report(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    reported += line;
}

// Extends the store fixture with a 64 x 32 grey bitmap named wall, which the loader finds in the
// second texture directory at 16 bits a pixel. Loaded textures are freed before the base fixture
// is torn down.
struct KeywordTest : ObjectStoreTest {
    void SetUp() override
    {
        ObjectStoreTest::SetUp();
        reported.clear();
        screenBpp = 16;
        qmtSetTextureDirs("textr8", "textures");
        std::vector<u8> rgb(64 * 32 * 3, 0x80);
        std::vector<u8> bmp = MakeBmp24(64, 32, rgb);
        WriteFile("textures/wall.bmp", bmp);
    }
    void TearDown() override
    {
        qmtFreeLoadedTextures();
        ObjectStoreTest::TearDown();
    }
    // Each call overwrites the same file, so a second Load reads the new text under the old name.
    // With reuse left at 0 the file is read even if an object of that name is stored.
    QmtObjectType* Load(const std::string& text, i32 reuse = 0)
    {
        root.Write("objects/thing.obj", text);
        return qmtLoadObject("objects\\thing.obj", Report, reuse);
    }
};

// Keywords count only in capitals, so Face is a plain word. Numbers stop at the first character
// that does not fit: 12abc gives 12 and a lone minus gives 0. One too large for 32 bits is held at
// 0x7FFFFFFF, and a string without its closing quote ends with the file.
TEST_F(KeywordTest, TokensByTheirFirstCharacter)
{
    struct Case {
        const char* text;
        int kind;
        i32 integer;
        double real;
        const char* word;
    } cases[] = {
        {"1.5", QMT_TOKEN_REAL, 0, 1.5, ""},
        {"15", QMT_TOKEN_INTEGER, 15, 0, ""},
        {"-3", QMT_TOKEN_INTEGER, -3, 0, ""},
        {"-", QMT_TOKEN_INTEGER, 0, 0, ""},
        {"12abc", QMT_TOKEN_INTEGER, 12, 0, ""},
        {"99999999999", QMT_TOKEN_INTEGER, 0x7FFFFFFF, 0, ""},
        {"wall", QMT_TOKEN_WORD, 0, 0, "wall"},
        {"Face", QMT_TOKEN_WORD, 0, 0, "Face"},
        {"FACE", QMT_TOKEN_FACE, 0, 0, ""},
        {"SORTLIST", QMT_TOKEN_SORTLIST, 0, 0, ""},
        {"\"two words\"", QMT_TOKEN_STRING, 0, 0, "two words"},
        {"\"\"", QMT_TOKEN_STRING, 0, 0, ""},
        {"\"cut short", QMT_TOKEN_STRING, 0, 0, "cut short"},
        {"  (7,", QMT_TOKEN_INTEGER, 7, 0, ""},
        {"8)", QMT_TOKEN_INTEGER, 8, 0, ""},
        {"", QMT_TOKEN_END, 0, 0, ""},
        {", x", QMT_TOKEN_WORD, 0, 0, ""},
    };
    for (const Case& c : cases) {
        std::FILE* file = std::tmpfile();
        std::fputs(c.text, file);
        std::rewind(file);
        i32 integer = 0;
        double real = 0;
        char text[QMT_TOKEN_TEXT_SIZE] = "unset";
        EXPECT_EQ(qmtGetObjectToken(file, &integer, &real, text), c.kind) << c.text;
        if (c.kind == QMT_TOKEN_INTEGER) {
            EXPECT_EQ(integer, c.integer) << c.text;
        }
        if (c.kind == QMT_TOKEN_REAL) {
            EXPECT_DOUBLE_EQ(real, c.real) << c.text;
        }
        // An empty expected word means that the text is not checked, while an empty quoted string
        // is still compared.
        if (c.kind == QMT_TOKEN_STRING || (c.kind == QMT_TOKEN_WORD && *c.word)) {
            EXPECT_STREQ(text, c.word) << c.text;
        }
        std::fclose(file);
    }
}

TEST_F(KeywordTest, WordsOfMoreThan79CharactersAreRefused)
{
    for (size_t length : {79u, 80u}) {
        std::FILE* file = std::tmpfile();
        std::string word(length, 'w');
        // The quoted form comes first and the bare one second, so both kinds are tried at the
        // 79-character limit.
        std::fputs(("\"" + word + "\" " + word).c_str(), file);
        std::rewind(file);
        i32 integer;
        double real;
        char text[QMT_TOKEN_TEXT_SIZE];
        // Entries in a braced list are evaluated from left to right, so the first result belongs
        // to the quoted string.
        int kinds[2] = {qmtGetObjectToken(file, &integer, &real, text), qmtGetObjectToken(file, &integer, &real, text)};
        EXPECT_EQ(kinds[0], length == 79 ? QMT_TOKEN_STRING : QMT_TOKEN_TOO_LONG) << length;
        if (length == 79) {
            EXPECT_EQ(kinds[1], QMT_TOKEN_WORD);
        }
        std::fclose(file);
    }
}

TEST_F(KeywordTest, AnObjectReadsBackAsWritten)
{
    DemoModelType model = Pyramid("thing");
    model.sortLists[1] = {3};
    // The two statements added at the end must be accepted without any message.
    QmtObjectType* object = Load(MakeKeywordObject(model) + "USERINFO \"a note\"\nLIT 1 GOURAUD 0\n");
    ASSERT_NE(object, nullptr) << reported;
    EXPECT_EQ(reported, "");
    EXPECT_STREQ(object->name, "thing");
    EXPECT_EQ(object->flags & QMTOBJ_LIBRARY, 0);
    EXPECT_EQ(object->vertexCount, 5);
    EXPECT_EQ(object->vertices[4].z, 150);
    EXPECT_EQ(object->polygonCount, 5);
    const QmtPolyType& side = object->polygons[0];
    ASSERT_NE(side.texture, nullptr);
    EXPECT_EQ(side.texture, FindLoadedTexture("wall"));
    EXPECT_EQ(loadedTextureCount, 1) << "one texture for every face";
    // Texture coordinates end up in texels: halfway across 64 columns is 32, and the v of 31 below
    // is the last of the 32 rows.
    EXPECT_EQ(side.vertices[2].u, 32) << "half of a 64-texel 16-bit texture";
    EXPECT_EQ(side.vertices[0].v, 31);
    EXPECT_EQ(side.tile, 0x11);
    EXPECT_EQ(side.red, 200);
    const QmtPolyType& base = object->polygons[4];
    EXPECT_EQ(base.texture, nullptr);
    EXPECT_EQ(base.vertexCount, 4);
    EXPECT_EQ(base.vertices[3].index, 0);
    EXPECT_EQ(base.tile, 0x32);
    EXPECT_EQ(object->sortListCounts[1], 1);
    // Sort lists hold pointers into the object's own polygon array, not numbers, so they are valid
    // only as long as that array stays in place.
    EXPECT_EQ(object->sortLists[1][0], &object->polygons[3]);
    EXPECT_EQ(object->sortLists[2][0], &object->polygons[4]);
    EXPECT_EQ(qmtFindObject("THING"), object);
    qmtDeleteObject(object);
}

TEST_F(KeywordTest, ReuseReturnsTheStoredObject)
{
    std::string text = MakeKeywordObject(Pyramid("thing"));
    QmtObjectType* first = Load(text, 1);
    ASSERT_NE(first, nullptr);
    // Reuse finds the object by name and returns the same pointer. Without it, the load below
    // makes a second object of the same name, and the store then holds both.
    EXPECT_EQ(Load(text, 1), first);
    EXPECT_NE(Logged().find("Found object 'thing' in cache...\n"), std::string::npos);
    QmtObjectType* second = Load(text, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(ObjectCount(), 2);
}

// Pieces of a complete small file, from which the faulty ones are built. The header promises three
// vertices and two faces, face and face1 supply those, and sort fills list 1 with two entries, 0
// and 1.
const char* const header = "VERTEXCOUNT 3 FACECOUNT 2 VERTICES 0 0 0 1 0 0 0 1 0\n";
const char* const face = "FACE 0 TEXTURE none NOOFVERTS 3 VERT 0 0.0 0.0 0 VERT 1 0.0 0.0 0 VERT 2 0.0 0.0 0\n";
const char* const face1 = "FACE 1 NOOFVERTS 3 VERT 0 0.0 0.0 0 VERT 1 0.0 0.0 0 VERT 2 0.0 0.0 0\n";
const char* const sort = "SORTLIST 1 2 0 1\n";

// Covers wrong value types, ranges, order and repeats. Positions in messages count from 0: in 1 2
// 3 4 x the bad value is vertex 1, component 1. Where a float is due, a plain 1 is refused. A
// fourth VERT in a face of three is out of range even though its index is valid.
TEST_F(KeywordTest, FaultyFilesAreReportedAndLeaveNothing)
{
    struct Case {
        std::string text;
        const char* line;
    } cases[] = {
        {std::string(header) + face + face1, "LoadObject(objects\\thing.obj): SYNTAX ERROR - No sortlist in file\n"},
        {"FACECOUNT x", "qmtLoadObject(objects\\thing.obj): SYNTAX ERROR - Expected int value after FACECOUNT\n"},
        {"VERTEXCOUNT 1.5", "qmtLoadObject(objects\\thing.obj): SYNTAX ERROR - Expected int value after VERTEXCOUNT\n"},
        {"VERTEXCOUNT 3 VERTICES 1 2 3", "Expected VERTEXCOUNT and FACECOUNT before VERTICES\n"},
        {"VERTEXCOUNT 2 FACECOUNT 1 VERTICES 1 2 3 4 x", "Expected int value in VERTICES at vertex 1:1\n"},
        {std::string(header) + "FACE", "Expected int value after FACE\n"},
        {std::string(header) + "FACE 0 TEXTURE 5",
         "LoadObject(objects\\thing.obj): SYNTAX ERROR - Expected name after TEXTURE\n"},
        {std::string(header) + "FACE 0 COLOR 1 2 x", "Expected BLUE value after COLOR\n"},
        {std::string(header) + "VERTORDER", "Obsolete VERTORDER token used\n"},
        {"VERSION x", "LoadObject(objects\\thing.obj): SYNTAX ERROR - Expected int value after VERSION\n"},
        {std::string(header) + "FACE 0 TILE", "Expected int value after TILE\n"},
        {std::string(header) + "FACE 0 NOOFVERTS 3 VERT 0 1 0.0 0", "Expected float value after VERT\n"},
        {std::string(header) + "FACE 0 NOOFVERTS 3 VERT 0 1.0 0.0 x", "Expected int value after VERT\n"},
        {"USERINFO 5", "Expected string value after USERINFO\n"},
        {std::string(header) + "SORTLIST x", "Expected ocid value after SORTLIST\n"},
        {std::string(header) + "SORTLIST 1 2 0 x", "Expected int value in SORTLIST at entry 1\n"},
        // Values out of range, and statements out of order.
        {std::string(header) + "FACE 2", "FACE out of range\n"},
        {std::string(header) + "FACE -1", "FACE out of range\n"},
        {std::string(header) + "FACE 0 NOOFVERTS 5", "NOOFVERTS out of range\n"},
        {std::string(header) + "FACE 0 NOOFVERTS 3 VERT 3 0.0 0.0 0", "VERT out of range\n"},
        {std::string(header) + "FACE 0 NOOFVERTS 3" + " VERT 0 0.0 0.0 0" + " VERT 0 0.0 0.0 0" + " VERT 0 0.0 0.0 0" +
             " VERT 0 0.0 0.0 0",
         "VERT out of range\n"},
        {std::string(header) + "SORTLIST 9 0", "SORTLIST out of range\n"},
        {std::string(header) + "SORTLIST 0 0", "SORTLIST out of range\n"},
        {std::string(header) + "SORTLIST 1 1 2", "SORTLIST entry out of range\n"},
        {"SORTLIST 1 1 0", "SORTLIST before FACECOUNT\n"},
        {std::string(header) + "COLOR 1 2 3", "COLOR before FACE\n"},
        {std::string(header) + "NOOFVERTS 3", "NOOFVERTS before FACE\n"},
        {std::string(header) + "TEXTURE none", "TEXTURE before FACE\n"},
        {std::string(header) + "VERT 0 0.0 0.0 0", "VERT before FACE\n"},
        {"FACE 0", "FACE before FACECOUNT\n"},
        {"VERTEXCOUNT 1025", "VERTEXCOUNT out of range\n"},
        {"VERTEXCOUNT 0", "VERTEXCOUNT out of range\n"},
        {"VERTEXCOUNT 2 VERTEXCOUNT 2", "VERTEXCOUNT given twice\n"},
        {"FACECOUNT 2 FACECOUNT 2", "FACECOUNT given twice\n"},
        {"FACECOUNT 2 " + std::string(sort), "No vertices in file\n"},
        {std::string(header) + face + sort, "A FACE has no vertices\n"},
        {"word " + std::string(80, 'x'), "Word too long\n"},
    };
    for (const Case& c : cases) {
        reported.clear();
        // Measured anew for each case, so a leak is blamed on the text that caused it.
        int before = UsedBlocks();
        EXPECT_EQ(Load(c.text), nullptr) << c.text;
        EXPECT_NE(reported.find(c.line), std::string::npos) << c.text << "\n" << reported;
        EXPECT_EQ(ObjectCount(), 0) << c.text;
        EXPECT_EQ(UsedBlocks(), before) << c.text;
    }
    // The same pieces put together in full must load, which shows that the failures above come
    // from the faults and not from the pieces.
    EXPECT_NE(Load(std::string(header) + face + face1 + sort), nullptr) << reported;
}

TEST_F(KeywordTest, AMissingFileAndAnOverlongNameAreReported)
{
    EXPECT_EQ(qmtLoadObject("objects\\none.obj", Report, 0), nullptr);
    EXPECT_EQ(reported, "qmtLoadObject: Could not open file 'objects\\none.obj'\n");
    reported.clear();
    EXPECT_EQ(qmtLoadObject(std::string(80, 'n').c_str(), Report, 0), nullptr);
    EXPECT_NE(reported.find("qmtLoadObject: File name too long"), std::string::npos);
    EXPECT_EQ(ObjectCount(), 0);
}

// The context is the vector to fill, passed through the scan untyped. The text is copied into a
// string, so it need not outlive the call.
void Collect(void* context, const char* text)
{
    ((std::vector<std::string>*)context)->push_back(text);
}

// Other statements are passed over, and an empty note is handed over like the rest. Notes are
// delivered as they are met: in the broken file the first has already reached the callback when
// the scan returns 0, so a failed scan does not mean that nothing was collected.
TEST_F(KeywordTest, UserInfoNotesAreHandedOverInOrder)
{
    root.Write("objects/notes.obj", "OBJECT USERINFO \"first note\" VERTEXCOUNT 1 USERINFO \"\" USERINFO \"last\"");
    std::vector<std::string> notes;
    EXPECT_EQ(qmtScanObjectUserInfo("objects\\notes.obj", Collect, &notes), 1);
    EXPECT_EQ(notes, (std::vector<std::string>{"first note", "", "last"}));
    root.Write("objects/broken.obj", "USERINFO \"kept\" USERINFO 5");
    notes.clear();
    EXPECT_EQ(qmtScanObjectUserInfo("objects\\broken.obj", Collect, &notes), 0);
    EXPECT_EQ(notes, (std::vector<std::string>{"kept"}));
    EXPECT_EQ(qmtScanObjectUserInfo("objects\\none.obj", Collect, &notes), 0);
}

} // namespace
