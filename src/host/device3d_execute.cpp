// Execute: the instructions of an execute buffer carried out in order.
#include "host/debugout.h"
#include "host/device3d.h"
#include "host/device3d_fill.h"
#include "host/device3d_state.h"
#include "host/display_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The state of one Execute call. The vertex area in the buffer is only read; triangles and lines
// take their corners from `vertices`, which the process instructions fill from it.
struct ExecutionType {
    HostDevice3DType* device;
    const u8* bytes;
    // Both count bytes from the start of the buffer, not from the first instruction. They are 64
    // bits wide so that adding two u32 fields cannot wrap, and `at` never passes `end`.
    u64 at, end; // the instruction walk
    const u8* vertexArea;
    u32 vertexCount;
    std::vector<HostD3DTLVertexType>* vertices; // as the process instructions made them
    HostFillTargetType target;
};

// Gives the failure code back so that a check can log and leave in one statement. Nothing is
// rolled back: triangles already drawn and render states already set stay.
i32 Refuse(const ExecutionType& run, const char* what)
{
    char line[160];
    std::snprintf(line, sizeof(line), "HostExecute: %s at byte %llu of the instructions\n", what,
                  (unsigned long long)run.at);
    HostLog(line);
    return HD3DERR_EXECUTE_FAILED;
}

// Copies the record out because a caller's offsets and record sizes may leave it unaligned for T.
// The caller must already have checked that sizeof(T) bytes are there.
template <typename T>
T RecordAt(const u8* bytes)
{
    T record;
    std::memcpy(&record, bytes, sizeof(record));
    return record;
}

// Writes into the device's own state, so a setting lasts into later instructions and later Execute
// calls until it is set again.
void SetRenderState(HostD3DRenderStateType& state, const HostD3DStateType& record)
{
    switch (record.state) {
    case HD3DRS_TEXTUREHANDLE:
        state.textureHandle = record.value;
        break;
    case HD3DRS_TEXTUREADDRESS:
        state.textureAddress = record.value;
        break;
    case HD3DRS_TEXTUREMAG:
        state.textureMag = record.value;
        break;
    case HD3DRS_SPECULARENABLE:
        state.specular = record.value != 0;
        break;
    case HD3DRS_FOGENABLE:
        state.fog = record.value != 0;
        break;
    case HD3DRS_FOGCOLOR:
        state.fogColour = record.value;
        break;
    case HD3DRS_COLORKEYENABLE:
        state.colourKey = record.value != 0;
        break;
    case HD3DRS_ALPHABLENDENABLE:
        state.alphaBlend = record.value != 0;
        break;
    default: // the device draws the same whatever the others say
        break;
    }
}

// The filler's state from the render states; the texture goes into `texture`.
HostFillStateType FillStateOf(const HostD3DRenderStateType& state, HostFillTextureType& texture)
{
    HostFillStateType fill = {};
    // With no texture for the handle, `fill.texture` stays null from the initialiser above.
    // Otherwise it points at the caller's `texture`, which must live as long as the returned
    // state.
    if (HostD3DTextureType* bound = HostTextureOfHandle(state.textureHandle)) {
        const HostSurfaceType* surface = bound->surface;
        texture = {surface->pixels,    surface->pitch,          surface->width,
                   surface->height,    surface->rgb555,         (u8)((surface->pixelFlags & HDDPF_ALPHAPIXELS) != 0),
                   surface->hasSrcKey, (u16)surface->srcKey.low};
        fill.texture = &texture;
    }
    fill.wrap = state.textureAddress == HD3DTADDRESS_WRAP;
    fill.bilinear = state.textureMag == HD3DFILTER_LINEAR;
    fill.specular = state.specular;
    fill.fog = state.fog;
    fill.colourKey = state.colourKey;
    fill.alphaBlend = state.alphaBlend;
    // The fog colour is taken as 0xRRGGBB with the top byte ignored: 0x00804020 gives red 0x80,
    // green 0x40 and blue 0x20.
    fill.fogRed = (u8)(state.fogColour >> 16);
    fill.fogGreen = (u8)(state.fogColour >> 8);
    fill.fogBlue = (u8)state.fogColour;
    return fill;
}

