/*
 * Turns models held in memory into three stored forms: two binary libraries and a keyword text.
 * Both library writers first sum the totals for the file header, reserve a zeroed directory with
 * one entry per model, then append the object bodies and write each body's start offset back into
 * its entry. The small byte writers at the top put numbers low byte first whatever the host's
 * order. Sort lists are written as they stand, so they must be filled before a model is passed in,
 * for instance by SortAllPolygons.
 */
#include "objectfiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Bits above the low 16 are dropped, so a negative i32 cast to u32 comes out as its 16-bit two's
// complement: -2 gives FE FF.
static void Put16(std::vector<u8>& out, u32 value)
{
    out.push_back((u8)value);
    out.push_back((u8)(value >> 8));
}

// The low half goes first and Put16 ignores the high half, so 0x12345678 becomes 78 56 34 12.
static void Put32(std::vector<u8>& out, u32 value)
{
    Put16(out, value);
    Put16(out, value >> 16);
}

static void PutFloat(std::vector<u8>& out, float value)
{
    u32 bits;
    // Copying the bits keeps the float's exact pattern, where a cast would convert the value: 1.0
    // is 0x3F800000 and is written 00 00 80 3F.
    std::memcpy(&bits, &value, 4);
    Put32(out, bits);
}

// Overwrites four bytes that are already in the buffer, so at + 4 must not pass out.size(). The
// library writers use it to fill in directory offsets once they are known.
static void Store32(std::vector<u8>& out, std::size_t at, u32 value)
{
    for (int i = 0; i < 4; i++)
        out[at + i] = (u8)(value >> (8 * i));
}

// Clears each list first, so it can be called again after polygons change. Indices are 16-bit,
// which limits a model to 65536 polygons.
void SortAllPolygons(DemoModelType& model)
{
    for (std::vector<u16>& list : model.sortLists) {
        list.clear();
        for (std::size_t i = 0; i < model.polygons.size(); i++)
            list.push_back((u16)i);
    }
}

// Index and coordinates are narrowed to i16, so vertices must lie within -32768 to 32767 for the
// frame to match the model.
std::vector<DemoFrameRecordType> RestFrame(const DemoModelType& model)
{
    std::vector<DemoFrameRecordType> frame;
    for (std::size_t i = 0; i < model.vertices.size(); i++) {
        const DemoPointType& v = model.vertices[i];
        frame.push_back({(i16)i, (i16)v.x, (i16)v.y, (i16)v.z});
    }
    return frame;
}

struct ModelBoundsType {
    i32 box[6]; // min x, max x, min y, max y, min z, max z
    i32 radius, planRadius;
};

// The radii are measured from the model's origin, not from the box centre, and are cut to whole
// units: a vertex at (3, 4, 12) gives planRadius 5 and radius 13. A model with no vertices keeps
// all zeros.
static ModelBoundsType BoundsOf(const DemoModelType& model)
{
    ModelBoundsType bounds = {};
    for (std::size_t i = 0; i < model.vertices.size(); i++) {
        const DemoPointType& v = model.vertices[i];
        const i32 values[3] = {v.x, v.y, v.z};
        for (int axis = 0; axis < 3; axis++) {
            // The first vertex sets both ends of the range. Starting from the zeros instead would
            // leave a minimum of 0 for a model that lies wholly on the positive side.
            if (i == 0 || values[axis] < bounds.box[axis * 2])
                bounds.box[axis * 2] = values[axis];
            if (i == 0 || values[axis] > bounds.box[axis * 2 + 1])
                bounds.box[axis * 2 + 1] = values[axis];
        }
        // Squared in double because large i32 coordinates would overflow when multiplied.
        double plan = (double)v.x * v.x + (double)v.y * v.y;
        bounds.radius = std::max(bounds.radius, (i32)std::sqrt(plan + (double)v.z * v.z));
        bounds.planRadius = std::max(bounds.planRadius, (i32)std::sqrt(plan));
    }
    return bounds;
}

static u32 SortEntries(const DemoModelType& model)
{
    u32 total = 0;
    for (const std::vector<u16>& list : model.sortLists)
        total += (u32)list.size();
    return total;
}

struct LibraryTotalsType {
    u32 vertices, polygons, sortEntries, animBytes;
};

static LibraryTotalsType TotalsOf(const std::vector<DemoModelType>& models)
{
    LibraryTotalsType totals = {};
    for (const DemoModelType& model : models) {
        totals.vertices += (u32)model.vertices.size();
        totals.polygons += (u32)model.polygons.size();
        totals.sortEntries += SortEntries(model);
        // Six bytes are a frame's table entry (32-bit offset, 16-bit count) and eight are one
        // record of four i16 values, so two frames of 10 records add 2 * 86 = 172.
        for (const std::vector<DemoFrameRecordType>& frame : model.frames)
            totals.animBytes += 6 + 8 * (u32)frame.size();
    }
    return totals;
}

static u8 FlagBytePresent(u8 flags, u8 bit)
{
    return (flags & bit) ? 1 : 0;
}

