#pragma once
// Every device of the headless host, made and provided to one engine: a back and a front
// virtual camera, the virtual microphone and the gallery saver. Tests and the demo script the
// cameras and choose the microphone's voice:
//
//   HeadlessDevices dev(engine, pltest::tempDir("photos"));
//   dev.back->show(card, 1.0, 4.0, CardPose{});
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/devices/camera_devices.h"
#include "platform/devices/gallery_saver.h"
#include "platform/devices/virtual_camera.h"
#include "platform/devices/virtual_microphone.h"

namespace pl {

struct HeadlessDevices {
    HeadlessDevices(Engine& engine, const std::string& picturesDir);

    CameraDevices cameras;
    std::shared_ptr<VirtualCamera> back;
    std::shared_ptr<VirtualCamera> front;
    VirtualMicrophone microphone;
    GallerySaver gallery;
};

}  // namespace pl
