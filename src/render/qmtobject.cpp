/*
 * Reads a model as a stream of tokens: qmtGetObjectToken classifies one word at a time,
 * ReadObjectFile passes each token to ReadStatement, and the statement readers fetch their own
 * operands and write into the object. One ObjectReadType carries the file, the latest token's
 * value, the current polygon and the object through these calls. Counts must come before the data
 * that uses them, and a polygon's texture and vertex count before its corners. A reader that fails
 * returns 0, which ends the read and makes qmtLoadObject delete the half-built object.
 * qmtScanObjectUserInfo runs through the same tokens without building anything.
 */
#include "render/qmtobject.h"

#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/objlibread.h"
#include "render/textures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

enum : int { QMT_FILE_NAME_LIMIT = 79, QMT_FACE_LIMIT = 0x10000, QMT_SORT_ENTRY_LIMIT = 0x10000 };

// Matched whole and case-sensitively, so the order of entries is free and a lower-case vertices is
// a plain word.
static const struct {
    const char* word;
    QmtTokenKind kind;
} objectKeywords[] = {
    {"OBJECT", QMT_TOKEN_OBJECT},       {"FACECOUNT", QMT_TOKEN_FACECOUNT}, {"VERTEXCOUNT", QMT_TOKEN_VERTEXCOUNT},
    {"VERTICES", QMT_TOKEN_VERTICES},   {"FACE", QMT_TOKEN_FACE},           {"TEXTURE", QMT_TOKEN_TEXTURE},
    {"COLOR", QMT_TOKEN_COLOR},         {"VERTORDER", QMT_TOKEN_VERTORDER}, {"VERSION", QMT_TOKEN_VERSION},
    {"NOOFVERTS", QMT_TOKEN_NOOFVERTS}, {"VERT", QMT_TOKEN_VERT},           {"LIT", QMT_TOKEN_LIT},
    {"GOURAUD", QMT_TOKEN_GOURAUD},     {"TWOSIDED", QMT_TOKEN_TWOSIDED},   {"DRAWAFTER", QMT_TOKEN_DRAWAFTER},
    {"USERINFO", QMT_TOKEN_USERINFO},   {"SORTLIST", QMT_TOKEN_SORTLIST},   {"TILE", QMT_TOKEN_TILE},
};

static int IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// An opening bracket is not among these, so VERT(3 is read as one unknown word; a keyword needs a
// blank before its bracket.
static int EndsWord(int c)
{
    return c == EOF || IsBlank(c) || c == ',' || c == ')';
}

// The leading digits after an optional minus sign, held within i32.
static i32 LeadingInteger(const char* word)
{
    bool negative = *word == '-';
    i64 value = 0;
    // Clamping at every digit keeps the i64 from overflowing however long the number is, and one
    // step past the largest i32 is let through so that -2147483648 survives. 99999999999 stops at
    // 2147483648 and becomes 2147483647 below.
    for (const char* c = word + (negative ? 1 : 0); *c >= '0' && *c <= '9'; c++)
        value = std::min<i64>(value * 10 + (*c - '0'), 0x80000000LL);
    value = negative ? -value : std::min<i64>(value, 0x7FFFFFFF);
    return (i32)value;
}

// Collects characters until stop says so; 0 when more than the text holds.
static int Collect(std::FILE* file, char* text, int first, int (*stop)(int))
{
    // The stopping character is consumed and dropped, which is how the comma or closing bracket
    // after a number disappears. On overflow the text is left without a terminator, so it must not
    // be used.
    int length = 0;
    for (int c = first; !stop(c); c = std::fgetc(file)) {
        if (length == QMT_TOKEN_TEXT_SIZE - 1)
            return 0;
        text[length++] = (char)c;
    }
    text[length] = 0;
    return 1;
}

static int EndsString(int c)
{
    return c == EOF || c == '"';
}

