#pragma once
// Scene renderers: meshes with their own material, and 2D pictures (frame-loop characters).
#include <cstdint>

#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace pl {

class Renderer : public Behaviour {
public:
    // The renderer's own material (changing it changes only this renderer).
    Material material;
    // 0..31; drawn by the cameras whose culling mask has this bit.
    int layer = 0;
    std::uint32_t layerBit() const { return 1u << (layer & 31); }
};

class MeshRenderer : public Renderer {
public:
    PL_COPYABLE(MeshRenderer)
    MeshRef mesh;
};

// A picture on a quad of (width, height) / pixelsPerUnit world units centred on the object.
class SpriteRenderer : public Renderer {
public:
    PL_COPYABLE(SpriteRenderer)
    PictureRef sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    float pixelsPerUnit = 100;
};

}  // namespace pl
