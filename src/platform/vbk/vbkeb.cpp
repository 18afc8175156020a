// The dump of an execute buffer: its vertices and its instructions.
#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkdump.h"
#include "platform/vbk/vbkerror.h"

#include <cstring>

// Prints the contents of a Direct3D execute buffer as text. ShowEB fetches the layout of the data,
// locks the buffer, runs ShowVertices and ShowInstructions over the locked bytes and unlocks it
// again. ShowInstructions steps from one instruction header to the next and gives each entry to
// ShowEntry, which picks the fields by opcode. Fields are read through EntryType, a bounded view
// into the locked memory, so a view must not outlive the lock. Numeric states are turned into
// names by tables indexed by value.
enum : u32 {
    EXECUTE_DATA_SIZE = 48,
    EXECUTE_DESC_SIZE = 20,
    VERTEX_SIZE = sizeof(HostD3DTLVertexType),
    INSTRUCTION_HEADER_SIZE = sizeof(HostD3DInstructionType),
};

// Bytes of one entry; reads past its size give 0.
struct EntryType {
    // Points into the buffer and owns nothing.
    const u8* bytes;
    u32 size;
    // Builds the value from single bytes, lowest first, so the entry needs no alignment.
    u32 Word(u32 offset) const
    {
        u32 value = 0;
        // Bytes past the end are left out and count as zero: an entry of two bytes 0x34 0x12 gives
        // Word(0) = 0x1234, and Word(4) of the same entry gives 0.
        for (u32 i = 0; i < 4 && offset + i < size; i++)
            value |= (u32)bytes[offset + i] << (8 * i);
        return value;
    }
    // Takes the low 16 bits of a word read at the same offset. In a four-byte entry Half(2) still
    // works, because Word stops after bytes 2 and 3.
    u32 Half(u32 offset) const { return Word(offset) & 0xFFFF; }
    // Reinterprets the bits and doesn't convert the number: the word 0x3F800000 becomes 1.0.
    float Float(u32 offset) const
    {
        u32 word = Word(offset);
        float value;
        // Copying the bytes is the defined way to do this; reading the word through a float
        // pointer would break the aliasing rules.
        std::memcpy(&value, &word, sizeof(value));
        return value;
    }
};

// Both layouts have the position at offset 0 and the texture coordinates at 24. They differ in
// between: unlit vertices hold a normal at 12, the others a colour at 16 and a specular colour at
// 20.
static void ShowVertex(const EntryType& v, int index, int vertexType, VbkPrintType print)
{
    if (vertexType == VERTEX_UNLIT) {
        print("#%d pos(%.2f, %.2f, %.2f) norm(%.2f, %.2f, %.2f) uv(%.2f, %.2f)\n", index, v.Float(0), v.Float(4),
              v.Float(8), v.Float(12), v.Float(16), v.Float(20), v.Float(24), v.Float(28));
        return;
    }
    // Lit and transformed vertices share this path, and the word at offset 12 isn't printed for
    // either.
    u32 colour = v.Word(16), specular = v.Word(20);
    // The three numbers of a colour run from the lowest byte upwards, and the top byte is left
    // out: 0x00112233 prints as colour(51,34,17).
    print("#%d pos(%.2f, %.2f, %.2f) colour(%d,%d,%d), specular(%d,%d,%d), uv(%.2f, %.2f)\n", index, v.Float(0),
          v.Float(4), v.Float(8), (int)(colour & 0xFF), (int)((colour >> 8) & 0xFF), (int)((colour >> 16) & 0xFF),
          (int)(specular & 0xFF), (int)((specular >> 8) & 0xFF), (int)((specular >> 16) & 0xFF), v.Float(24),
          v.Float(28));
}