// The first character after blanks and opening brackets tells a string from a number or word. A
// keyword leaves text, integer and real as they were. A comma or closing bracket standing where a
// word should start gives an empty QMT_TOKEN_WORD.
int qmtGetObjectToken(std::FILE* file, i32* integer, double* real, char* text)
{
    int c = std::fgetc(file);
    while (IsBlank(c) || c == '(')
        c = std::fgetc(file);
    if (c == EOF)
        return QMT_TOKEN_END;
    if (c == '"')
        return Collect(file, text, std::fgetc(file), EndsString) ? QMT_TOKEN_STRING : QMT_TOKEN_TOO_LONG;
    char word[QMT_TOKEN_TEXT_SIZE];
    if (!Collect(file, word, c, EndsWord))
        return QMT_TOKEN_TOO_LONG;
    if ((word[0] >= '0' && word[0] <= '9') || word[0] == '-') {
        // The full stop alone decides: 1.0 and 5. are reals, while 1 is an integer and cannot
        // stand where a real is required. A word such as .5 starts with neither a digit nor a
        // minus sign and never gets here.
        if (std::strchr(word, '.')) {
            *real = std::atof(word);
            return QMT_TOKEN_REAL;
        }
        *integer = LeadingInteger(word);
        return QMT_TOKEN_INTEGER;
    }
    for (const auto& keyword : objectKeywords)
        if (std::strcmp(word, keyword.word) == 0)
            return keyword.kind;
    std::memcpy(text, word, sizeof(word));
    return QMT_TOKEN_WORD;
}

// State of one load, zeroed before use so that face starts as null and NeedFace can tell that no
// FACE has been read. text, integer and real are overwritten by later tokens, so a reader must
// save a value before it calls NextToken again.
struct ObjectReadType {
    std::FILE* file;
    const char* fileName;
    ObjectReportType report;
    QmtObjectType* object;
    QmtPolyType* face; // the current polygon
    i32 faceVertex;    // the next of its vertices that VERT fills
    int sortListSeen;
    char text[QMT_TOKEN_TEXT_SIZE];
    i32 integer;
    double real;
};

static int NextToken(ObjectReadType* read)
{
    return qmtGetObjectToken(read->file, &read->integer, &read->real, read->text);
}

// The next integer, or 0 after the report line that names what it follows.
static int ExpectInteger(ObjectReadType* read, const char* format, const char* after)
{
    if (NextToken(read) == QMT_TOKEN_INTEGER)
        return 1;
    read->report(format, read->fileName, after);
    return 0;
}

static int Refuse(ObjectReadType* read, const char* what)
{
    read->report("qmtLoadObject(%s): SYNTAX ERROR - %s\n", read->fileName, what);
    return 0;
}

static int ExpectValue(ObjectReadType* read, const char* keyword)
{
    return ExpectInteger(read, "LoadObject(%s): SYNTAX ERROR - Expected int value after %s\n", keyword);
}

static int ReadVertexCount(ObjectReadType* read)
{
    QmtObjectType* object = read->object;
    if (!ExpectInteger(read, "qmtLoadObject(%s): SYNTAX ERROR - Expected int value after %s\n", "VERTEXCOUNT"))
        return 0;
    if (object->vertices)
        return Refuse(read, "VERTEXCOUNT given twice");
    if (read->integer < 1 || read->integer > QMT_OBJECT_VERTEX_LIMIT)
        return Refuse(read, "VERTEXCOUNT out of range");
    char tag[64];
    std::snprintf(tag, sizeof(tag), "Object '%s' vertices", object->name);
    object->vertices = (QmtVertexType*)AllocMem((u32)read->integer * sizeof(QmtVertexType), tag, "qmt3d", __LINE__);
    if (!object->vertices) {
        read->report("qmtLoadObject(%s): FATAL ERROR - Out of memory for %d vertices\n", read->fileName, read->integer);
        return 0;
    }
    std::memset(object->vertices, 0, (size_t)read->integer * sizeof(QmtVertexType));
    // Set only once the array exists, so a failed allocation leaves the count at 0.
    object->vertexCount = read->integer;
    return 1;
}

