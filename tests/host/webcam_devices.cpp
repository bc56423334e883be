/*
 * Lists the machine's webcams, then adds a camera that cannot open and follows the failure through
 * CameraFrameSource to its error event and the log.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/webcam_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/camera_frame_source.h"

namespace {

using namespace pl;

TEST(Webcams, AreListedWhenPresentAndAMissingOneIsAnErrorNotACrash) {
    CameraDevices devices;
    LogCapture log;
    const int found = addWebcams(devices);
    // The list starts empty, so its size must equal the returned count, zero included.
    EXPECT_EQ(static_cast<int>(devices.devices().size()), found);
    if (found == 0) {
        EXPECT_TRUE(log.contains("no webcam found"));
    }

    // A camera index with no device behind it fails to open; the source reports it.
    devices.add({"gone", false}, [] { return std::make_unique<WebcamDevice>(97); });
    Engine engine;
    auto* source = engine.createObject("quad")->add<CameraFrameSource>();
    source->devices = &devices;
    source->requestedDeviceName = "gone";
    std::vector<CameraErrorCode> errors;
    source->onErrorOccurred.addListener([&](CameraErrorCode c) { errors.push_back(c); });
    source->initialize();
    engine.runFrames(2);
    // The source gives up after one report: initialize and two frames together yield a single
    // error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], CameraErrorCode::UNKNOWN);
    EXPECT_TRUE(log.contains("camera could not be started: gone"));
}

}  // namespace
