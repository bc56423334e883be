// The whole webcam path with a realistic frame: a webcam (its own capture, BGR), the file camera
// (a folder of frames, BGR) and the virtual camera (RGBA) film the same picture; the card viewer
// must get the same RGBA frame, search the same grey, show the same display copy and find the
// card in each.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgcodecs.hpp>
#include <thread>

#include "scenarios/menu_viewer_rig.h"
#include "host/webcam_device.h"
#include "platform/devices/card_views.h"
#include "platform/devices/file_frame_device.h"

using namespace pl;
using camtest::MenuViewerRig;

namespace {

// The webcam device itself, reading an image sequence through its own grabber thread; its first
// frame is awaited when opened, so the engine's first poll has it.
class SteadyWebcam : public FrameDevice {
public:
    explicit SteadyWebcam(std::string pattern) : device_(std::move(pattern), cv::CAP_IMAGES) {}
    bool open(const FrameRequest& r) override {
        if (!device_.open(r)) return false;
        for (int i = 0; i < 500 && first_.empty(); ++i) {
            if (device_.poll(0, first_) != FramePoll::NewFrame) first_.release();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !first_.empty();
    }
    FramePoll poll(double, cv::Mat& out) override {
        if (first_.empty()) return FramePoll::None;
        first_.copyTo(out);
        first_.release();
        return FramePoll::NewFrame;
    }
    void close() override { device_.close(); }

private:
    WebcamDevice device_;
    cv::Mat first_;
};

struct Seen {
    cv::Mat frame, grey, display;
    bool found = false;
};

Seen filmWith(const std::string& device, const std::function<void(MenuViewerRig&)>& add) {
    MenuViewerRig r(std::string("camera-path-") + device);
    add(r);
    r.viewer->frameSource->requestedDeviceName = device;
    r.show();
    Seen s;
    if (!r.engine.runUntil([&] { return r.viewer->framesProcessed() > 0; }, 60)) return s;
    r.viewer->frameSource->getMat().copyTo(s.frame);
    r.viewer->grayMat.copyTo(s.grey);
    pictureToMat(*r.viewer->texture, s.display);
    s.found = r.arObjectShown();
    return s;
}

}  // namespace

TEST(CameraPath, WebcamFileAndVirtualFramesOfOnePictureReachTheSearchAlike) {
    // The image sequence ends after its one frame; the capture's warnings about it are noise here.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    // Unit 1's card in a realistic view, saved as the realism bench saves its frames.
    CardViews views({640, 480}, 11);
    cv::Mat rgba, bgr;
    views.film(camtest::cardMat(100), 0, rgba);
    const std::string dir = pltest::tempDir("camera-path-frames");
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
    ASSERT_TRUE(cv::imwrite(dir + "/view000.png", bgr));

    const Seen webcam = filmWith("webcam", [&](MenuViewerRig& r) {
        r.devices.cameras.add({"webcam", false}, [&] { return std::make_unique<SteadyWebcam>(dir + "/view%03d.png"); });
    });
    const Seen file = filmWith("file", [&](MenuViewerRig& r) { addFileCamera(r.devices.cameras, "file", dir); });
    const Seen virt = filmWith("Virtual Back Camera", [&](MenuViewerRig& r) { r.camera->background = rgba; });

    cv::Mat expectedGrey;
    cv::cvtColor(rgba, expectedGrey, cv::COLOR_RGBA2GRAY);
    for (const Seen* s : {&webcam, &file, &virt}) {
        const char* what = s == &webcam ? "webcam" : s == &file ? "file" : "virtual";
        ASSERT_FALSE(s->frame.empty()) << what << " brought no frame";
        EXPECT_EQ(s->frame.type(), CV_8UC4) << what;
        EXPECT_EQ(cv::norm(s->frame, rgba, cv::NORM_INF), 0.0) << what << ": RGBA to the scene";
        EXPECT_EQ(cv::norm(s->grey, expectedGrey, cv::NORM_INF), 0.0) << what << ": the grey for the search";
        EXPECT_EQ(cv::norm(s->display, rgba, cv::NORM_INF), 0.0) << what << ": the display copy";
        EXPECT_TRUE(s->found) << what;
    }
}
