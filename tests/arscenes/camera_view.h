#pragma once
// What every camera scene is built on, as the app authors it: a view camera that shows the camera
// picture on a far quad, an AR camera over it, and the quad's frame source. The behaviour under
// test goes on the quad.
#include "platform/core/engine.h"
#include "platform/devices/camera_frame_source.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"

namespace camtest {

struct CameraView {
    pl::GameObject* root = nullptr;
    pl::Camera* viewCamera = nullptr;
    pl::Camera* arCamera = nullptr;
    pl::GameObject* quad = nullptr;
    pl::CameraFrameSource* source = nullptr;
};

inline CameraView buildCameraView(pl::Engine& engine, const char* rootName) {
    constexpr float kDisplayDistance = 500;
    constexpr int kDisplayLayer = 8;
    CameraView v;
    v.root = engine.createObject(rootName);
    v.viewCamera = engine.createObject("Main Camera", v.root)->add<pl::Camera>();
    v.viewCamera->orthographic = true;
    v.viewCamera->farClipPlane = 2 * kDisplayDistance;
    v.viewCamera->cullingMask = 1u << kDisplayLayer;
    v.viewCamera->depth = -1;
    v.arCamera = engine.createObject("ARCamera", v.root)->add<pl::Camera>();
    v.arCamera->nearClipPlane = 0.05f;
    v.arCamera->farClipPlane = 100;
    v.arCamera->clearFlags = pl::CameraClear::DepthOnly;
    v.arCamera->cullingMask = ~(1u << kDisplayLayer);
    v.quad = engine.createObject("WebcamQuad", v.root);
    auto* display = v.quad->add<pl::MeshRenderer>();
    display->mesh = pl::Mesh::quad();
    display->layer = kDisplayLayer;
    v.quad->transform.localPosition = {0, 0, kDisplayDistance};
    v.source = v.quad->add<pl::CameraFrameSource>();
    return v;
}

}  // namespace camtest