static void ShowVertices(const u8* data, u32 size, const HostExecuteDataType& execute, int vertexType,
                         VbkPrintType print)
{
    print("%d vertices found:\n", (int)execute.vertexCount);
    // For an unknown vertex type the count line is all that is printed, as there is no layout to
    // read the bytes by.
    if (vertexType != VERTEX_UNLIT && vertexType != VERTEX_LIT && vertexType != VERTEX_TRANSFORMED)
        return;
    for (u32 i = 0; i < execute.vertexCount; i++) {
        // Computed in 64 bits, since a large vertex offset or count from the buffer could wrap a
        // 32-bit sum and pass the test below.
        u64 offset = (u64)execute.vertexOffset + (u64)i * VERTEX_SIZE;
        // The whole vertex must fit. With 32-byte vertices from offset 0 and a size of 100, the
        // ones at 0, 32 and 64 are shown, and the one at 96 ends the loop because it would reach
        // 128. The count printed above can therefore exceed the lines that follow.
        if (offset + VERTEX_SIZE > size)
            break;
        ShowVertex(EntryType{data + offset, VERTEX_SIZE}, (int)i, vertexType, print);
    }
}

// Tells ShowRenderValue how to write the value of a render state. STATE_DEC has no case of its own
// there and falls to the default, plain decimal.
enum StateKind : u8 {
    STATE_DEC,
    STATE_HEX,
    STATE_FILL,
    STATE_SHADE,
    STATE_FILTER,
    STATE_BLEND,
    STATE_TBLEND,
    STATE_CULL,
    STATE_CMP,
    STATE_FOG,
    STATE_LINEPATTERN
};

struct RenderStateType {
    u32 id;
    const char* name;
    StateKind kind;
};

// Searched from the top by id, so the order is free as long as no id appears twice. The name is
// what follows "D3DRENDERSTATE_" in the output. Stipple patterns are missing here because
// ShowRenderState handles their range first.
static const RenderStateType renderStates[] = {
    {HD3DRS_TEXTUREHANDLE, "TEXTUREHANDLE", STATE_HEX},
    {HD3DRS_ANTIALIAS, "ANTIALIAS", STATE_DEC},
    {HD3DRS_TEXTUREADDRESS, "TEXTUREADDRESS", STATE_DEC},
    {HD3DRS_TEXTUREPERSPECTIVE, "TEXTUREPERSPECTIVE", STATE_DEC},
    {HD3DRS_WRAPU, "WRAPU", STATE_DEC},
    {HD3DRS_WRAPV, "WRAPV", STATE_DEC},
    {HD3DRS_ZENABLE, "ZENABLE", STATE_DEC},
    {HD3DRS_FILLMODE, "FILLMODE", STATE_FILL},
    {HD3DRS_SHADEMODE, "SHADEMODE", STATE_SHADE},
    {HD3DRS_LINEPATTERN, "LINEPATTERN", STATE_LINEPATTERN},
    {HD3DRS_MONOENABLE, "MONOENABLE", STATE_DEC},
    {12, "ROP2", STATE_DEC},
    {HD3DRS_PLANEMASK, "PLANEMASK", STATE_HEX},
    {HD3DRS_ZWRITEENABLE, "ZWRITEENABLE", STATE_DEC},
    {HD3DRS_ALPHATESTENABLE, "ALPHATESTENABLE", STATE_DEC},
    {HD3DRS_LASTPIXEL, "LASTPIXEL", STATE_DEC},
    {HD3DRS_TEXTUREMAG, "TEXTUREMAG", STATE_FILTER},
    {HD3DRS_TEXTUREMIN, "TEXTUREMIN", STATE_FILTER},
    {HD3DRS_SRCBLEND, "SRCBLEND", STATE_BLEND},
    {HD3DRS_DESTBLEND, "DESTBLEND", STATE_BLEND},
    {HD3DRS_TEXTUREMAPBLEND, "TEXTUREMAPBLEND", STATE_TBLEND},
    {HD3DRS_CULLMODE, "CULLMODE", STATE_CULL},
    {HD3DRS_ZFUNC, "ZFUNC", STATE_CMP},
    {HD3DRS_ALPHAREF, "ALPHAREF", STATE_DEC},
    {HD3DRS_ALPHAFUNC, "ALPHAFUNC", STATE_CMP},
    {HD3DRS_DITHERENABLE, "DITHERENABLE", STATE_DEC},
    {HD3DRS_ALPHABLENDENABLE, "BLENDENABLE", STATE_DEC},
    {HD3DRS_FOGENABLE, "FOGENABLE", STATE_DEC},
    {HD3DRS_SPECULARENABLE, "SPECULARENABLE", STATE_DEC},
    {HD3DRS_ZVISIBLE, "ZVISIBLE", STATE_DEC},
    {HD3DRS_SUBPIXEL, "SUBPIXEL", STATE_DEC},
    {HD3DRS_SUBPIXELX, "SUBPIXELX", STATE_DEC},
    {HD3DRS_STIPPLEDALPHA, "STIPPLEDALPHA", STATE_DEC},
    {HD3DRS_FOGCOLOR, "FOGCOLOR", STATE_DEC},
    {HD3DRS_FOGTABLEMODE, "FOGTABLEMODE", STATE_FOG},
    {HD3DRS_FOGTABLESTART, "FOGTABLESTART", STATE_DEC},
    {HD3DRS_FOGTABLEEND, "FOGTABLEEND", STATE_DEC},
    {HD3DRS_FOGTABLEDENSITY, "FOGTABLEDENSITY", STATE_DEC},
    {HD3DRS_STIPPLEENABLE, "STIPPLEENABLE", STATE_DEC},
    {HD3DRS_EDGEANTIALIAS, "EDGEANTIALIAS", STATE_DEC},
    {HD3DRS_COLORKEYENABLE, "COLORKEYENABLE", STATE_DEC},
    {HD3DRS_BORDERCOLOR, "BORDERCOLOR", STATE_DEC},
    {HD3DRS_TEXTUREADDRESSU, "TEXTUREADDRESSU", STATE_DEC},
    {HD3DRS_TEXTUREADDRESSV, "TEXTUREADDRESSV", STATE_DEC},
    {HD3DRS_MIPMAPLODBIAS, "MIPMAPLODBIAS", STATE_DEC},
    {HD3DRS_ZBIAS, "ZBIAS", STATE_DEC},
    {HD3DRS_RANGEFOGENABLE, "RANGEFOGENABLE", STATE_DEC},
    {HD3DRS_ANISOTROPY, "ANISOTROPY", STATE_DEC},
    {HD3DRS_FLUSHBATCH, "FLUSHBATCH", STATE_DEC},
};