// The name is stored at full length with a closing zero, so records vary in size and can be found
// only by reading from the first. A triangle textured "armour.bmp" takes 11 + 3 + 5 + 3 + 30 = 52
// bytes.
static void AppendOblPolygon(std::vector<u8>& out, const DemoPolyType& polygon)
{
    out.insert(out.end(), polygon.texture.begin(), polygon.texture.end());
    out.push_back(0);
    out.push_back(polygon.red);
    out.push_back(polygon.green);
    out.push_back(polygon.blue);
    // Each flag becomes a byte of its own, in this order and not by bit value. Flags 12, two-sided
    // and transparent, are written 0 0 1 1 0.
    for (u8 bit : {2, 1, 4, 8, 16})
        out.push_back(FlagBytePresent(polygon.flags, bit));
    out.push_back(16); // shade
    // Both tile numbers share a byte, so each must stay below 16: tileV 2 and tileU 3 give 35.
    out.push_back((u8)(polygon.tileV * 16 + polygon.tileU));
    out.push_back((u8)polygon.corners.size());
    for (const DemoCornerType& corner : polygon.corners) {
        Put16(out, corner.index);
        PutFloat(out, corner.u);
        PutFloat(out, corner.v);
    }
}

// The file is a 16-byte header of four totals, 16 bytes of directory per model (12 of name, 4 of
// offset), then the bodies. With two models the first body starts at 48.
std::vector<u8> MakeObl(const std::vector<DemoModelType>& models)
{
    LibraryTotalsType totals = TotalsOf(models);
    std::vector<u8> out;
    for (u32 value : {(u32)models.size(), totals.vertices, totals.polygons, totals.sortEntries})
        Put32(out, value);
    std::size_t directory = out.size();
    // Resizing fills the entries with zeros, which pads short names. The space has to exist before
    // the first body, since each offset is known only when its body begins.
    out.resize(directory + 16 * models.size());
    for (std::size_t m = 0; m < models.size(); m++) {
        const DemoModelType& model = models[m];
        std::string file = model.name + ".obj";
        // The extension counts towards the 12 bytes, so a name longer than 8 characters loses part
        // of ".obj", and one that fills the field has no closing zero.
        std::memcpy(&out[directory + 16 * m], file.c_str(), std::min<std::size_t>(file.size(), 12));
        // Must run before the body's first byte is appended, as the buffer's size at this point is
        // the body's offset from the start of the file.
        Store32(out, directory + 16 * m + 12, (u32)out.size());
        ModelBoundsType bounds = BoundsOf(model);
        Put32(out, (u32)model.polygons.size());
        Put32(out, (u32)model.vertices.size());
        for (i32 value : bounds.box)
            Put32(out, (u32)value);
        Put16(out, (u32)bounds.radius);
        Put16(out, (u32)bounds.planRadius);
        // These two zero words complete a 40-byte body header, and the vertices follow directly.
        Put16(out, 0);
        Put16(out, 0);
        for (const DemoPointType& v : model.vertices)
            for (i32 value : {v.x, v.y, v.z})
                Put32(out, (u32)value);
        // Each list carries its own count right before its indices, unlike the ".jpl" form, which
        // gathers the four counts in the object header.
        for (const std::vector<u16>& list : model.sortLists) {
            Put32(out, (u32)list.size());
            for (u16 index : list)
                Put16(out, index);
        }
        for (const DemoPolyType& polygon : model.polygons)
            AppendOblPolygon(out, polygon);
    }
    return out;
}

// Maps 0 to 1 onto 0 to 255, so 0.5 becomes 128. Clamping comes before the cast because converting
// an out-of-range float to u8 is undefined; a fraction of 1.2 ends at 255.
static u8 CoordinateByte(float fraction)
{
    float scaled = std::round(fraction * 255.0f);
    return (u8)std::clamp(scaled, 0.0f, 255.0f);
}

// With a fixed 12-byte name and 4 bytes a corner, the size depends on the corner count alone: a
// triangle takes 19 + 12 = 31 bytes.
static void AppendJplPolygon(std::vector<u8>& out, const DemoPolyType& polygon)
{
    char name[12] = {};
    std::memcpy(name, polygon.texture.c_str(), std::min<std::size_t>(polygon.texture.size(), 12));
    out.insert(out.end(), name, name + 12);
    out.push_back(polygon.red);
    out.push_back(polygon.green);
    out.push_back(polygon.blue);
    // Two-sided goes to bit 0 and transparent to bit 1, so flags 12 become 3. The other flag bits
    // are not stored.
    out.push_back((u8)(FlagBytePresent(polygon.flags, DEMO_POLY_TWO_SIDED) |
                       FlagBytePresent(polygon.flags, DEMO_POLY_TRANSPARENT) << 1));
    out.push_back(polygon.tileU);
    out.push_back(polygon.tileV);
    out.push_back((u8)polygon.corners.size());
    for (const DemoCornerType& corner : polygon.corners) {
        Put16(out, corner.index);
        out.push_back(CoordinateByte(corner.u));
        out.push_back(CoordinateByte(corner.v));
    }
}

