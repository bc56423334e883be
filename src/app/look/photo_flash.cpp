/*
 * Answers a new photo with a fading flash, then a framed thumbnail that pops in and stays for a
 * while. Each frame compares the last photo's file name with the one seen before; a new, non-empty
 * name stops a running task and starts another, so the latest photo takes over.
 */
#include "app/look/photo_flash.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "app/look/card_picture.h"
#include "platform/media/matrix_bridge.h"
#include "platform/ui/rect_transform.h"

namespace pl::look {

void PhotoFlash::onStarted() {
    // A photo from before the start counts as seen and sets off no flash.
    if (lastPhoto) seen_ = lastPhoto();
    setShown(flash, false);
    setShown(thumbnail, false);
}

void PhotoFlash::onFrame() {
    if (!lastPhoto) return;
    std::string now = lastPhoto();
    if (now.empty() || now == seen_) return;
    seen_ = now;
    stopTask(flashHandle_);
    flashHandle_ = startTask(flashTask(std::move(now)));
}

Task PhotoFlash::flashTask(std::string file) {
    if (thumbnail) {
        // imread gives an empty matrix for a file it cannot read; framing is then skipped and the
        // flash still runs.
        cv::Mat bgr = cv::imread(file, cv::IMREAD_COLOR), rgba;
        auto* rt = thumbnail->gameObject().get<RectTransform>();
        if (!bgr.empty() && rt) {
            cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
            auto photo = std::make_shared<Picture>();
            matToPicture(rgba, *photo);
            photo->name = "LastPhoto";
            ShapeStyle frame;
            frame.rimWidth = 6;
            frame.radius = 16;
            frame.lip = 0;
            thumbnail->sprite = framedPicture(photo, rt->sizeDelta, frame);
        }
    }
    const int flashFrames = std::max(1, static_cast<int>(flashSeconds * 60 + 0.5f));
    setShown(flash, true);
    for (int f = 0; f < flashFrames; ++f) {
        if (flash) flash->color.a = 0.9f * (1 - static_cast<float>(f) / flashFrames);
        co_await wait::frame();
    }
    setShown(flash, false);
    if (!thumbnail || !thumbnail->sprite) co_return;
    setShown(thumbnail, true);
    Transform& t = thumbnail->transform();
    for (int f = 1; f <= 9; ++f) {  // pops in
        // Overshoots and settles: 0.575 at frame 3, 1.15 at frame 6, 1 at frame 9.
        const float s = f < 6 ? 1.15f * f / 6 : 1.15f - 0.15f * (f - 6) / 3;
        t.localScale = {s, s, 1};
        co_await wait::frame();
    }
    co_await wait::seconds(showSeconds);
    setShown(thumbnail, false);
    t.localScale = {1, 1, 1};
}

}  // namespace pl::look
