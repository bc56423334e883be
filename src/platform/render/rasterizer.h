#pragma once
// Textured triangles with a depth buffer, drawn straight into an RGBA surface (the screen or
// a camera's target). Perspective-correct texture coordinates, nearest texel. A closed model
// shows its nearest surface whatever the triangle order; its faces turned away are skipped
// only where that cannot change the picture (the whole model beyond the near plane).
#include <array>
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
    // Grown to hold every depth value written (x0 > x1: none yet), so a clear can stop there.
    int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = -1, dirtyY1 = -1;
};

struct RasterMaterial {
    const Picture* texture = nullptr;  // none: the colour alone
    Color color = Color::white();
    bool flipU = false;
    bool flipV = false;
    // Draw the faces turned away even of a closed mesh.
    bool twoSided = false;
};

class MeshRasterizer {
public:
    void draw(RasterTarget& target, const Mesh& mesh, const Mat4& objectToCamera, const Camera& camera,
              const RasterMaterial& material);

private:
    struct Vert {
        float x, y, z, u, v, s;
    };
    // cull: +1 skips triangles clockwise on screen, -1 counter-clockwise ones, 0 none.
    void drawClipped(RasterTarget& target, const Vert* poly, int n, const Camera& camera, int cull);
    void fillTriangle(RasterTarget& target, const float* const* p, int cull);  // three points of kValues floats

    // Per point: screen x, y, depth key, u and v (divided by depth in perspective), shade.
    static constexpr int kValues = 6;

    std::vector<Vec3> camSpace_;
    std::vector<std::array<float, kValues>> projected_;
    const Picture* texture_ = nullptr;
    int tint_[4] = {256, 256, 256, 256};
    bool perspective_ = true;
    bool shaded_ = false;
};

}  // namespace pl
