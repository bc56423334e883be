/*
 * Turns the pictures the page writes into the shared page camera into camera frames, telling new
 * from old by the sequence number.
 */
#include "web/browser_camera.h"

#include <cstring>

#include "web/page_bridge.h"

namespace pl {

bool BrowserCamera::open(const FrameRequest&) {
    if (pageCamera().state < 0) return false;
    pageStartCamera(front_);
    open_ = true;
    // Starting at the present count keeps a picture left from an earlier opening from passing as
    // new.
    seen_ = pageCamera().sequence;
    return true;
}

FramePoll BrowserCamera::poll(double, cv::Mat& out) {
    const PageCamera& c = pageCamera();
    if (!open_) return FramePoll::None;
    if (c.state < 0) return FramePoll::Lost;
    if (c.sequence == seen_ || c.width <= 0 || c.height <= 0) return FramePoll::None;
    seen_ = c.sequence;
    out.create(c.height, c.width, CV_8UC4);
    std::memcpy(out.data, c.rgba.data(), c.rgba.size());
    return FramePoll::NewFrame;
}

void BrowserCamera::close() {
    // Front and back cameras share one page camera, so an unopened one must not stop it.
    if (!open_) return;
    open_ = false;
    pageStopCamera();
}

}  // namespace pl
