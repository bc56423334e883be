#pragma once
// Triangle meshes with texture coordinates, loaded from OBJ files.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace pl {

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;  // one per position
    std::vector<int> indices;  // three per triangle
    // The unit square from (-0.5, -0.5) to (0.5, 0.5) at z = 0, uv (0, 0) at its lower left.
    bool isQuad = false;

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    static std::shared_ptr<Mesh> quad();
};

using MeshRef = std::shared_ptr<Mesh>;

// OBJ with texture coordinates; faces are triangulated. x is negated (and the winding turned)
// so that models authored in right-handed tools keep their handedness in this left-handed
// world. nullptr and an error line when the file cannot be read.
MeshRef loadObjMesh(const std::string& path);

}  // namespace pl
