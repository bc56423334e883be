#pragma once
// The camera-frame source: a component on a camera scene's object that delivers the camera image
// as an OpenCV matrix once per new camera frame. Initialisation is asynchronous: the
// notifications are raised between frames, when the engine polls its devices.
#include <memory>
#include <string>

#include <opencv2/core.hpp>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/devices/camera_devices.h"

namespace pl {

enum class CameraErrorCode { Unknown, CameraDeviceNotExist, Timeout };
const char* cameraErrorName(CameraErrorCode code);

class CameraFrameSource : public Behaviour, public FramePoller {
public:
    // Settings a scene may change before initialising.
    std::string requestedDeviceName;  // empty: the first camera of the requested facing
    int requestedWidth = 640;
    int requestedHeight = 480;
    float requestedFPS = 30;
    int timeoutFrameCount = 300;
    // Kept for the scenes that set it; desktop and virtual cameras have no such issue.
    bool avoidAndroidFrontCameraLowLightIssue = false;
    // Turn the image to the screen's orientation (a landscape camera on a portrait screen).
    bool rotateToScreen = true;
    // Mirrors later frames left to right.
    bool flipHorizontal = false;
    // Where the devices come from; the engine's CameraDevices service when not set.
    CameraDevices* devices = nullptr;

    Event<> onInitialized;
    Event<> onDisposed;
    Event<CameraErrorCode> onErrorOccurred;

    CameraFrameSource() = default;
    ~CameraFrameSource() override;

    // Starts the camera; later raises onInitialized, or onErrorOccurred. Starting again while
    // initialised restarts with the current settings (no disposed notification in between).
    void initialize();
    bool isInitialized() const { return state_ == State::Running; }
    bool isInitializing() const { return state_ == State::Opening; }
    bool isPlaying() const { return state_ == State::Running && playing_; }
    bool didUpdateThisFrame() const { return didUpdate_; }
    // h rows x w columns, CV_8UC4 red, green, blue, alpha; owned by the source, valid until
    // the next frame's poll.
    const cv::Mat& getMat() const { return frame_; }
    int width() const { return frame_.cols; }
    int height() const { return frame_.rows; }

    // Facing of the camera in use (of the requested one before initialisation).
    bool isFrontFacing() const;
    bool requestedIsFrontFacing() const { return requestedFront_; }
    // While initialised (or initialising) this restarts with that facing.
    void setRequestedIsFrontFacing(bool front);
    const std::string& deviceName() const { return deviceName_; }

    void play();
    void pause();
    void stop();
    // Stops the camera and releases the frame; raises onDisposed when it had been initialised.
    void dispose();

    void poll() override;
    // The screen turned: the picture may turn with it, and the view around it changes, so the
    // scene hears onInitialized again at the next picture (paused stays paused).
    void onScreenTurned() override;

    void onCreated() override;
    void onDestroyed() override;

private:
    enum class State { Idle, Opening, Running };
    CameraDevices* deviceList() const;
    void openDevice();
    void fail(CameraErrorCode code);
    void present();
    void closeDevice();

    State state_ = State::Idle;
    bool playing_ = false;
    bool didUpdate_ = false;
    bool requestedFront_ = false;
    bool front_ = false;
    bool turns_ = true;  // the open device turns with the screen
    bool pendingOpen_ = false;
    int framesWaited_ = 0;
    bool pausedAtTurn_ = false;
    std::string deviceName_;
    std::unique_ptr<FrameDevice> device_;
    cv::Mat raw_, turned_, frame_;
    Engine* registeredWith_ = nullptr;
};

}  // namespace pl
