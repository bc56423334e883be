/*
 * Creates the desktop's cameras, sound output, microphone and gallery saver, and lends pointers to
 * them to the engine until destruction. This object keeps ownership, so the engine must outlive
 * it.
 */
#include "host/desktop_devices.h"

#include <SDL.h>

#include "host/microphone_sdl.h"
#include "host/webcam_choice.h"
#include "platform/core/log.h"
#include "platform/devices/virtual_microphone.h"

namespace pl {

namespace {

// Asked before the SDL microphone exists, so a machine without one gets a single log line.
bool captureDeviceAvailable() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // The argument 1 asks for recording devices; a negative answer, given when SDL cannot list
    // them, counts as none.
    const bool any = SDL_GetNumAudioDevices(1) > 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return any;
}

}  // namespace

DesktopDevices::DesktopDevices(Engine& e, const std::string& cameraChoice, const std::string& picturesDir)
    : engine(e), gallery(picturesDir) {
    addCameraFromChoice(cameras, cameraChoice, virtualCamera, &cameraProblem);
    // The choice may already have created the virtual camera; adding it again would list it twice.
    if (!virtualCamera) {
        virtualCamera = std::make_shared<VirtualCamera>();
        addVirtualCamera(cameras, virtualCamera);
    }
    audio.open(engine);
    if (captureDeviceAvailable()) {
        microphone = std::make_unique<SdlMicrophone>(engine);
        systemMicrophone = true;
    } else {
        microphone = std::make_unique<VirtualMicrophone>(engine);
        Log::info("no microphone found: recordings hear silence");
    }
    engine.provide<CameraDevices>(&cameras);
    engine.provide<Microphone>(microphone.get());
    engine.provide<GallerySaver>(&gallery);
}

DesktopDevices::~DesktopDevices() {
    // Withdrawn first, because the members these pointers lead to are destroyed right after this
    // body.
    engine.provide<CameraDevices>(nullptr);
    engine.provide<Microphone>(nullptr);
    engine.provide<GallerySaver>(nullptr);
}

bool DesktopDevices::virtualIsDefault() const {
    const CameraDeviceInfo* first = cameras.find("");
    return first && virtualCamera && first->name == virtualCamera->name;
}

}  // namespace pl