static int ReadFaceCount(ObjectReadType* read)
{
    QmtObjectType* object = read->object;
    if (!ExpectInteger(read, "qmtLoadObject(%s): SYNTAX ERROR - Expected int value after %s\n", "FACECOUNT"))
        return 0;
    // The array must stay where it is once allocated, as read->face and the sort lists hold
    // pointers into it.
    if (object->polygons)
        return Refuse(read, "FACECOUNT given twice");
    if (read->integer < 1 || read->integer > QMT_FACE_LIMIT)
        return Refuse(read, "FACECOUNT out of range");
    char tag[64];
    std::snprintf(tag, sizeof(tag), "Object '%s' polygons", object->name);
    object->polygons = (QmtPolyType*)AllocMem((u32)read->integer * sizeof(QmtPolyType), tag, "qmt3d", __LINE__);
    if (!object->polygons) {
        read->report("qmtLoadObject(%s): FATAL ERROR - Out of memory for %d polys\n", read->fileName, read->integer);
        return 0;
    }
    // Later checks rely on the zeros: a vertexCount of 0 makes VERT fail before NOOFVERTS, and
    // marks a polygon that was never described.
    std::memset(object->polygons, 0, (size_t)read->integer * sizeof(QmtPolyType));
    object->polygonCount = read->integer;
    return 1;
}

static int ReadVertices(ObjectReadType* read)
{
    QmtObjectType* object = read->object;
    if (!object->vertices || !object->polygons) {
        read->report("qmtLoadObject(%s): SYNTAX ERROR - Expected VERTEXCOUNT and FACECOUNT before VERTICES\n",
                     read->fileName);
        return 0;
    }
    for (i32 i = 0; i < object->vertexCount; i++) {
        i32* axes[3] = {&object->vertices[i].x, &object->vertices[i].y, &object->vertices[i].z};
        for (int axis = 0; axis < 3; axis++) {
            if (NextToken(read) != QMT_TOKEN_INTEGER) {
                read->report("qmtLoadObject(%s): SYNTAX ERROR - Expected int value in VERTICES at vertex %d:%d\n",
                             read->fileName, i, axis);
                return 0;
            }
            *axes[axis] = read->integer;
        }
    }
    return 1;
}

static int ReadFace(ObjectReadType* read)
{
    if (!ExpectInteger(read, "qmtLoadObject(%s): SYNTAX ERROR - Expected int value after %s\n", "FACE"))
        return 0;
    if (!read->object->polygons)
        return Refuse(read, "FACE before FACECOUNT");
    if (read->integer < 0 || read->integer >= read->object->polygonCount)
        return Refuse(read, "FACE out of range");
    read->face = &read->object->polygons[read->integer];
    // A polygon without a TILE statement keeps this 1 instead of the zero left by the memset.
    read->face->tile = 1;
    read->faceVertex = 0;
    return 1;
}

static int NeedFace(ObjectReadType* read, const char* keyword)
{
    if (read->face)
        return 1;
    read->report("qmtLoadObject(%s): SYNTAX ERROR - %s before FACE\n", read->fileName, keyword);
    return 0;
}

static int ReadTexture(ObjectReadType* read)
{
    if (NextToken(read) != QMT_TOKEN_WORD) {
        read->report("LoadObject(%s): SYNTAX ERROR - Expected name after TEXTURE\n", read->fileName);
        return 0;
    }
    if (!NeedFace(read, "TEXTURE"))
        return 0;
    // A null texture also tells ReadVert to leave the corner's texels alone, so TEXTURE has to
    // come before the polygon's VERT lines.
    read->face->texture = IsNoTexture(read->text) ? nullptr : qmtLoadObjectTexture(read->text, nullptr, 1, 1);
    return 1;
}

static int ReadColour(ObjectReadType* read)
{
    u8 channels[3];
    static const char* const names[3] = {"RED", "GREEN", "BLUE"};
    for (int i = 0; i < 3; i++) {
        if (NextToken(read) != QMT_TOKEN_INTEGER) {
            read->report("LoadObject(%s): SYNTAX ERROR - Expected %s value after COLOR\n", read->fileName, names[i]);
            return 0;
        }
        channels[i] = (u8)read->integer;
    }
    if (!NeedFace(read, "COLOR"))
        return 0;
    read->face->red = channels[0];
    read->face->green = channels[1];
    read->face->blue = channels[2];
    return 1;
}

