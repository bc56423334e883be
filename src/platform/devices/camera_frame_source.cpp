/*
 * Opens a camera from the device list and turns its raw frames into pictures that fit the screen's
 * orientation, mirrored on request. Initializing only records the wish; a later poll, while the
 * component is active, opens the device, and the first usable frame moves the state from Opening
 * to Running. From then on new frames reach the output picture only while playing. A failure
 * closes the device and returns to Idle.
 */
#include "platform/devices/camera_frame_source.h"

#include <opencv2/core.hpp>

#include "platform/core/log.h"

namespace pl {

const char* cameraErrorName(CameraErrorCode code) {
    switch (code) {
        case CameraErrorCode::Unknown: return "UNKNOWN";
        case CameraErrorCode::CameraDeviceNotExist: return "CAMERA_DEVICE_NOT_EXIST";
        case CameraErrorCode::Timeout: return "TIMEOUT";
    }
    // Reached only by a value outside the enumerators.
    return "UNKNOWN";
}

CameraFrameSource::~CameraFrameSource() {
    closeDevice();
    if (registeredWith_) registeredWith_->removePoller(this);
}

void CameraFrameSource::onCreated() {
    // Kept so that removal goes to the same engine that was joined.
    registeredWith_ = &engine();
    registeredWith_->addPoller(this);
}

void CameraFrameSource::onDestroyed() {
    // The scene releases the source itself; here only the device is let go, quietly.
    closeDevice();
    state_ = State::Idle;
    if (registeredWith_) registeredWith_->removePoller(this);
    registeredWith_ = nullptr;
}

CameraDevices* CameraFrameSource::deviceList() const {
    if (devices) return devices;
    return Engine::exists() ? Engine::current().service<CameraDevices>() : nullptr;
}

// The opened camera may face the other way than requested, so its real facing counts once Running;
// until then the request is the answer.
bool CameraFrameSource::isFrontFacing() const { return state_ == State::Running ? front_ : requestedFront_; }

void CameraFrameSource::initialize() {
    closeDevice();
    state_ = State::Opening;
    playing_ = false;
    didUpdate_ = false;
    pendingOpen_ = true;
    framesWaited_ = 0;
}

void CameraFrameSource::setRequestedIsFrontFacing(bool front) {
    requestedFront_ = front;
    // When Idle the value just waits for the next initialize().
    if (state_ != State::Idle) initialize();
}

void CameraFrameSource::play() {
    if (state_ == State::Running) playing_ = true;
}

void CameraFrameSource::pause() { playing_ = false; }

void CameraFrameSource::stop() { playing_ = false; }

void CameraFrameSource::dispose() {
    // Read before state_ is overwritten below.
    const bool wasInitialized = state_ == State::Running;
    closeDevice();
    state_ = State::Idle;
    playing_ = false;
    didUpdate_ = false;
    pendingOpen_ = false;
    raw_.release();
    turned_.release();
    frame_.release();
    if (wasInitialized) onDisposed.invoke();
}

void CameraFrameSource::closeDevice() {
    if (device_) device_->close();
    device_.reset();
}

void CameraFrameSource::fail(CameraErrorCode code) {
    closeDevice();
    state_ = State::Idle;
    playing_ = false;
    onErrorOccurred.invoke(code);
}

void CameraFrameSource::openDevice() {
    // Cleared first, so a failed open is not tried again on every poll.
    pendingOpen_ = false;
    CameraDevices* list = deviceList();
    const CameraDeviceInfo* info = nullptr;
    if (list) {
        // A device name wins over the facing, and an unknown name fails without a fallback.
        if (!requestedDeviceName.empty()) {
            info = list->find(requestedDeviceName);
        } else {
            info = list->findFacing(requestedFront_);
            if (!info) info = list->find("");  // no camera of that facing: any camera
        }
    }
    if (!info) return fail(CameraErrorCode::CameraDeviceNotExist);
    deviceName_ = info->name;
    front_ = info->isFrontFacing;
    turns_ = info->turnsWithScreen;
    device_ = list->create(info->name);
    if (!device_) return fail(CameraErrorCode::CameraDeviceNotExist);

    FrameRequest request{requestedWidth, requestedHeight, requestedFPS};
    const Screen& screen = engine().screen;
    // A 720x1280 screen with a 1280x720 request asks the device for 720x1280.
    if (rotateToScreen && turns_ && (screen.height > screen.width) != (request.height > request.width))
        std::swap(request.width, request.height);
    if (!device_->open(request)) {
        Log::error("camera could not be started: " + deviceName_);
        return fail(CameraErrorCode::Unknown);
    }
}

void CameraFrameSource::present() {
    const cv::Mat* src = &raw_;
    const Screen& screen = engine().screen;
    // A 1280x720 frame on a 720x1280 screen becomes 720x1280; a square frame has no orientation to
    // correct.
    if (rotateToScreen && turns_ && raw_.cols != raw_.rows &&
        (screen.height > screen.width) != (raw_.rows > raw_.cols)) {
        // A sensor that films landscape, held upright: back cameras turn clockwise, front ones
        // the other way.
        cv::rotate(raw_, turned_, front_ ? cv::ROTATE_90_COUNTERCLOCKWISE : cv::ROTATE_90_CLOCKWISE);
        src = &turned_;
    }
    // Mirrored after the turn, so left and right swap as seen on the screen.
    if (flipHorizontal)
        cv::flip(*src, frame_, 1);
    else
        src->copyTo(frame_);
}

// The device stays open. Going back to Opening makes the next usable frame be presented even when
// paused, and onInitialized fires again; pausedAtTurn_ then restores the pause.
void CameraFrameSource::onScreenTurned() {
    if (state_ != State::Running) return;
    pausedAtTurn_ = !playing_;
    state_ = State::Opening;
    framesWaited_ = 0;
}

void CameraFrameSource::poll() {
    didUpdate_ = false;
    if (state_ == State::Idle || !isActiveAndEnabled()) return;
    if (pendingOpen_) {
        openDevice();
        if (state_ == State::Idle) return;
    }
    const FramePoll got = device_->poll(engine().timeExact(), raw_);
    if (got == FramePoll::Lost) {
        Log::error("camera lost: " + deviceName_);
        return fail(CameraErrorCode::Unknown);
    }
    if (state_ == State::Opening) {
        // Frames that are not 8-bit four-channel count as waiting too: with timeoutFrameCount at
        // 3, the third such poll fails.
        if (got != FramePoll::NewFrame || raw_.type() != CV_8UC4) {
            if (++framesWaited_ >= timeoutFrameCount) fail(CameraErrorCode::Timeout);
            return;
        }
        present();
        // State and picture are set before the event, so listeners already find both ready.
        state_ = State::Running;
        playing_ = !pausedAtTurn_;
        pausedAtTurn_ = false;
        didUpdate_ = true;
        onInitialized.invoke();
        return;
    }
    // The device is polled while paused as well, so a lost camera is still noticed; the frames are
    // dropped.
    if (got == FramePoll::NewFrame && playing_ && raw_.type() == CV_8UC4) {
        present();
        didUpdate_ = true;
    }
}

}  // namespace pl
