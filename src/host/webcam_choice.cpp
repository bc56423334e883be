#include "host/webcam_choice.h"

#include <filesystem>

#include <opencv2/videoio.hpp>

#include "host/webcam_device.h"
#include "platform/core/log.h"
#include "platform/devices/file_frame_device.h"

namespace pl {

namespace {
bool isIndex(const std::string& s) {
    return !s.empty() && s.size() < 4 && s.find_first_not_of("0123456789") == std::string::npos;
}

// The virtual camera looks like a cheap webcam over a home-printed card unless asked to be clean.
void addVirtual(CameraDevices& devices, std::shared_ptr<VirtualCamera>& out, const char* preset = "webcam") {
    out = std::make_shared<VirtualCamera>();
    out->usePreset(preset);
    // One desk in front of the camera, whatever card is held up to it.
    out->tablePerShot = false;
    // It stands in for the desktop's webcam: a landscape picture in either window shape.
    addVirtualCamera(devices, out, false);
}
}  // namespace

bool addCameraFromChoice(CameraDevices& devices, const std::string& choice, std::shared_ptr<VirtualCamera>& virtualOut,
                         std::string* problem) {
    auto fallBack = [&](const std::string& line) {
        Log::error(line);
        if (problem) *problem = line;
        addVirtual(devices, virtualOut);
        return false;
    };
    if (choice.empty()) {
        if (addWebcams(devices) == 0) addVirtual(devices, virtualOut);
        return true;
    }
    if (choice == "virtual") {
        addVirtual(devices, virtualOut);
        return true;
    }
    if (choice == "virtual-clean") {
        addVirtual(devices, virtualOut, "clean");
        return true;
    }
    if (isIndex(choice)) {
        const int index = std::stoi(choice);
        // Asked now, so a number the machine does not have is said at once, not as a black screen.
        cv::VideoCapture probe(index, cv::CAP_V4L2);
        if (!probe.isOpened()) return fallBack("no webcam " + choice + " on this machine: using the virtual camera");
        probe.release();
        devices.add({"Webcam (" + choice + ")", false, false},
                    [index] { return std::make_unique<WebcamDevice>(index); });
        return true;
    }
    if (choice.rfind("/dev/video", 0) == 0) {
        // A webcam by its device node, as a machine with several lists them; asked now as a number is.
        cv::VideoCapture probe(choice, cv::CAP_V4L2);
        if (!probe.isOpened()) return fallBack("no webcam " + choice + " on this machine: using the virtual camera");
        probe.release();
        devices.add({"Webcam (" + choice + ")", false, false},
                    [choice] { return std::make_unique<WebcamDevice>(choice, cv::CAP_V4L2); });
        return true;
    }
    std::error_code ec;
    if (std::filesystem::exists(choice, ec)) {
        addFileCamera(devices, std::filesystem::path(choice).filename().string(), choice, true);
        return true;
    }
    return fallBack("camera not found: " + choice + " (using the virtual camera)");
}

}  // namespace pl