static int ReadVertexOrder(ObjectReadType* read)
{
    if (!ExpectValue(read, "NOOFVERTS") || !NeedFace(read, "NOOFVERTS"))
        return 0;
    if (read->integer < 3 || read->integer > QMT_POLY_VERTICES)
        return Refuse(read, "NOOFVERTS out of range");
    read->face->vertexCount = (u8)read->integer;
    read->faceVertex = 0;
    return 1;
}

// The texture's width in texels, as the display holds it.
static i32 TextureWidth(const TextureType* texture)
{
    // For the same width the size code is one higher at 16 bits, as in getTextureSizeCode, so the
    // power is halved: 64 texels are code 6 at 8 bits and code 7 at 16, where 128 / 2 gives 64
    // back.
    i32 width = 1 << texture->sizeCode;
    return screenBpp == 16 ? width / 2 : width;
}

static int ReadVert(ObjectReadType* read)
{
    const char* intLine = "LoadObject(%s): SYNTAX ERROR - Expected int value after VERT\n";
    const char* floatLine = "LoadObject(%s): SYNTAX ERROR - Expected float value after VERT\n";
    if (NextToken(read) != QMT_TOKEN_INTEGER) {
        read->report(intLine, read->fileName);
        return 0;
    }
    // Saved because the closing integer of the statement overwrites read->integer. That last
    // number must be present but is not used.
    i32 index = read->integer;
    float fractions[2];
    // Both texture coordinates must be written with a full stop; a plain 0 or 1 is an integer
    // token and is refused.
    for (float& fraction : fractions) {
        if (NextToken(read) != QMT_TOKEN_REAL) {
            read->report(floatLine, read->fileName);
            return 0;
        }
        fraction = (float)read->real;
    }
    if (NextToken(read) != QMT_TOKEN_INTEGER) {
        read->report(intLine, read->fileName);
        return 0;
    }
    if (!NeedFace(read, "VERT"))
        return 0;
    // The last test keeps a polygon from taking more corners than its NOOFVERTS allows.
    if (index < 0 || index >= read->object->vertexCount || read->faceVertex >= read->face->vertexCount)
        return Refuse(read, "VERT out of range");
    QmtPolyVertexType* corner = &read->face->vertices[read->faceVertex++];
    corner->index = (u16)index;
    if (read->face->texture) {
        corner->u = ScaledTexel(fractions[0], TextureWidth(read->face->texture));
        corner->v = ScaledTexel(fractions[1], read->face->texture->height);
    }
    return 1;
}

static int ReadSortList(ObjectReadType* read)
{
    const char* ocid = "qmtLoadObject(%s): SYNTAX ERROR - Expected ocid value after SORTLIST\n";
    if (NextToken(read) != QMT_TOKEN_INTEGER) {
        read->report(ocid, read->fileName);
        return 0;
    }
    // Lists are numbered from 1 in the file and from 0 in the object.
    i32 list = read->integer - 1;
    if (NextToken(read) != QMT_TOKEN_INTEGER) {
        read->report(ocid, read->fileName);
        return 0;
    }
    i32 count = read->integer;
    QmtObjectType* object = read->object;
    if (!object->polygons)
        return Refuse(read, "SORTLIST before FACECOUNT");
    if (list < 0 || list >= QMT_SORT_LISTS || count < 0 || count > QMT_SORT_ENTRY_LIMIT)
        return Refuse(read, "SORTLIST out of range");
    // A repeated SORTLIST replaces the earlier one. The count is cleared before the new
    // allocation, so a failure cannot leave an old count beside a null list.
    FreeMem(object->sortLists[list]);
    object->sortListCounts[list] = 0;
    // The extra byte keeps a list of 0 entries from asking for an empty block.
    object->sortLists[list] = (QmtPolyType**)AllocMem((u32)count * sizeof(QmtPolyType*) + 1, "Sortlist", "qmt3d",
                                                      __LINE__);
    if (!object->sortLists[list]) {
        read->report("qmtLoadObject(%s): FATAL ERROR - Out of memory for %d sortlist\n", read->fileName, count);
        return 0;
    }
    for (i32 i = 0; i < count; i++) {
        if (NextToken(read) != QMT_TOKEN_INTEGER) {
            read->report("qmtLoadObject(%s): SYNTAX ERROR - Expected int value in SORTLIST at entry %d\n",
                         read->fileName, i);
            return 0;
        }
        if (read->integer < 0 || read->integer >= object->polygonCount)
            return Refuse(read, "SORTLIST entry out of range");
        object->sortLists[list][i] = &object->polygons[read->integer];
        // Raised entry by entry, so that the count covers just the pointers already written if the
        // list breaks off.
        object->sortListCounts[list] = i + 1;
    }
    read->sortListSeen = 1;
    return 1;
}

