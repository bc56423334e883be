#pragma once
// Cameras and the coordinate convention every drawing follows (the one place it is written):
//
// - World and object space: x right, y up, z forward. A camera looks along its own +z with its
//   own +y up; its view is the inverse of its whole local-to-world matrix, so a negative scale
//   on the camera or a parent mirrors what it shows, and a negative scale on an object mirrors
//   the object.
// - Screen pixels: origin at the top-left corner, x right, y down; pixel (i, j) covers
//   [i, i + 1) x [j, j + 1). Pictures keep rows bottom row first, so screen row j is row
//   H - 1 - j of a captured picture.
// - Texture coordinates: u right, v up; v = 0 is a picture's row 0 (its bottom row).
// - Orthographic size is half the visible height in world units; field of view is the vertical
//   angle in degrees; the width follows from the target's aspect ratio.
// - OpenCV camera axes (x right, y down, z forward) become this camera's axes through
//   invertYM = scale(1, -1, 1); a pattern's unit square (y down) becomes object space through
//   invertZM = scale(1, 1, -1). So ARM = arCamera local-to-world x invertYM x pose x invertZM
//   maps an object's local (x, y, 0) to where the pose puts the square's (x, y, 0).
// - UI canvas: reference-resolution units scaled to the screen, y up, origin at the canvas
//   centre (see ui/canvas.h).
#include <cstdint>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/media/picture.h"

namespace pl {

enum class CameraClear { SolidColor, DepthOnly, Nothing };

class Camera : public Behaviour {
public:
    PL_COPYABLE(Camera)

    bool orthographic = false;
    float orthographicSize = 5;
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Lower depth draws first.
    float depth = 0;
    // Renderers whose layer bit is set are drawn.
    std::uint32_t cullingMask = ~0u;
    CameraClear clearFlags = CameraClear::SolidColor;
    Color backgroundColor = Color::black();
    // Draws into this picture instead of the screen when set.
    PictureRef targetTexture;

    Mat4 worldToCameraMatrix() const { return transform().localToWorldMatrix().inverse(); }
    // A camera-space point to target pixels (x right, y down) with z the camera-space depth.
    Vec3 cameraToScreen(Vec3 cam, int width, int height) const;
    Vec3 worldToScreenPoint(Vec3 world, int width, int height) const {
        return cameraToScreen(worldToCameraMatrix().multiplyPoint(world), width, height);
    }
    // Half the visible height at camera-space depth 1 (perspective) or in world units.
    float halfHeightScale() const;
};

}  // namespace pl
