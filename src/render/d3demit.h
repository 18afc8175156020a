// Writing execute-buffer instructions at a moving pointer.
#pragma once

#include "host/device3d.h"

#include <cstring>

// Copies the record byte by byte, so the pointer needs no alignment, and moves it past the record;
// T must be a plain type.
template <typename T>
inline void EmitRecord(u8** at, const T& record)
{
    std::memcpy(*at, &record, sizeof(record));
    *at += sizeof(record);
}

// The size is that of one following record; exactly count records must be written next.
inline void EmitInstruction(u8** at, u8 opcode, u8 size, u16 count)
{
    EmitRecord(at, HostD3DInstructionType{opcode, size, count});
}

// Indices are cut to 16 bits, so they must stay below 65536.
inline void EmitTriangle(u8** at, i32 v1, i32 v2, i32 v3, u16 flags)
{
    EmitRecord(at, HostD3DTriangleType{(u16)v1, (u16)v2, (u16)v3, flags});
}

inline void EmitLine(u8** at, i32 v1, i32 v2)
{
    EmitInstruction(at, HD3DOP_LINE, sizeof(HostD3DLineType), 1);
    EmitRecord(at, HostD3DLineType{(u16)v1, (u16)v2});
}

// A render-state instruction of one state.
inline void EmitRenderState(u8** at, u32 state, u32 value)
{
    EmitInstruction(at, HD3DOP_STATERENDER, sizeof(HostD3DStateType), 1);
    EmitRecord(at, HostD3DStateType{state, value});
}