// The order of these name lists is the order of the enumerated values, starting at 1.
static const char* const fillNames[] = {"POINT", "WIREFRAME", "SOLID"};
static const char* const shadeNames[] = {"FLAT", "GOURAUD", "PHONG"};
static const char* const filterNames[] = {"NEAREST",   "LINEAR",           "MIPNEAREST",
                                          "MIPLINEAR", "LINEARMIPNEAREST", "LINEARMIPLINEAR"};
static const char* const textureBlendNames[] = {"DECAL",     "MODULATE",     "DECALALPHA", "MODULATEALPHA",
                                                "DECALMASK", "MODULATEMASK", "COPY",       "ADD"};
static const char* const cullNames[] = {"NONE", "CW", "CCW"};
// Starts at value 0, which is why the fog cases pass 0 as the first value to ENUM_NAME.
static const char* const fogNames[] = {"NONE", "EXP", "EXP2", "LINEAR"};

// The name of a value counted from 1 (from 0 for fog modes), with its prefix.
static void ShowEnumName(const char* prefix, const char* const* names, u32 count, u32 value, u32 first,
                         VbkPrintType print)
{
    // Testing value >= first before subtracting keeps the unsigned difference from wrapping. Cull
    // mode 2 with first 1 gives names[1], so "D3DCULL_CW" is printed; cull mode 0 or 4 falls
    // through to the plain number.
    if (value >= first && value - first < count)
        print("%s%s", prefix, names[value - first]);
    else
        print("%u", value);
}

// Uses the print of the surrounding function and needs the name array itself, not a pointer to it,
// for the count.
#define ENUM_NAME(prefix, names, value, first) ShowEnumName(prefix, names, ARRAY_COUNT(names), value, first, print)

