/*
 * Builds the host's cameras, sound output, microphone and gallery saver and provides them to the
 * engine for as long as the object lives. The engine is given plain pointers, so it must outlive
 * this object, which withdraws them before its members are destroyed.
 */
#include "host/desktop_devices.h"

#include "host/microphone_sdl.h"
#include "host/webcam_choice.h"
#include "platform/core/log.h"
#include "platform/devices/virtual_microphone.h"

namespace pl {

DesktopDevices::DesktopDevices(Engine& e, const std::string& cameraChoice, const std::string& picturesDir)
    : engine(e), gallery(picturesDir) {
    addCameraFromChoice(cameras, cameraChoice, virtualCamera, &cameraProblem);
    // Still null when the choice did not bring in the virtual camera itself.
    if (!virtualCamera) {
        virtualCamera = std::make_shared<VirtualCamera>();
        addVirtualCamera(cameras, virtualCamera, false);
    }
    audio.open(engine);
    // SDL's microphone even when none is plugged in yet: it hears of one plugged in later.
    auto sdl = std::make_unique<SdlMicrophone>(engine);
    if (sdl->ready()) {
        if (sdl->devices().empty()) Log::info("no microphone found: REC waits for one to be plugged in");
        // Taken before the move: microphone owns the object, and this pointer only gives access to
        // its SDL side.
        sdlMicrophone = sdl.get();
        microphone = std::move(sdl);
    } else {
        // No sound system at all: nothing can ever be plugged in.
        sdl.reset();
        auto silent = std::make_unique<VirtualMicrophone>(engine);
        silent->unplug();
        microphone = std::move(silent);
        Log::info("no microphone found: there is no sound system");
    }
    engine.provide<CameraDevices>(&cameras);
    engine.provide<Microphone>(microphone.get());
    engine.provide<GallerySaver>(&gallery);
}

DesktopDevices::~DesktopDevices() {
    engine.provide<CameraDevices>(nullptr);
    engine.provide<Microphone>(nullptr);
    engine.provide<GallerySaver>(nullptr);
}

void DesktopDevices::captureDeviceEvent(bool added, std::uint32_t which) {
    if (sdlMicrophone) sdlMicrophone->deviceEvent(added, which);
}

bool DesktopDevices::virtualIsDefault() const {
    // The empty name asks for the default camera; when none is found the answer is false.
    const CameraDeviceInfo* first = cameras.find("");
    return first && virtualCamera && first->name == virtualCamera->name;
}

}  // namespace pl
