/*
 * Registers the back camera before the front one, which makes it the default for an empty name,
 * and gives the engine pointers to its own members, so it must outlive their use.
 */
#include "platform/devices/headless_devices.h"

namespace pl {

HeadlessDevices::HeadlessDevices(Engine& engine, const std::string& picturesDir)
    : back(std::make_shared<VirtualCamera>()),
      front(std::make_shared<VirtualCamera>()),
      microphone(engine),
      gallery(picturesDir) {
    back->name = "Virtual Back Camera";
    front->name = "Virtual Front Camera";
    front->frontFacing = true;
    addVirtualCamera(cameras, back);
    addVirtualCamera(cameras, front);
    engine.provide<CameraDevices>(&cameras);
    engine.provide<Microphone>(&microphone);
    engine.provide<GallerySaver>(&gallery);
}

}  // namespace pl
