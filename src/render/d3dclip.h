// Clipping of transformed vertices to viewportClip, in screen space, for
// the 3D device's unclipped execution. The clippers append the vertices
// they make at the write position and write the primitive instruction.
#pragma once

#include "host/device3d.h"

// 1 when minX <= x < maxX and minY <= y <= maxY.
int PointInViewport(const HostD3DTLVertexType* vertex);
// The vertices appended: 0 when nothing of the triangle remains, else 3 to 7.
i32 ClipTriangleToViewport(u8** instruction, HostD3DTLVertexType* vertexArea, HostD3DTLVertexType* writePosition, i32 a,
                           i32 b, i32 c);
// 2 when a line was emitted, 0 when it was dropped.
i32 ClipLineToViewport(u8** instruction, HostD3DTLVertexType* vertexArea, HostD3DTLVertexType* writePosition, i32 a,
                       i32 b);