// Writes the value alone; ShowRenderState adds the name before it and the line end after it.
static void ShowRenderValue(StateKind kind, u32 value, VbkPrintType print)
{
    switch (kind) {
    case STATE_HEX:
        print("0x%x", value);
        break;
    case STATE_FILL:
        ENUM_NAME("D3DFILL_", fillNames, value, 1);
        break;
    case STATE_SHADE:
        ENUM_NAME("D3DSHADE_", shadeNames, value, 1);
        break;
    case STATE_FILTER:
        ENUM_NAME("D3DFILTER_", filterNames, value, 1);
        break;
    case STATE_BLEND:
        // A blend or comparison value without a name leaves the place empty, unlike the ENUM_NAME
        // cases, which print the number.
        vbkShowD3DBlendName(value, print);
        break;
    case STATE_TBLEND:
        ENUM_NAME("D3DTBLEND_", textureBlendNames, value, 1);
        break;
    case STATE_CULL:
        ENUM_NAME("D3DCULL_", cullNames, value, 1);
        break;
    case STATE_CMP:
        vbkShowD3DCmpName(value, print);
        break;
    case STATE_FOG:
        ENUM_NAME("D3DFOG_", fogNames, value, 0);
        break;
    case STATE_LINEPATTERN:
        // Two 16-bit halves share the word, repeat count low and pattern high: 0xAAAA0003 prints
        // "repeat 3, linepattern 0xaaaa".
        print("repeat %d, linepattern 0x%x", (int)(value & 0xFFFF), value >> 16);
        break;
    default:
        print("%d", (int)value);
        break;
    }
}

static void ShowRenderState(u32 state, u32 value, VbkPrintType print)
{
    // The stipple patterns are a run of consecutive states, so they are recognised by range and
    // numbered from the first one. HD3DRS_STIPPLEPATTERN00 + 5 prints as STIPPLEPATTERN05.
    if (state >= HD3DRS_STIPPLEPATTERN00 && state < HD3DRS_STIPPLEPATTERN00 + HD3DRS_STIPPLEPATTERNCOUNT) {
        u32 pattern = state - HD3DRS_STIPPLEPATTERN00;
        print(pattern == 0 ? "D3DRENDERSTATE_STIPPLEPATTERN%02u, %d\n" : "D3DRENDERSTATE_STIPPLEPATTERN%02u, 0x%x\n",
              pattern, value);
        return;
    }
    for (const RenderStateType& entry : renderStates) {
        if (entry.id == state) {
            print("D3DRENDERSTATE_%s, ", entry.name);
            ShowRenderValue(entry.kind, value, print);
            print("\n");
            return;
        }
    }
    // An unknown state still has to end the line, because ShowEntry has already begun it with the
    // entry number.
    print("\n");
}

static void ShowLightState(const EntryType& entry, VbkPrintType print)
{
    // Word 0 selects the state and word 4 holds its value. The fog distances and density read the
    // same four bytes again as a float.
    u32 value = entry.Word(4);
    switch (entry.Word(0)) {
    case HD3DLIGHTSTATE_MATERIAL:
        print("D3DLIGHTSTATE_MATERIAL, material handle 0x%x\n", value);
        break;
    case HD3DLIGHTSTATE_AMBIENT:
        print("D3DLIGHTSTATE_AMBIENT, status %d\n", (int)value);
        break;
    case HD3DLIGHTSTATE_COLORMODEL:
        print("D3DLIGHTSTATE_COLORMODEL, model D3DCOLOR_%s\n", value == HD3DCOLOR_MONO ? "MONO" : "RGB");
        break;
    case HD3DLIGHTSTATE_FOGMODE:
        // The line is written in three calls because ENUM_NAME prints its part by itself.
        print("D3DLIGHTSTATE_FOGMODE, mode ");
        ENUM_NAME("D3DFOG_", fogNames, value, 0);
        print("\n");
        break;
    case HD3DLIGHTSTATE_FOGSTART:
        print("D3DLIGHTSTATE_FOGSTART, %.2f\n", entry.Float(4));
        break;
    case HD3DLIGHTSTATE_FOGEND:
        print("D3DLIGHTSTATE_FOGEND, %.2f\n", entry.Float(4));
        break;
    case HD3DLIGHTSTATE_FOGDENSITY:
        print("D3DLIGHTSTATE_FOGDENSITY, %.2f\n", entry.Float(4));
        break;
    default:
        print("\n");
        break;
    }
}

