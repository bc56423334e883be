#pragma once
// The camera a desktop run films with, from the command line's --camera value: "virtual" (the
// virtual camera with the look of a cheap webcam, returned for the keyboard to drive),
// "virtual-clean" (the same without the webcam's look), a webcam index, or a file (a picture, a
// folder of pictures, a video). Without a value: the machine's webcams, else the virtual camera.
#include <memory>
#include <string>

#include "platform/devices/camera_devices.h"
#include "platform/devices/virtual_camera.h"

namespace pl {

// False (one log line, and the same line in `problem` when given) when the value names nothing
// usable, a webcam number the machine does not have included; the virtual camera is added then.
bool addCameraFromChoice(CameraDevices& devices, const std::string& choice, std::shared_ptr<VirtualCamera>& virtualOut,
                         std::string* problem = nullptr);

}  // namespace pl
