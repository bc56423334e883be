#pragma once
// The cameras a host offers, by name, each with its facing. Provided to behaviours as a
// service (Engine::provide<CameraDevices>); live camera pictures and the camera-frame source
// open their devices here.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/frame_device.h"

namespace pl {

struct CameraDeviceInfo {
    std::string name;
    bool isFrontFacing = false;
    // A phone's camera turns with the phone: its landscape picture is turned upright on a
    // portrait screen. A desktop's webcam stays as it stands, whatever the window's shape.
    bool turnsWithScreen = true;
};

class CameraDevices {
public:
    using Opener = std::function<std::unique_ptr<FrameDevice>()>;

    // A device of the same name is replaced.
    void add(CameraDeviceInfo info, Opener opener);
    // A camera that was unplugged: later opens fail (devices already open notice it themselves).
    void remove(const std::string& name);
    const std::vector<CameraDeviceInfo>& devices() const { return infos_; }
    // The empty name means the default camera, the first of the list; none when absent.
    const CameraDeviceInfo* find(const std::string& name) const;
    // The first device of that facing; none when the host has none.
    const CameraDeviceInfo* findFacing(bool front) const;
    // Not yet started (FrameDevice::open starts it); none when the device does not exist.
    std::unique_ptr<FrameDevice> create(const std::string& name) const;

private:
    std::vector<CameraDeviceInfo> infos_;
    std::vector<Opener> openers_;
};

}  // namespace pl