static void ShowTransformState(const EntryType& entry, VbkPrintType print)
{
    static const char* const names[] = {"WORLD", "VIEW", "PROJECTION"};
    u32 state = entry.Word(0);
    // State 0, which an entry too short to hold a state also gives, must be kept out, as state - 1
    // would wrap. State 2 prints "VIEW".
    if (state >= 1 && state <= 3)
        print("D3DTRANSFORMSTATE_%s, matrix handle 0x%x\n", names[state - 1], entry.Word(4));
    else
        print("\n");
}

static void ShowProcessVertices(const EntryType& entry, VbkPrintType print)
{
    // The flag tests are independent of each other, so one entry can print several names.
    u32 flags = entry.Word(0);
    if (flags & HD3DPROCESSVERTICES_COPY)
        print("    D3DPROCESSVERTICES_COPY\n");
    if (flags & HD3DPROCESSVERTICES_NOCOLOR)
        print("    D3DPROCESSVERTICES_NOCOLOR\n");
    if (flags & HD3DPROCESSVERTICES_OPMASK)
        print("    D3DPROCESSVERTICES_OPMASK\n");
    if (flags & HD3DPROCESSVERTICES_TRANSFORM)
        print("    D3DPROCESSVERTICES_TRANSFORM\n");
    if (flags & HD3DPROCESSVERTICES_UPDATEEXTENTS)
        print("    D3DPROCESSVERTICES_UPDATEEXTENTS\n");
    // The two vertex indices are 16-bit halves at offsets 4 and 6, while the vertex count after
    // them is a full word.
    print("    First vertex in source = %d\n", (int)entry.Half(4));
    print("    First local vertex = %d\n", (int)entry.Half(6));
    print("    #Vertices = %d\n", (int)entry.Word(8));
}

static const VbkFlagTextType setStatusFlags[] = {
    {0x1, "D3DSETSTATUS_STATUS\n"},
    {0x2, "D3DSETSTATUS_EXTENTS\n"},
};

// Bits 0 to 11 are the clip flags and bits 12 to 23 the clip intersections in the same order, so
// each intersection bit is its clip bit shifted left by 12: 0x1 and 0x1000 are both left.
static const VbkFlagTextType statusBits[] = {
    {0x1, "D3DCLIP_LEFT\n"},
    {0x2, "D3DCLIP_RIGHT\n"},
    {0x4, "D3DCLIP_TOP\n"},
    {0x8, "D3DCLIP_BOTTOM\n"},
    {0x10, "D3DCLIP_FRONT\n"},
    {0x20, "D3DCLIP_BACK\n"},
    {0x40, "D3DCLIP_GEN0\n"},
    {0x80, "D3DCLIP_GEN1\n"},
    {0x100, "D3DCLIP_GEN2\n"},
    {0x200, "D3DCLIP_GEN3\n"},
    {0x400, "D3DCLIP_GEN4\n"},
    {0x800, "D3DCLIP_GEN5\n"},
    {0x1000, "D3DSTATUS_CLIPINTERSECTIONLEFT\n"},
    {0x2000, "D3DSTATUS_CLIPINTERSECTIONRIGHT\n"},
    {0x4000, "D3DSTATUS_CLIPINTERSECTIONTOP\n"},
    {0x8000, "D3DSTATUS_CLIPINTERSECTIONBOTTOM\n"},
    {0x10000, "D3DSTATUS_CLIPINTERSECTIONFRONT\n"},
    {0x20000, "D3DSTATUS_CLIPINTERSECTIONBACK\n"},
    {0x40000, "D3DSTATUS_CLIPINTERSECTIONGEN0\n"},
    {0x80000, "D3DSTATUS_CLIPINTERSECTIONGEN1\n"},
    {0x100000, "D3DSTATUS_CLIPINTERSECTIONGEN2\n"},
    {0x200000, "D3DSTATUS_CLIPINTERSECTIONGEN3\n"},
    {0x400000, "D3DSTATUS_CLIPINTERSECTIONGEN4\n"},
    {0x800000, "D3DSTATUS_CLIPINTERSECTIONGEN5\n"},
    {0x1000000, "D3DSTATUS_ZNOTVISIBLE\n"},
};

