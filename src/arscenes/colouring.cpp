#include "arscenes/colouring.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "arscenes/delayable_set_active.h"
#include "arscenes/figure_shadow.h"
#include "content/interface_sounds.h"
#include "content/database_unit_level.h"
#include "platform/core/decimal_text.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "arscenes/ar_placement.h"
#include "platform/media/matrix_bridge.h"
#include "platform/render/mesh.h"

namespace pl {

namespace {

std::string decimalText(float v) { return floatText(v); }

CameraSceneVariation colouringVariation() {
    CameraSceneVariation v;
    v.setUp = CameraSceneVariation::SetUp::WhenStarted;
    // The calibration sees the frame as it is; the lens is learnt from the page instead.
    v.scaleImageSize = false;
    v.trackerPoses = false;
    return v;
}

}  // namespace

Colouring::Colouring() : CameraScene(colouringVariation()) {}

bool Colouring::prepareScene() {
    // The record lives across scenes; only the main menu replaces it.
    unit_ = DatabaseUnitLevel::instance;
    if (!unit_) {
        engine().loadScene("Intro");
        return false;
    }
    if (arObject && !arObject->get<DelayableSetActive>())
        Log::error("Coloring: " + arObject->name + " has no DelayableSetActive; it is shown and hidden directly");
    if (setUpFromUnitRecord(*unit_)) trainPattern(*patternTexture, true);
    // Without a page the camera still runs.
    return true;
}

PictureRef Colouring::printedPage() const { return unit_ ? unit_->colouringPage : nullptr; }

// The page and the model come from the live unit record; without either the scene still shows
// the camera, but has nothing to find.
bool Colouring::setUpFromUnitRecord(const DatabaseUnitLevel& unit) {
    if (!unit.colouringPage || unit.colouringPage->empty() || unit.colouringModel.empty()) {
        Log::error(std::string("Coloring: the unit record has no ") +
                   (unit.colouringModel.empty() && !unit.colouringPage ? "tex2DColoringPattern or goColoringModel"
                    : unit.colouringModel.empty()                      ? "goColoringModel"
                                                                       : "tex2DColoringPattern") +
                   "; the camera runs without a page to find");
        if (arObject) showARObject(false);
        return false;
    }
    patternTexture = unit.colouringPage;
    createModelCopy(unit.colouringModel);
    if (auto* sounds = interfaceSounds()) sounds->playChant(false);
    if (spawnedARObject) searchRenderer(*spawnedARObject);
    addShadow();
    takeReferenceStrips();
    if (spawnedARObject) spawnedARObject->setActive(false);
    if (arObject) showARObject(false);
    return true;
}

void Colouring::createModelCopy(const std::string& modelAsset) {
    AssetLoader* loader = assetLoader ? assetLoader : engine().service<AssetLoader>();
    if (!loader) {
        Log::error("Coloring: no asset loader for the model \"" + modelAsset + "\"");
        return;
    }
    auto file = loader->findFile(modelAsset, {".obj"});
    if (!file) return;
    MeshRef mesh = loadObjMesh(*file);
    if (!mesh) return;
    if (mesh->winding != SurfaceWinding::Open) lightFromAbove(*mesh);
    spawnedARObject = engine().createObject(AssetLoader::assetName(modelAsset), arObjectSpawnPoint);
    spawnedARObject->add<MeshRenderer>()->mesh = mesh;
}

// Made after the renderers are listed: the capture paints the model, never its shadow.
void Colouring::addShadow() {
    const auto* model = spawnedARObject ? spawnedARObject->get<MeshRenderer>() : nullptr;
    if (!model || !model->mesh) return;
    FigureShadow shadow = figureShadow(*model->mesh);
    if (!shadow.quad) return;
    auto* object = engine().createObject("Shadow", spawnedARObject);
    auto* renderer = object->add<MeshRenderer>();
    renderer->mesh = shadow.quad;
    renderer->material.mainTexture = shadow.picture;
    renderer->layer = model->layer;
}

void Colouring::searchRenderer(GameObject& object) {
    if (auto* r = object.get<Renderer>()) renderersARObject.push_back(r);
    for (auto* child : object.children()) searchRenderer(*child);
}

void Colouring::onHit(const cv::Mat& frame) {
    if (textureCaptured) {
        matchMinimumTextured = std::min(matchMinimumTextured + 4, kMatchCountCap);
    } else {
        matchMinimum = std::min(matchMinimum + 4, kMatchCountCap);
        matchMinimumTextured = matchMinimum;
    }
    const bool lensChanged = learnFocalLength();
    tracker.solvePose(pattern, cameraModel.camMatrix, cameraModel.distCoeffs, patternTrackingInfo);
    cancelHide();
    if (!arObject || !arCamera) {
        Log::error("Coloring: no AR object or AR camera to place");
        return;
    }
    if (shouldMoveARCamera) {
        placeARContent();
    } else {
        const Mat4 arm = arPlacement();
        const bool capture = textureCaptured ? scanPending_ : !firstFind;
        if (capture && edgeCheckByPattern(frame)) {
            setTransformFromMatrix(arObject->transform, arm);
            firstFind = true;
        } else if ((textureCaptured && !firstFind) || lensChanged ||
                   !checkPositionSoFar(arObject->transform, arm, farPoseLimit)) {
            // A page found again after it was away, or seen through a newly learnt lens, is
            // where this pose says: the model held where it was last would float off it.
            setTransformFromMatrix(arObject->transform, arm);
            if (textureCaptured) firstFind = true;
        }
    }
    showARObject(true);
}

void Colouring::scanMyColours() {
    if (shouldMoveARCamera || !patternDetector) return;
    scanPending_ = true;
    // The printed page finds a page however it is coloured now; the old capture may not.
    if (textureCaptured) patternDetector->train(pattern);
}

bool Colouring::learnFocalLength() {
    if (cameraModel.camMatrix.empty()) return false;
    cv::Mat& k = cameraModel.camMatrix;
    pageFocal_.addView(pattern.points3d, patternTrackingInfo.points2d, {k.at<double>(0, 2), k.at<double>(1, 2)});
    const auto focal = pageFocal_.focalLength();
    if (!focal) return false;
    const double before = k.at<double>(1, 1);
    k.at<double>(0, 0) = k.at<double>(1, 1) = *focal;
    if (arCamera) arCamera->fieldOfView = shownFieldOfView();
    return std::fabs(*focal - before) > 0.02 * before;
}

void Colouring::onMiss() {
    if (textureCaptured) {
        matchMinimumTextured = std::max(matchMinimumTextured - 2, kMatchCountFloor);
    } else {
        matchMinimum = std::max(matchMinimum - 2, kMatchCountFloor);
        matchMinimumTextured = matchMinimum;
    }
    hideLater(kHideDelay);
}

bool Colouring::edgeCheckByPattern(const cv::Mat& frame) {
    if (!rectifyPage(frame, patternTrackingInfo.points2d) || !checkBorderStrips()) return false;
    for (auto* r : renderersARObject) {
        r->material.mainTexture = finalTexture;
        r->material.setFloat("_SmoothnessTextureChannel", 0);
    }
    textureCaptured = true;
    scanPending_ = false;
    ++captures_;
    matchMinimumTextured = matchMinimum;
    cv::Mat rgb;
    pictureToMat(*finalTexture, rgb);
    cv::cvtColor(rgb, capturedMat_, cv::COLOR_RGB2RGBA);
    if (colourDifferenceText) colourDifferenceText->text = decimalText(colourDifference);
    if (matchCountText) matchCountText->text = std::to_string(matchMinimum);
    if (rawDebugFindPattern) rawDebugFindPattern->texture = finalTexture;
    // The detector keeps its own copy of the coloured page's record, so the search stays valid.
    Pattern coloured;
    patternDetector->buildPatternFromImage(capturedMat_, coloured);
    patternDetector->train(coloured);
    resetTracker();
    if (spawnedARObject) spawnedARObject->setActive(true);
    return true;
}

void Colouring::onHidden() {
    firstFind = false;
    // The child may have coloured on while the page was away: it is scanned again when it is back.
    if (textureCaptured) scanMyColours();
}

bool Colouring::checkPositionSoFar(const Transform& transform, const Mat4& matrix, float farDistance) {
    const float d = (transform.localPosition - matrix.translation()).length();
    if (d >= farDistance) return true;
    const Vec3 target = lookRotation(matrix.column(2), matrix.column(1)).eulerAngles();
    const Vec3 current = transform.localRotation.eulerAngles();
    // A plain difference: 359 and 1 degrees count as far apart.
    if (std::fabs(target.x - current.x) < 70 || std::fabs(target.y - current.y) < 70 ||
        std::fabs(target.z - current.z) < 70)
        return false;
    return true;
}

}  // namespace pl
