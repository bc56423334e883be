#pragma once
// The reading test bench: the unit's first reading page searched in every camera frame.
#include "arscenes/camera_scene.h"

namespace pl {

class Reading_test : public CameraScene {
public:
    static constexpr int kMinMatchCount = 10;

    bool patternFoundInUpdate = false;

    Reading_test();

protected:
    bool prepareScene() override;
    void processFrame(const cv::Mat& frame) override;

private:
    void fitViewCamera();

    bool listening_ = false;
};

}  // namespace pl
