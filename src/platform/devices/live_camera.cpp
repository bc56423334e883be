/*
 * Shows the images of a named camera in a picture. Playing finds and opens the device through the
 * engine's CameraDevices service, and polling copies each new image into the picture. Pausing
 * keeps the device open, so playing again resumes without a new lookup; stopping closes and drops
 * it.
 */
#include "platform/devices/live_camera.h"

#include "platform/core/log.h"
#include "platform/media/matrix_bridge.h"

namespace pl {

std::vector<CameraDeviceInfo> LiveCamera::devices() {
    if (!Engine::exists()) return {};
    CameraDevices* list = Engine::current().service<CameraDevices>();
    return list ? list->devices() : std::vector<CameraDeviceInfo>{};
}

LiveCamera::LiveCamera(std::string deviceName, int w, int h, float fps)
    : deviceName_(std::move(deviceName)), request_{w, h, fps}, picture_(std::make_shared<Picture>(16, 16)) {
    picture_->fill(Color{0, 0, 0, 1});
    if (Engine::exists()) {
        engine_ = &Engine::current();
        engine_->addPoller(this);
    }
}

LiveCamera::~LiveCamera() {
    if (device_) device_->close();
    // The engine may be gone before this object, and the stored pointer must not be used then.
    if (engine_ && Engine::exists()) engine_->removePoller(this);
}

void LiveCamera::play() {
    if (playing_) return;
    if (!device_) {
        CameraDevices* list = engine_ ? engine_->service<CameraDevices>() : nullptr;
        const CameraDeviceInfo* info = list ? list->find(deviceName_) : nullptr;
        if (!info) {
            Log::error("camera device not found: " + deviceName_);
            return;
        }
        // The resolved name replaces the requested one, so playing again after a stop asks for
        // this same camera.
        deviceName_ = info->name;
        front_ = info->isFrontFacing;
        device_ = list->create(info->name);
        if (!device_ || !device_->open(request_)) {
            Log::error("camera could not be started: " + deviceName_);
            device_.reset();
            return;
        }
    }
    playing_ = true;
}

void LiveCamera::pause() { playing_ = false; }

void LiveCamera::stop() {
    playing_ = false;
    didUpdate_ = false;
    if (device_) device_->close();
    device_.reset();
}

void LiveCamera::release() {
    stop();
    // A new picture instead of a repainted one: whoever still holds the old one keeps its last
    // image.
    picture_ = std::make_shared<Picture>(16, 16);
    frame_.release();
}

void LiveCamera::poll() {
    didUpdate_ = false;
    if (!playing_ || !device_) return;
    const FramePoll got = device_->poll(engine_->timeExact(), frame_);
    if (got == FramePoll::Lost) {
        Log::error("camera lost: " + deviceName_);
        // Dropping the device lets a later play look it up and open it afresh.
        stop();
        return;
    }
    if (got != FramePoll::NewFrame || frame_.type() != CV_8UC4) return;
    // Storage is remade only when the size changes, as when a first 640 x 480 image follows the 16
    // x 16 start.
    if (picture_->width() != frame_.cols || picture_->height() != frame_.rows)
        picture_->reinitialize(frame_.cols, frame_.rows);
    fastMatToPicture(frame_, *picture_);
    didUpdate_ = true;
}

}  // namespace pl