static int ReadUserInfo(ObjectReadType* read)
{
    // The text is checked and dropped here; qmtScanObjectUserInfo is the reader that hands it out.
    if (NextToken(read) == QMT_TOKEN_STRING)
        return 1;
    read->report("qmtLoadObject(%s): SYNTAX ERROR - Expected string value after USERINFO\n", read->fileName);
    return 0;
}

// One statement from its keyword; 1 to read on.
static int ReadStatement(ObjectReadType* read, int kind)
{
    switch (kind) {
    case QMT_TOKEN_TOO_LONG:
        return Refuse(read, "Word too long");
    case QMT_TOKEN_VERSION:
        return ExpectValue(read, "VERSION");
    case QMT_TOKEN_VERTEXCOUNT:
        return ReadVertexCount(read);
    case QMT_TOKEN_FACECOUNT:
        return ReadFaceCount(read);
    case QMT_TOKEN_VERTICES:
        return ReadVertices(read);
    case QMT_TOKEN_FACE:
        return ReadFace(read);
    case QMT_TOKEN_NOOFVERTS:
        return ReadVertexOrder(read);
    case QMT_TOKEN_VERT:
        return ReadVert(read);
    case QMT_TOKEN_TEXTURE:
        return ReadTexture(read);
    case QMT_TOKEN_COLOR:
        return ReadColour(read);
    case QMT_TOKEN_TILE:
        if (!ExpectValue(read, "TILE") || !NeedFace(read, "TILE"))
            return 0;
        read->face->tile = (u8)read->integer;
        return 1;
    // LIT, GOURAUD, TWOSIDED and DRAWAFTER must carry an integer, but the value is not stored in
    // the object.
    case QMT_TOKEN_LIT:
        return ExpectValue(read, "LIT");
    case QMT_TOKEN_GOURAUD:
        return ExpectValue(read, "GOURAUD");
    case QMT_TOKEN_TWOSIDED:
        return ExpectValue(read, "TWOSIDED");
    case QMT_TOKEN_DRAWAFTER:
        return ExpectValue(read, "DRAWAFTER");
    case QMT_TOKEN_USERINFO:
        return ReadUserInfo(read);
    case QMT_TOKEN_SORTLIST:
        return ReadSortList(read);
    case QMT_TOKEN_VERTORDER:
        read->report("LoadObject(%s): SYNTAX ERROR - Obsolete VERTORDER token used\n", read->fileName);
        return 0;
    // OBJECT, unknown words, stray numbers and strings are passed over, as are the empty words
    // left by lone commas and closing brackets.
    default:
        return 1;
    }
}

// The file name cut at its last full stop, after its last backslash.
static void ObjectNameOf(const char* fileName, char* name)
{
    char text[QMT_FILE_NAME_LIMIT + 1];
    CopyString(text, fileName, sizeof(text));
    // The extension is cut before the directory is dropped: models\tank.v2.txt becomes
    // models\tank.v2 and then tank.v2. Forward slashes stay in the name.
    char* dot = std::strrchr(text, '.');
    if (dot)
        *dot = 0;
    const char* slash = std::strrchr(text, '\\');
    CopyString(name, slash ? slash + 1 : text, QMT_OBJECT_NAME_SIZE);
}

