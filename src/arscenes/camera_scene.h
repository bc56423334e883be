#pragma once
// The skeleton every camera scene runs: a behaviour on the display quad next to a camera-frame
// source. The source's notifications build the display texture, the grey frame and the camera
// model; each engine frame that brings a new image is searched, the AR content placed, and the
// image shown on the quad. A scene changes only the variation points below and the hooks.
#include <memory>
#include <string>

#include <opencv2/core.hpp>

#include "platform/core/object.h"
#include "platform/devices/camera_frame_source.h"
#include "platform/media/picture.h"
#include "platform/render/camera.h"
#include "recognition/camera_model.h"
#include "recognition/pattern.h"
#include "recognition/pattern_detector.h"
#include "recognition/pattern_tracker.h"
#include "recognition/pattern_tracking_info.h"

namespace pl {

// What a camera scene does differently from the card viewer.
struct CameraSceneVariation {
    enum class SetUp { WhenEnabled, WhenStarted };
    SetUp setUp = SetUp::WhenEnabled;
    // Orthographic size of the main view camera when the frame is fitted by height: h / this.
    // The card viewer shows the picture enlarged (2.315); a scene showing the whole height uses 2.
    float fitByHeightDivisor = 2.315f;
    // Builds the camera model and the grey frame, and searches each new frame.
    bool searches = true;
    PictureFormat displayFormat = PictureFormat::RGBA32;
    // Follows a found card between searches, unless the app asks for a search every frame; a
    // scene whose every frame must be its own search sets it false.
    bool follows = true;
    // The calibration sees the frame size scaled as the screen fits it (buildCameraModel).
    bool scaleImageSize = true;
    // The tracker computes the pose with the camera model; a scene that solves its own (with
    // its pattern's proportions and a learnt lens) takes the corners alone.
    bool trackerPoses = true;
};

// The main view camera's orthographic size (half its visible height, in frame pixels) that shows
// a w x h frame on a screenW x screenH screen. A frame relatively wider than the screen (a
// landscape webcam on a portrait phone) is shown whole across the screen's width, bars above and
// below; otherwise its height is shown enlarged by fitByHeightDivisor / 2 (2: the whole height).
float viewSizeFor(int w, int h, int screenW, int screenH, float fitByHeightDivisor);

class CameraScene : public Behaviour {
public:
    // Taken from this object when not set.
    CameraFrameSource* frameSource = nullptr;
    // The orthographic camera that shows the display quad; the object "Main Camera" when not set.
    Camera* mainCamera = nullptr;
    // Renders the AR content; its field of view follows the camera model.
    Camera* arCamera = nullptr;
    GameObject* arObject = nullptr;
    bool shouldMoveARCamera = false;

    // Made on the initialised notification.
    PictureRef texture;
    cv::Mat grayMat;
    CameraModel cameraModel;
    // Made at set-up.
    Pattern pattern;
    PatternTrackingInfo patternTrackingInfo;
    std::unique_ptr<PatternDetector> patternDetector;
    // Searches, follows and steadies the card around the detector (per-frame: the plain search).
    PatternTracker tracker;

    void onFrameSourceInitialized();
    void onFrameSourceDisposed();
    void onFrameSourceErrorOccurred(CameraErrorCode errorCode);

    void onBackButtonClick();
    void onPlayButtonClick();
    void onPauseButtonClick();
    void onStopButtonClick();
    void onChangeCameraButtonClick();

    const CameraSceneVariation& variation() const { return variation_; }
    // A hide of the AR object is counting down, or has hidden it since the last hit.
    bool hidePending() const { return static_cast<bool>(hideHandle_); }
    // Number of frames that went through the frame step (searched or not), for diagnostics.
    long framesProcessed() const { return framesProcessed_; }

    void onEnabled() override;
    void onStarted() override;
    void onFrame() override;
    void onDisabled() override;
    void onDestroyed() override;

protected:
    explicit CameraScene(CameraSceneVariation variation) : variation_(variation) {}
    CameraScene(const CameraScene& o) : Behaviour(o), variation_(o.variation_) {}

    // The scene's own set-up before the source starts; false leaves the camera off.
    virtual bool prepareScene() { return true; }
    // Matrices of the scene's own, sized for the new frame.
    virtual void onFrameSize(int /*w*/, int /*h*/) {}
    virtual void onSourceDisposed() {}
    // Everything between fetching the frame and showing it: by default the grey conversion,
    // the search, and placing the AR content on a hit.
    virtual void processFrame(const cv::Mat& frame);
    // Skips the search on this frame (the frame is still shown).
    virtual bool skipSearch() { return false; }
    virtual int minMatchCount() const { return 20; }
    // The frame searched: a hit's pose is in patternTrackingInfo.
    virtual void onHit(const cv::Mat& /*frame*/) {}
    virtual void onMiss() {}
    // After a hide has hidden the AR object.
    virtual void onHidden() {}
    // The display copy, last in the frame step.
    virtual void showFrame(const cv::Mat& frame);

    // The reference picture as training expects it, then a fresh pattern and detector trained
    // on it (ratio test and refinement on). A unit square's pose fitted to a page that is not
    // square comes out tipped: keepProportions gives the pattern the picture's own, one width
    // across.
    void trainPattern(const Picture& reference, bool keepProportions = false);
    // The low-light option, then the asynchronous start.
    void startFrameSource();
    // The tracker for the app's recognition choice, with nothing found yet; the camera model
    // gives it poses once the source is initialised.
    void resetTracker();
    // Places the AR object on the found pattern (the AR camera when shouldMoveARCamera).
    void placeARContent();
    // The matrix placeARContent applies, not applied; the camera model keeps the pose.
    Mat4 arPlacement();
    // Through the AR object's DelayableSetActive when it has one.
    void showARObject(bool show);
    // Hides the AR object `delay` seconds from now, then onHidden; nothing when a hide is held
    // already. A hit cancels it with cancelHide.
    void hideLater(float delay);
    void cancelHide();
    Camera* viewCamera();
    // The vertical angle of the frame that the main view camera shows: the AR camera's.
    float shownFieldOfView();

private:
    void setUp();
    void takeFrameSource();
    void releaseFrameSource();
    Task hideTask(float delay);

    CameraSceneVariation variation_;
    TaskHandle hideHandle_;
    CameraFrameSource* wiredSource_ = nullptr;
    long framesProcessed_ = 0;
};

// The reference matrix that training expects: the picture upright with its first and third
// channels exchanged and alpha dropped (3 channels).
void prepareReferenceMat(const Picture& picture, cv::Mat& out);

}  // namespace pl
