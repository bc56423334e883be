#pragma once
// AR colouring: the child colours the unit's printed page and holds it to the camera; once its
// border strips agree with the printed page, the cut-out page is put on every material of the
// unit's model standing on the page, and from then on the coloured page is what is tracked.
#include <vector>

#include <opencv2/core.hpp>

#include "arscenes/camera_scene.h"
#include "arscenes/edge_colour_check.h"
#include "arscenes/page_focal.h"
#include "platform/render/renderers.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_text.h"

namespace pl {

class AssetLoader;
class DatabaseUnitLevel;

// Set up when started; it searches the colour frame's grey, and solves the pose itself from the
// page's proportions and the lens it learns.
class Colouring : public CameraScene, public EdgeColourCheck {
public:
    static constexpr int kMatchCountCap = 50;
    static constexpr int kMatchCountFloor = 8;
    static constexpr float kHideDelay = 1.5f;

    // Scene authoring, besides the camera scene's.
    GameObject* arObjectSpawnPoint = nullptr;
    UIText* colourDifferenceText = nullptr;
    UIText* matchCountText = nullptr;
    UIRawImage* rawDebugFindPattern = nullptr;
    // Where the unit's model is read from; the engine's AssetLoader service when not set.
    AssetLoader* assetLoader = nullptr;

    float farPoseLimit = 0.001f;
    int matchMinimum = 80;
    int matchMinimumTextured = 12;
    bool textureCaptured = false;
    bool firstFind = false;

    GameObject* spawnedARObject = nullptr;
    std::vector<Renderer*> renderersARObject;

    Colouring();

    void searchRenderer(GameObject& object);
    // Cuts the page out of the frame; when its border passes, the cut-out goes on the model.
    bool edgeCheckByPattern(const cv::Mat& frame);
    // True when the pose is too far from where the object is to move it there.
    static bool checkPositionSoFar(const Transform& transform, const Mat4& matrix, float farDistance);

    // "Scan my colours": the next found frames check the border again and, when it passes, put
    // the page as it is coloured now on the model. Also after the page was away and is back.
    void scanMyColours();
    bool scanPending() const { return scanPending_; }
    // How many times a page was put on the model.
    int captures() const { return captures_; }
    // The unit's printed page, from the record the scene was set up with.
    PictureRef printedPage() const;

protected:
    bool prepareScene() override;
    int minMatchCount() const override { return textureCaptured ? matchMinimumTextured : matchMinimum; }
    void onHit(const cv::Mat& frame) override;
    void onMiss() override;
    void onHidden() override;

private:
    bool setUpFromUnitRecord(const DatabaseUnitLevel& unit);
    void createModelCopy(const std::string& modelAsset);
    void addShadow();
    // The lens from the page's tilted views, so the pose stands the model on the page.
    // True when the lens changed enough to move what stands on the page.
    bool learnFocalLength();

    const DatabaseUnitLevel* unit_ = nullptr;
    cv::Mat capturedMat_;
    PageFocal pageFocal_;
    bool scanPending_ = false;
    int captures_ = 0;
};

}  // namespace pl