// Walks the list itself instead of calling qmtFindObject, which by its description would mark a
// hit as referenced and log a miss.
static QmtObjectType* StoredObject(const char* name)
{
    QmtObjectType* list = qmtGetObjectList();
    for (QmtObjectType* object = list ? list->next : nullptr; object && object != list; object = object->next)
        if (strcasecmp(object->name, name) == 0)
            return object;
    return nullptr;
}

static int ReadObjectFile(ObjectReadType* read)
{
    for (int kind = NextToken(read); kind != QMT_TOKEN_END; kind = NextToken(read))
        if (!ReadStatement(read, kind))
            return 0;
    // A sort list also proves that the polygon array exists, since ReadSortList refuses to run
    // before FACECOUNT; so only the vertices need a test of their own.
    if (!read->sortListSeen) {
        read->report("LoadObject(%s): SYNTAX ERROR - No sortlist in file\n", read->fileName);
        return 0;
    }
    if (!read->object->vertices)
        return Refuse(read, "No vertices in file");
    // Catches polygons that FACECOUNT promised but no NOOFVERTS filled in.
    for (i32 i = 0; i < read->object->polygonCount; i++)
        if (read->object->polygons[i].vertexCount < 3)
            return Refuse(read, "A FACE has no vertices");
    return 1;
}

QmtObjectType* qmtLoadObject(const char* fileName, ObjectReportType report, i32 reuse)
{
    if (std::strlen(fileName) > QMT_FILE_NAME_LIMIT) {
        report("qmtLoadObject: File name too long '%.40s...'\n", fileName);
        return nullptr;
    }
    char name[QMT_OBJECT_NAME_SIZE];
    ObjectNameOf(fileName, name);
    // The match is by name alone, so a\tank.txt and b\tank.txt share one object when reuse is set.
    // Without reuse the search is skipped, and a second object of that name can be made.
    QmtObjectType* stored = reuse ? StoredObject(name) : nullptr;
    if (stored) {
        DebugPrintf("Found object '%s' in cache...\n", name);
        return stored;
    }
    QmtObjectType* object = qmtCreateObject();
    if (!object) {
        report("qmtLoadObject: out of memory\n");
        return nullptr;
    }
    CopyString(object->name, name, sizeof(object->name));
    // ReadVertexCount and ReadFaceCount take a non-null array to mean that the count was already
    // given, so both must start as null.
    object->vertexCount = object->polygonCount = 0;
    object->vertices = nullptr;
    object->polygons = nullptr;
    for (i32& count : object->sortListCounts)
        count = 0;
    ObjectReadType read = {};
    read.file = FileFOpen(fileName, "r");
    read.fileName = fileName;
    read.report = report;
    read.object = object;
    if (!read.file) {
        qmtDeleteObject(object);
        report("qmtLoadObject: Could not open file '%s'\n", fileName);
        return nullptr;
    }
    int whole = ReadObjectFile(&read);
    std::fclose(read.file);
    if (!whole) {
        qmtDeleteObject(object);
        return nullptr;
    }
    return object;
}

// Reads through the tokens without creating an object or loading textures. Strings found before a
// fault have already been handed out when it returns 0.
int qmtScanObjectUserInfo(const char* fileName, UserInfoCallbackType callback, void* context)
{
    std::FILE* file = FileFOpen(fileName, "r");
    if (!file)
        return 0;
    char text[QMT_TOKEN_TEXT_SIZE];
    i32 integer;
    double real;
    for (int kind = qmtGetObjectToken(file, &integer, &real, text); kind != QMT_TOKEN_END;
         kind = qmtGetObjectToken(file, &integer, &real, text)) {
        if (kind != QMT_TOKEN_USERINFO)
            continue;
        if (qmtGetObjectToken(file, &integer, &real, text) != QMT_TOKEN_STRING) {
            std::fclose(file);
            return 0;
        }
        // text is reused for the next token, so the callback has to copy whatever it wants to
        // keep.
        callback(context, text);
    }
    std::fclose(file);
    return 1;
}
