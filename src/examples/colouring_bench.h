#pragma once
// The colouring test bench: the printed page is searched in the colour frame, every hit cuts
// the page out as a 512 x 512 square and compares its border strips plainly with the printed
// page's; a passing cut-out goes onto the AR object's renderer. Every step has its preview.
#include <vector>

#include "arscenes/camera_scene.h"
#include "platform/render/renderers.h"
#include "platform/ui/graphics.h"

namespace pl {

class ColouringBench : public CameraScene {
public:
    static constexpr int kCutSize = 512;
    static constexpr int kMinMatchCount = 10;
    static constexpr float kFarDistance = 0.5f;
    static constexpr float kHideDelay = 0.5f;

    // Scene authoring; the strips are compared with the cut-out's, so a 512 x 512 page is what
    // can pass.
    PictureRef patternTexture;
    Renderer* rendererARObj = nullptr;
    UIRawImage* darkPreview = nullptr;
    UIRawImage* topPreview = nullptr;
    UIRawImage* botPreview = nullptr;
    UIRawImage* leftPreview = nullptr;
    UIRawImage* rightPreview = nullptr;
    UIRawImage* resultPreview = nullptr;

    std::vector<Color> patternColorTop, patternColorBot, patternColorLeft, patternColorRight;
    float colourDifference = 0.85f;
    bool patternFoundInUpdate = false;
    PictureRef finalTexture;

    ColouringBench();

    Task edgeCheckByPatternTask();
    // No tolerance growth, no white skip, no neighbours.
    bool checkColours(const std::vector<Color>& a, const std::vector<Color>& b) const;

    // Passes whose four strips all agreed.
    int passedChecks() const { return passedChecks_; }

protected:
    bool prepareScene() override;
    void processFrame(const cv::Mat& frame) override;

private:
    void onSourceReady();
    void showStrip(UIRawImage* preview, const std::vector<Color>& strip, int w, int h);
    void setARObjectActive(bool value, float delay);

    bool listening_ = false;
    cv::Mat dark_, warped_;
    std::vector<Color> strip_;
    PictureRef darkPicture_;
    int passedChecks_ = 0;
};

}  // namespace pl
