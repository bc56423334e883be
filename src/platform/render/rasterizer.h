#pragma once
// Textured triangles with a depth buffer, drawn straight into an RGBA surface (the screen or
// a camera's target). Perspective-correct texture coordinates, nearest texel, no culling, so
// a closed model shows its nearest surface whatever the triangle order.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/media/picture.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"

namespace pl {

struct RasterTarget {
    std::uint8_t* pixels = nullptr;  // RGBA bytes, top row first
    int pitch = 0;
    int width = 0;
    int height = 0;
    float* depth = nullptr;  // width x height; smaller is nearer
};

struct RasterMaterial {
    const Picture* texture = nullptr;  // none: the colour alone
    Color color = Color::white();
    bool flipU = false;
    bool flipV = false;
};

class MeshRasterizer {
public:
    void draw(RasterTarget& target, const Mesh& mesh, const Mat4& objectToCamera, const Camera& camera,
              const RasterMaterial& material);

private:
    struct Vert {
        float x, y, z, u, v;
    };
    void drawClipped(RasterTarget& target, const Vert* poly, int n, const Camera& camera, const RasterMaterial& m);
    void fillTriangle(RasterTarget& target, const float (*p)[5], const RasterMaterial& m);

    std::vector<Vec3> camSpace_;
    int tint_[4] = {256, 256, 256, 256};
    bool perspective_ = true;
};

}  // namespace pl
