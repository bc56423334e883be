#pragma once
// Triangle meshes with texture coordinates, loaded from OBJ files.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace pl {

// Whether a mesh encloses space, and which way its triangles face. Of a closed surface seen
// from outside only the faces whose outer side looks at the camera can show, so the others
// need not be drawn.
enum class SurfaceWinding {
    Open,     // or not known: every face is drawn
    Outward,  // closed; front faces (clockwise on screen, as Mesh::quad) are the outer side
    Inward,   // closed; back faces are the outer side
};

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;  // one per position
    // Light on each vertex, 0 (dark) to 1 (as the texture is), one per position; empty: unlit.
    std::vector<float> shades;
    std::vector<int> indices;  // three per triangle
    int cornersWithoutUv = 0;  // face corners the file gave no texture coordinates (they take 0, 0)
    // The unit square from (-0.5, -0.5) to (0.5, 0.5) at z = 0, uv (0, 0) at its lower left.
    bool isQuad = false;
    SurfaceWinding winding = SurfaceWinding::Open;

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    static std::shared_ptr<Mesh> quad();
    // A sphere of diameter 1 whose seam and poles are separate vertices (their texture
    // coordinates differ); its triangles face inwards.
    static std::shared_ptr<Mesh> uvSphere(int rings, int segments);
};

using MeshRef = std::shared_ptr<Mesh>;

// Closed when every edge (vertices welded by position) joins exactly two triangles that run
// along it in opposite directions, and each connected part encloses space the same way.
SurfaceWinding surfaceWinding(const Mesh& mesh);

// A colouring model is a figure of a few thousand triangles; far larger ones would stall the
// software rasterizer, and a hostile file must not exhaust memory.
inline constexpr int kMaxModelVertices = 200000;
inline constexpr int kMaxModelTriangles = 200000;
inline constexpr unsigned long long kMaxModelFileBytes = 32ull << 20;

// OBJ with texture coordinates; faces are triangulated; every index is checked; the winding is found. faces are triangulated; the winding is found. x is negated (and the winding turned)
// so that models authored in right-handed tools keep their handedness in this left-handed
// world. nullptr and one error line when the file cannot be read,
// holds an index out of range or is larger than the limits.
MeshRef loadObjMesh(const std::string& path);

}  // namespace pl