// The records of one instruction, each checked before it is used.
i32 RunRecords(ExecutionType& run, const HostD3DInstructionType& op)
{
    // Indexed by opcode, so the order must follow the HD3DOP_ values; 0 marks an opcode that is
    // refused. The ten entries cover opcodes 0 to 9, and HD3DOP_EXIT never gets here because
    // HostExecute handles it first.
    static const u8 recordSizes[] = {
        0, 0, sizeof(HostD3DLineType),  sizeof(HostD3DTriangleType), 0,
        0, 0, sizeof(HostD3DStateType), sizeof(HostD3DStateType),    sizeof(HostD3DProcessVerticesType)};
    if (op.opcode >= sizeof(recordSizes) || recordSizes[op.opcode] == 0)
        return Refuse(run, "unsupported instruction");
    // A larger size is accepted: the walk steps by `op.size`, and the extra bytes of each record
    // are skipped.
    if (op.size < recordSizes[op.opcode])
        return Refuse(run, "record too small for its instruction");
    // Three records of 8 bytes need 24 bytes before `end`. This one check covers every record read
    // in the loop below.
    if ((u64)op.size * op.count > run.end - run.at)
        return Refuse(run, "records beyond the instruction length");
    HostD3DRenderStateType& state = run.device->state;
    std::vector<HostD3DTLVertexType>& v = *run.vertices;
    HostFillTextureType texture;
    HostFillStateType fill = FillStateOf(state, texture);
    // `at` moves with each record, so a refusal reports the record that failed, and after the last
    // one it stands at the next instruction header.
    for (u32 i = 0; i < op.count; i++, run.at += op.size) {
        const u8* record = run.bytes + run.at;
        switch (op.opcode) {
        case HD3DOP_STATERENDER:
            SetRenderState(state, RecordAt<HostD3DStateType>(record));
            fill = FillStateOf(state, texture);
            break;
        case HD3DOP_STATELIGHT:
            break;
        case HD3DOP_PROCESSVERTICES: {
            auto process = RecordAt<HostD3DProcessVerticesType>(record);
            if ((process.flags & HD3DPROCESSVERTICES_OPMASK) != HD3DPROCESSVERTICES_COPY)
                return Refuse(run, "vertices that need transforming");
            // Summed in 64 bits: start 65535 with count 0xFFFFFFFF would wrap to 65534 in 32 bits
            // and could pass.
            if ((u64)process.start + process.count > run.vertexCount ||
                (u64)process.dest + process.count > run.vertexCount)
                return Refuse(run, "vertex count beyond the vertex area");
            // A count of 0 may come with `dest` equal to the vertex count, where `v[process.dest]`
            // would index past the end.
            if (process.count)
                std::memcpy(&v[process.dest], run.vertexArea + (std::size_t)process.start * sizeof(HostD3DTLVertexType),
                            process.count * sizeof(HostD3DTLVertexType));
            break;
        }
        case HD3DOP_TRIANGLE: {
            auto triangle = RecordAt<HostD3DTriangleType>(record);
            // `v` holds exactly `vertexCount` entries, so this bounds the indexing. A vertex that
            // no process instruction has written is still all zeros.
            if (triangle.v1 >= run.vertexCount || triangle.v2 >= run.vertexCount || triangle.v3 >= run.vertexCount)
                return Refuse(run, "vertex index beyond the vertex area");
            HostFillTriangle(run.target, fill, v[triangle.v1], v[triangle.v2], v[triangle.v3]);
            break;
        }
        // Only HD3DOP_LINE arrives here, since the size table has turned away the other opcodes
        // without a case.
        default: {
            auto line = RecordAt<HostD3DLineType>(record);
            if (line.v1 >= run.vertexCount || line.v2 >= run.vertexCount)
                return Refuse(run, "vertex index beyond the vertex area");
            HostFillLine(run.target, fill, v[line.v1], v[line.v2]);
            break;
        }
        }
    }
    return HD3D_OK;
}