// Counts and the frame table come ahead of the data they describe. The order after them is fixed:
// vertices, polygons, sort indices, frame records, sub-boxes.
static void AppendJplObject(std::vector<u8>& out, const DemoModelType& model)
{
    ModelBoundsType bounds = BoundsOf(model);
    // A single frame is just the rest pose, so such a model is written as static: frame count 1,
    // no table and no records.
    bool animated = model.frames.size() > 1;
    Put16(out, (u32)model.vertices.size());
    Put16(out, (u32)model.polygons.size());
    for (i32 value : bounds.box)
        Put16(out, (u32)value);
    Put16(out, (u32)bounds.radius);
    Put16(out, (u32)bounds.planRadius);
    for (const std::vector<u16>& list : model.sortLists)
        Put16(out, (u32)list.size());
    Put16(out, animated ? (u32)model.frames.size() : 1);
    if (animated) {
        u32 records = 0;
        for (const std::vector<DemoFrameRecordType>& frame : model.frames)
            records += (u32)frame.size();
        Put32(out, records);
        // Offsets are in bytes from the start of this object's record block, not of the file.
        // Frames of 10, 4 and 6 records get 0, 80 and 112.
        u32 offset = 0;
        for (const std::vector<DemoFrameRecordType>& frame : model.frames) {
            Put32(out, offset);
            Put16(out, (u32)frame.size());
            offset += 8 * (u32)frame.size();
        }
    }
    for (const DemoPointType& v : model.vertices)
        for (i32 value : {v.x, v.y, v.z})
            Put16(out, (u32)value);
    for (const DemoPolyType& polygon : model.polygons)
        AppendJplPolygon(out, polygon);
    for (const std::vector<u16>& list : model.sortLists)
        for (u16 index : list)
            Put16(out, index);
    // Records must follow in the same frame order as the table above, or its offsets would point
    // into the wrong frames.
    if (animated)
        for (const std::vector<DemoFrameRecordType>& frame : model.frames)
            for (const DemoFrameRecordType& record : frame)
                for (i16 value : {record.index, record.x, record.y, record.z})
                    Put16(out, (u16)value);
    Put32(out, (u32)model.subBoxes.size());
    for (const std::array<float, 6>& box : model.subBoxes)
        for (float value : box)
            PutFloat(out, value);
}

// The layout follows MakeObl with a fifth total and 32-byte entries, so a library of one model has
// its body at 20 + 32 = 52.
std::vector<u8> MakeJpl(const std::vector<DemoModelType>& models)
{
    LibraryTotalsType totals = TotalsOf(models);
    std::vector<u8> out;
    for (u32 value : {(u32)models.size(), totals.vertices, totals.polygons, totals.sortEntries, totals.animBytes})
        Put32(out, value);
    std::size_t directory = out.size();
    out.resize(directory + 32 * models.size());
    for (std::size_t m = 0; m < models.size(); m++) {
        // Stopping at 27 leaves byte 27 of the entry zero, so even a cut name is terminated ahead
        // of the offset at byte 28.
        std::memcpy(&out[directory + 32 * m], models[m].name.c_str(), std::min<std::size_t>(models[m].name.size(), 27));
        Store32(out, directory + 32 * m + 28, (u32)out.size());
        AppendJplObject(out, models[m]);
    }
    return out;
}

std::string MakeKeywordObject(const DemoModelType& model)
{
    std::string text = "OBJECT\nVERSION 3\n";
    text += "VERTEXCOUNT " + std::to_string(model.vertices.size()) + "\n";
    text += "FACECOUNT " + std::to_string(model.polygons.size()) + "\nVERTICES\n";
    for (const DemoPointType& v : model.vertices)
        text += "  (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")\n";
    for (std::size_t i = 0; i < model.polygons.size(); i++) {
        const DemoPolyType& polygon = model.polygons[i];
        char line[160];
        // snprintf cuts the text at 159 characters, so a very long texture name would push the
        // lines after it out of the face.
        std::snprintf(line, sizeof(line), "FACE %zu\n  TEXTURE %s\n  COLOR %d %d %d\n  TILE %d\n  NOOFVERTS %zu\n", i,
                      polygon.texture.c_str(), polygon.red, polygon.green, polygon.blue,
                      polygon.tileV * 16 + polygon.tileU, polygon.corners.size());
        text += line;
        for (const DemoCornerType& corner : polygon.corners) {
            std::snprintf(line, sizeof(line), "  VERT (%u, %.6f, %.6f, 0)\n", corner.index, corner.u, corner.v);
            text += line;
        }
    }
    // Lists are numbered from 1 here, while faces and the polygon indices in the lists count from
    // 0.
    for (std::size_t list = 0; list < model.sortLists.size(); list++) {
        text += "SORTLIST ";
        text += std::to_string(list + 1);
        text += " ";
        text += std::to_string(model.sortLists[list].size());
        for (u16 index : model.sortLists[list]) {
            text += " ";
            text += std::to_string(index);
        }
        text += "\n";
    }
    return text;
}
