#pragma once
// The reading test bench: the unit's first reading page searched in every camera frame.
#include "arscenes/camera_scene.h"

namespace pl {

class ReadingBench : public CameraScene {
public:
    static constexpr int kMinMatchCount = 10;

    bool patternFoundInUpdate = false;

    ReadingBench();

protected:
    bool prepareScene() override;
    void processFrame(const cv::Mat& frame) override;

private:
    void fitViewCamera();

    bool listening_ = false;
};

}  // namespace pl
