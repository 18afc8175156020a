// Readable dumps of display and 3D structures, written through a print
// callback of printf form.
#pragma once

#include "host/device3d.h"
#include "platform/vbk/vbkdisplay.h"

// One flag and its line.
struct VbkFlagTextType {
    u32 flag;
    const char* text;
};

// Prints the text of every flag of the table that is set in value, each
// after the prefix ("%s" form), in table order.
void vbkShowFlags(u32 value, const VbkFlagTextType* table, int count, const char* prefix, VbkPrintType print);

void vbkShowSurfaceDesc(const HostSurfaceDescType* desc, VbkPrintType print);
void vbkShowPixelFormat(HostPixelFormatType format, VbkPrintType print);
void vbkShowSurfaceCaps(u32 caps, VbkPrintType print);

void vbkShowDDCaps(HostDDCapsType caps, VbkPrintType print);
void vbkShowDDCapsFlags(u32 flags, VbkPrintType print);
void vbkShowDDCaps2Flags(u32 flags, VbkPrintType print);
void vbkShowDDColourKeyCaps(u32 flags, VbkPrintType print);
void vbkShowDDFXCaps(u32 flags, VbkPrintType print);
void vbkShowDDFXAlphaCaps(u32 flags, VbkPrintType print);
void vbkShowDDPaletteCaps(u32 flags, VbkPrintType print);

void vbkShowD3DDeviceDesc(HostD3DDeviceDescType desc, VbkPrintType print);
void vbkShowD3DPrimCaps(HostD3DPrimCapsType caps, const char* indent, VbkPrintType print);
void vbkShowD3DBlendCaps(u32 caps, const char* indent, VbkPrintType print);
void vbkShowD3DBlendName(u32 value, VbkPrintType print);
void vbkShowD3DCmpName(u32 value, VbkPrintType print);

enum : int { VERTEX_UNLIT = 0, VERTEX_LIT = 1, VERTEX_TRANSFORMED = 2 };
void ShowEB(HostExecuteBufferType* buffer, VbkPrintType print, int vertexType);