static void ShowSetStatus(const EntryType& entry, VbkPrintType print)
{
    print("    Flags:\n");
    // Both words are listed under the one "Flags" heading: first which parts the instruction sets,
    // then the status bits themselves.
    vbkShowFlags(entry.Word(0), setStatusFlags, (int)ARRAY_COUNT(setStatusFlags), "        ", print);
    vbkShowFlags(entry.Word(4), statusBits, (int)ARRAY_COUNT(statusBits), "        ", print);
    print("    Extent (%d,%d, %d,%d)\n", (int)entry.Word(8), (int)entry.Word(12), (int)entry.Word(16),
          (int)entry.Word(20));
}

// Expects an opcode that ShowInstructions has already checked. Entries shorter than their fields
// print zeros for the rest, through EntryType.
static void ShowEntry(u8 opcode, const EntryType& entry, int index, VbkPrintType print)
{
    // These two opcodes print several lines, so their entry number gets a line of its own; the
    // others continue on the same line.
    bool ownLines = opcode == HD3DOP_PROCESSVERTICES || opcode == HD3DOP_SETSTATUS;
    print(ownLines ? "    #%d:\n" : "    #%d: ", index);
    switch (opcode) {
    case HD3DOP_POINT:
        print("count %d, first %d\n", (int)entry.Half(0), (int)entry.Half(2));
        break;
    case HD3DOP_LINE:
        print("vs(%d, %d)\n", (int)entry.Half(0), (int)entry.Half(2));
        break;
    case HD3DOP_TRIANGLE:
        print("vs(%d, %d, %d)\n", (int)entry.Half(0), (int)entry.Half(2), (int)entry.Half(4));
        break;
    case HD3DOP_MATRIXLOAD:
    case HD3DOP_TEXTURELOAD:
        print("dest 0x%x, src 0x%x\n", entry.Word(0), entry.Word(4));
        break;
    case HD3DOP_MATRIXMULTIPLY:
        print("dest 0x%x, src1 0x%x, src2 0x%x\n", entry.Word(0), entry.Word(4), entry.Word(8));
        break;
    case HD3DOP_STATETRANSFORM:
        ShowTransformState(entry, print);
        break;
    case HD3DOP_STATELIGHT:
        ShowLightState(entry, print);
        break;
    case HD3DOP_STATERENDER:
        ShowRenderState(entry.Word(0), entry.Word(4), print);
        break;
    case HD3DOP_PROCESSVERTICES:
        ShowProcessVertices(entry, print);
        break;
    // The branch is printed but not followed; the walk goes on with the next entry in memory.
    case HD3DOP_BRANCHFORWARD:
        print("mask 0x%x, value 0x%x, negate %d, offset +%d\n", entry.Word(0), entry.Word(4), (int)entry.Word(8),
              (int)entry.Word(12));
        break;
    case HD3DOP_SPAN:
        print("noof spans %d, first vertex %d\n", (int)entry.Half(0), (int)entry.Half(2));
        break;
    // HD3DOP_SETSTATUS is what arrives here, because the caller filters out opcodes beyond the
    // known range and returns at HD3DOP_EXIT.
    default:
        ShowSetStatus(entry, print);
        break;
    }
}

// The count text is used as a format string and must hold one %d.
struct OpcodeTextType {
    const char* heading;
    const char* count;
};

// Indexed by opcode - HD3DOP_POINT, so the order must match the opcodes. The null entry keeps the
// place of HD3DOP_EXIT, which ShowInstructions handles before it looks anything up; without it the
// later texts would be off by one.
static const OpcodeTextType opcodeTexts[] = {
    {"D3DOP_POINT:\n", "%d points defined\n"},
    {"D3DOP_LINE:\n", "%d lines defined\n"},
    {"D3DOP_TRIANGLE:\n", "%d triangles defined\n"},
    {"D3DOP_MATRIXLOAD:\n", "%d matrices defined\n"},
    {"D3DOP_MATRIXMULTIPLY:\n", "%d matrices defined\n"},
    {"D3DOP_STATETRANSFORM:\n", "%d states defined\n"},
    {"D3DOP_STATELIGHT:\n", "%d states defined\n"},
    {"D3DOP_STATERENDER:\n", "%d states defined\n"},
    {"D3DOP_PROCESSVERTICES:\n", "%d processes defined\n"},
    {"D3DOP_TEXTURELOAD:\n", "%d loads defined\n"},
    {nullptr, nullptr},
    {"D3DOP_BRANCHFORWARD:\n", "%d branches defined\n"},
    {"D3DOP_SPAN:\n", "%d spans defined\n"},
    {"D3DOP_SETSTATUS:\n", "%d status definitions\n"},
};

