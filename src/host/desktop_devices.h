#pragma once
// Every device of the desktop host, made and provided to one engine: the chosen camera and,
// always, the virtual camera (for the card tray); sound out; the machine's microphone, watched
// for one plugged in while the app runs (a virtual one that is never plugged in when there is
// no sound system); the gallery saver on the pictures folder.
#include <cstdint>
#include <memory>
#include <string>

#include "host/audio_output.h"
#include "platform/core/engine.h"
#include "platform/devices/camera_devices.h"
#include "platform/devices/gallery_saver.h"
#include "platform/devices/microphone.h"
#include "platform/devices/virtual_camera.h"

namespace pl {

class SdlMicrophone;

struct DesktopDevices {
    // cameraChoice as addCameraFromChoice takes it (empty: a webcam when there is one).
    DesktopDevices(Engine& engine, const std::string& cameraChoice, const std::string& picturesDir);
    ~DesktopDevices();
    DesktopDevices(const DesktopDevices&) = delete;
    DesktopDevices& operator=(const DesktopDevices&) = delete;

    // Whether the scenes film with the virtual camera (it is the default camera).
    bool virtualIsDefault() const;
    // Whether the microphone is the machine's (not the virtual one of a machine without sound).
    bool hasSystemMicrophone() const { return sdlMicrophone != nullptr; }
    // The window's news of a microphone plugged in or taken away.
    void captureDeviceEvent(bool added, std::uint32_t which);

    Engine& engine;
    CameraDevices cameras;
    std::shared_ptr<VirtualCamera> virtualCamera;
    AudioOutput audio;
    std::unique_ptr<Microphone> microphone;
    SdlMicrophone* sdlMicrophone = nullptr;  // the microphone when it is the machine's
    // Why the chosen camera is not used (the virtual camera is then), or empty.
    std::string cameraProblem;
    GallerySaver gallery;
};

}  // namespace pl
