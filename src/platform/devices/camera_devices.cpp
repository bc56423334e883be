/*
 * Keeps the known cameras and the function that opens each, in two vectors where the same index
 * means the same camera. add and remove must change both together, since create turns the entry it
 * found into an index for the opener.
 */
#include "platform/devices/camera_devices.h"

namespace pl {

void CameraDevices::add(CameraDeviceInfo info, Opener opener) {
    for (size_t i = 0; i < infos_.size(); ++i)
        if (infos_[i].name == info.name) {
            // Replacing in place keeps the camera's position, and so which one is the default.
            infos_[i] = std::move(info);
            openers_[i] = std::move(opener);
            return;
        }
    infos_.push_back(std::move(info));
    openers_.push_back(std::move(opener));
}

void CameraDevices::remove(const std::string& name) {
    for (size_t i = 0; i < infos_.size(); ++i)
        if (infos_[i].name == name) {
            infos_.erase(infos_.begin() + static_cast<long>(i));
            openers_.erase(openers_.begin() + static_cast<long>(i));
            return;
        }
}

const CameraDeviceInfo* CameraDevices::find(const std::string& name) const {
    // An empty name picks the camera first in the list. The returned pointer leads into the
    // vector, so a later add or remove can invalidate it.
    if (name.empty()) return infos_.empty() ? nullptr : &infos_.front();
    for (auto& i : infos_)
        if (i.name == name) return &i;
    return nullptr;
}

const CameraDeviceInfo* CameraDevices::findFacing(bool front) const {
    for (auto& i : infos_)
        if (i.isFrontFacing == front) return &i;
    return nullptr;
}

std::unique_ptr<FrameDevice> CameraDevices::create(const std::string& name) const {
    const CameraDeviceInfo* info = find(name);
    if (!info) return nullptr;
    return openers_[static_cast<size_t>(info - infos_.data())]();
}

}  // namespace pl