// Walks the instructions; the walk never reads beyond the instruction
// length or the buffer, whatever the counts say.
static void ShowInstructions(const u8* data, u32 size, const HostExecuteDataType& execute, VbkPrintType print)
{
    print("Instruction length is %d:\n", (int)execute.instructionLength);
    // The sum is taken in 64 bits so that offset plus length can't wrap, and is then cut to the
    // buffer size.
    u64 end = (u64)execute.instructionOffset + execute.instructionLength;
    if (end > size)
        end = size;
    // A header must fit whole before its bytes are read. Data without an exit instruction ends the
    // walk here, without a message.
    for (u64 at = execute.instructionOffset; at + INSTRUCTION_HEADER_SIZE <= end;) {
        u8 opcode = data[at];
        // The count is 16 bits, low byte first. Header bytes 03 08 02 00 mean opcode 3 with two
        // entries of 8 bytes, so the next header lies 16 bytes after this one ends.
        u32 entrySize = data[at + 1], count = (u32)data[at + 2] | ((u32)data[at + 3] << 8);
        at += INSTRUCTION_HEADER_SIZE;
        if (opcode == HD3DOP_EXIT) {
            print("D3DOP_EXIT:\n\n");
            return;
        }
        if (opcode < HD3DOP_POINT || opcode > HD3DOP_SETSTATUS) {
            print("Unknown OpCode\n");
            // The size and count are enough to step over an opcode that isn't known. If that leads
            // past the end, the loop condition stops the walk.
            at += (u64)entrySize * count;
            continue;
        }
        const OpcodeTextType& texts = opcodeTexts[opcode - HD3DOP_POINT];
        print("%s", texts.heading);
        print(texts.count, (int)count);
        u32 shown = 0;
        // Each entry must fit whole before it is shown. An entry size of 0 doesn't move the
        // position, but the count still ends the loop.
        for (; shown < count && at + entrySize <= end; shown++, at += entrySize)
            ShowEntry(opcode, EntryType{data + at, entrySize}, (int)shown, print);
        print("\n");
        // When entries were cut off, the position isn't at a header any more, so the walk must not
        // go on.
        if (shown < count)
            return;
    }
}

// Failures are reported through vbkPrintf and not through print, so they don't mix with the dump.
// The result stays in the shared vbkResult.
void ShowEB(HostExecuteBufferType* buffer, VbkPrintType print, int vertexType)
{
    HostExecuteDataType execute = {};
    // The size field is set before the call, following the Direct3D convention for structures the
    // caller passes in.
    execute.size = EXECUTE_DATA_SIZE;
    vbkResult = HostGetExecuteData(buffer, &execute);
    if (vbkResult != HD3D_OK) {
        vbkPrintf("ShowEB: GetExecuteData failed '%s'\n", vbkErrorString(vbkResult));
        return;
    }
    HostExecuteBufferDescType desc = {};
    desc.size = EXECUTE_DESC_SIZE;
    vbkResult = HostLockExecuteBuffer(buffer, &desc);
    if (vbkResult != HD3D_OK) {
        vbkPrintf("ShowEB: Lock failed '%s'\n", vbkErrorString(vbkResult));
        return;
    }
    // The pointer is good until the unlock below. Both walks are bounded by the size that the lock
    // returned.
    const u8* data = (const u8*)desc.data;
    ShowVertices(data, desc.bufferSize, execute, vertexType, print);
    ShowInstructions(data, desc.bufferSize, execute, print);
    // Reached by every path on which the lock succeeded; a new early return after the lock would
    // have to unlock first.
    HostUnlockExecuteBuffer(buffer);
}