// Compares pointers without following them, so it can be asked about a surface that has already
// been released.
bool IsLiveSurface(const HostSurfaceType* surface)
{
    return std::find(hostDisplay.surfaces.begin(), hostDisplay.surfaces.end(), surface) != hostDisplay.surfaces.end();
}

// The viewport within the surface.
HostFillTargetType TargetOf(HostSurfaceType* surface, const HostViewportType* viewport)
{
    HostFillTargetType target = {surface->pixels, surface->pitch, surface->rgb555, 0, 0,
                                 surface->width,  surface->height};
    if (viewport->isSet) {
        const HostD3DViewportDataType& data = viewport->data;
        // Clamping both edges to the surface keeps the drawing inside it. On a 640 wide surface, x
        // 600 with width 100 gives 600 to 640, and x 700 gives 640 to 640, which is empty.
        target.left = (i32)std::min<u64>(data.x, (u64)surface->width);
        target.top = (i32)std::min<u64>(data.y, (u64)surface->height);
        target.right = (i32)std::min<u64>((u64)data.x + data.width, (u64)surface->width);
        target.bottom = (i32)std::min<u64>((u64)data.y + data.height, (u64)surface->height);
    }
    return target;
}

HostExecuteRecorderType recorder;

} // namespace

void HostSetExecuteRecorder(HostExecuteRecorderType function)
{
    recorder = function;
}

i32 HostExecute(HostDevice3DType* device, HostExecuteBufferType* buffer, HostViewportType* viewport, u32 flags)
{
    (void)flags; // the device clips everything it draws
    if (!device || !buffer || !viewport || viewport != device->viewport)
        return HD3DERR_INVALIDPARAMS;
    if (buffer->locked)
        return HD3DERR_EXECUTE_LOCKED;
    if (!device->inScene)
        return HD3DERR_SCENE_NOT_IN_SCENE;
    // The liveness test must come first, because reading `bpp` follows the pointer.
    if (!IsLiveSurface(device->target) || device->target->bpp != 16)
        return HD3DERR_INVALID_DEVICE;
    const HostExecuteDataType& data = buffer->data;
    // Runs before the bounds checks, so a recorder also sees buffers that are then refused.
    if (recorder)
        recorder(buffer->bytes, buffer->size, &data);
    // Static so that its memory is reused from call to call; two Executes must therefore not
    // overlap.
    static std::vector<HostD3DTLVertexType> vertices;
    // Built ahead of the bounds checks because Refuse needs it. The vertex offset is held to the
    // buffer size so that no pointer beyond the buffer's end is formed meanwhile.
    ExecutionType run = {device,
                         buffer->bytes,
                         data.instructionOffset,
                         (u64)data.instructionOffset + data.instructionLength,
                         buffer->bytes + std::min(data.vertexOffset, buffer->size),
                         data.vertexCount,
                         &vertices,
                         TargetOf(device->target, viewport)};
    // The product needs 64 bits: 0x08000000 vertices of 32 bytes would come to 0 in 32. Passing
    // this also limits the allocation below to the size of the buffer.
    if ((u64)data.vertexOffset + (u64)data.vertexCount * sizeof(HostD3DTLVertexType) > buffer->size)
        return Refuse(run, "vertex area beyond the buffer");
    if (run.end > buffer->size)
        return Refuse(run, "instructions beyond the buffer");
    // Clears every vertex, so none is carried over from the previous Execute.
    vertices.assign(data.vertexCount, HostD3DTLVertexType{});
    while (run.at < run.end) {
        if (run.end - run.at < sizeof(HostD3DInstructionType))
            return Refuse(run, "instruction header beyond the instruction length");
        auto op = RecordAt<HostD3DInstructionType>(run.bytes + run.at);
        run.at += sizeof(op);
        // Ends the walk whatever follows. Running out of instructions without an exit succeeds
        // too.
        if (op.opcode == HD3DOP_EXIT)
            return HD3D_OK;
        if (i32 result = RunRecords(run, op))
            return result;
    }
    return HD3D_OK;
}
