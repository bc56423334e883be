/*
 * Projects camera-space points to target pixels: half height and aspect ratio scale x and y, and
 * perspective also divides by depth, which must not be zero.
 */
#include "platform/render/camera.h"

#include <cmath>

namespace pl {

float Camera::halfHeightScale() const {
    return orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDeg2Rad);
}

Vec3 Camera::cameraToScreen(Vec3 cam, int width, int height) const {
    const float halfH = halfHeightScale();
    const float halfW = halfH * static_cast<float>(width) / static_cast<float>(height);
    float nx = cam.x / halfW, ny = cam.y / halfH;
    if (!orthographic) {
        nx /= cam.z;
        ny /= cam.z;
    }
    // The point (0, 0) lands mid-target.
    return {(nx + 1) * 0.5f * width, (1 - ny) * 0.5f * height, cam.z};
}

}  // namespace pl
