#include "arscenes/colouring.h"

#include "arscenes/camera_scene.h"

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
#include "arscenes/recognition_choice.h"
#include "platform/media/matrix_bridge.h"
#include "platform/render/mesh.h"

namespace pl {

namespace {

std::string decimalText(float v) { return floatText(v); }

}  // namespace

void Colouring::onStarted() {
    if (!DatabaseUnitLevel::instance) {
        engine().loadScene("Intro");
        return;
    }
    if (arObject && !arObject->get<DelayableSetActive>())
        Log::error("Coloring: " + arObject->name + " has no DelayableSetActive; it is shown and hidden directly");
    const bool authored = setUpFromUnitRecord();
    if (!frameSource) frameSource = gameObject().get<CameraFrameSource>();
    if (!frameSource) {
        Log::error(gameObject().name + ": no camera-frame source");
        return;
    }
    if (authored) trainPrintedPage();
    frameSource->onInitialized.addListener([this] { onFrameSourceInitialized(); });
    frameSource->onDisposed.addListener([this] { onFrameSourceDisposed(); });
    frameSource->onErrorOccurred.addListener([this](CameraErrorCode c) { onFrameSourceErrorOccurred(c); });
    frameSource->avoidAndroidFrontCameraLowLightIssue = true;
    frameSource->initialize();
}

// The page and the model come from the live unit record; without either the scene still shows
// the camera, but has nothing to find.
bool Colouring::setUpFromUnitRecord() {
    const auto& unit = *DatabaseUnitLevel::instance;
    if (!unit.colouringPage || unit.colouringPage->empty() || unit.colouringModel.empty()) {
        Log::error(std::string("Coloring: the unit record has no ") +
                   (unit.colouringModel.empty() && !unit.colouringPage ? "tex2DColoringPattern or goColoringModel"
                    : unit.colouringModel.empty()                      ? "goColoringModel"
                                                                       : "tex2DColoringPattern") +
                   "; the camera runs without a page to find");
        if (arObject) setARObjectActive(false);
        return false;
    }
    patternTexture = unit.colouringPage;
    createModelCopy(unit.colouringModel);
    if (auto* sounds = interfaceSounds()) sounds->playChant(false);
    if (spawnedARObject) searchRenderer(*spawnedARObject);
    addShadow();
    takeReferenceStrips();
    if (spawnedARObject) spawnedARObject->setActive(false);
    if (arObject) setARObjectActive(false);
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

void Colouring::trainPrintedPage() {
    cv::Mat prepared;
    pictureToMat(*patternTexture, prepared);
    // Training takes the picture with its first and third channels exchanged, alpha dropped.
    cv::cvtColor(prepared, prepared, cv::COLOR_BGR2RGB);
    pattern = Pattern();
    patternTrackingInfo = PatternTrackingInfo();
    // Refined: the capture is cut out where the search puts the page, and every later pose
    // carries the capture's error, which a rough homography makes visible at a steep tilt.
    patternDetector = std::make_unique<PatternDetector>(nullptr, nullptr, nullptr, true, true);
    patternDetector->buildPatternFromImage(prepared, pattern);
    // The page is not square: a unit square's pose fitted to its corners comes out tipped (a
    // figure standing on it juts off the page). Its corners keep the page's proportions, one
    // page width across.
    const float depth = 0.5f * float(prepared.rows) / float(std::max(prepared.cols, 1));
    pattern.points3d = {{-0.5f, -depth, 0}, {0.5f, -depth, 0}, {0.5f, depth, 0}, {-0.5f, depth, 0}};
    patternDetector->train(pattern);
    resetTracker();
}

// The tracker gives corners only: the pose takes this page's own corners and the learnt lens.
void Colouring::resetTracker() {
    PatternTracker::Settings settings = tracker.settings();
    settings.mode = chosenRecognition(engine());
    tracker = PatternTracker(settings);
}

void Colouring::searchRenderer(GameObject& object) {
    if (auto* r = object.get<Renderer>()) renderersARObject.push_back(r);
    for (auto* child : object.children()) searchRenderer(*child);
}

void Colouring::onFrameSourceInitialized() {
    Log::info("OnFrameSourceInitialized");
    const cv::Mat& frame = frameSource->getMat();
    const int w = frame.cols, h = frame.rows;
    texture = std::make_shared<Picture>(w, h, PictureFormat::RGBA32);
    if (auto* quad = gameObject().get<Renderer>()) quad->material.mainTexture = texture;
    transform().localScale = {float(w), float(h), 1};

    const Screen& screen = engine().screen;
    Log::info("Screen.width " + std::to_string(screen.width) + " Screen.height " + std::to_string(screen.height) +
              " Screen.orientation " + orientationName(screen.orientation));
    if (!mainCamera)
        if (auto* o = engine().find("Main Camera")) mainCamera = o->get<Camera>();
    // A landscape webcam on a portrait screen is shown whole, with bars above and below, and the
    // AR camera sees exactly what the picture shows, so the model stays on the page.
    if (mainCamera) mainCamera->orthographicSize = viewSizeFor(w, h, screen.width, screen.height, 2.315f);

    cameraModel = buildCameraModel(
        w, h, screen.width, screen.height, [](const std::string& l) { Log::info(l); }, false);
    if (arCamera) arCamera->fieldOfView = cameraModel.fieldOfView;
    // The view shows the picture enlarged; an AR camera that sees the whole frame height would
    // draw the figure smaller than the page and pulled towards the middle. It sees what the view
    // shows instead, so the figure's foot stays on the page.
    if (arCamera && mainCamera && mainCamera->orthographic)
        arCamera->fieldOfView = fieldOfViewShowing(mainCamera->orthographicSize, cameraModel);
    resetTracker();
    frameSource->flipHorizontal = frameSource->isFrontFacing();
}

void Colouring::onFrameSourceDisposed() { Log::info("OnFrameSourceDisposed"); }

void Colouring::onFrameSourceErrorOccurred(CameraErrorCode errorCode) {
    Log::info(std::string("OnFrameSourceErrorOccurred ") + cameraErrorName(errorCode));
}

void Colouring::onFrame() {
    if (!frameSource || !frameSource->isPlaying() || !frameSource->didUpdateThisFrame()) return;
    const cv::Mat& frame = frameSource->getMat();
    if (patternDetector) {
        currentFrame_ = &frame;
        const int minCount = textureCaptured ? matchMinimumTextured : matchMinimum;
        if (tracker.step(*patternDetector, frame, minCount, engine().timeExact(), patternTrackingInfo))
            onPageFound();
        else
            onPageMissed();
        currentFrame_ = nullptr;
    }
    if (texture) fastMatToPicture(frame, *texture);
}

void Colouring::onPageFound() {
    if (textureCaptured) {
        matchMinimumTextured = std::min(matchMinimumTextured + 4, kMatchCountCap);
    } else {
        matchMinimum = std::min(matchMinimum + 4, kMatchCountCap);
        matchMinimumTextured = matchMinimum;
    }
    const bool lensChanged = learnFocalLength();
    tracker.solvePose(pattern, cameraModel.camMatrix, cameraModel.distCoeffs, patternTrackingInfo);
    cameraModel.transformationM = patternTrackingInfo.pose3d;
    if (hideHandle_) {
        stopTask(hideHandle_);
        hideHandle_ = {};
    }
    if (!arObject || !arCamera) {
        Log::error("Coloring: no AR object or AR camera to place");
        return;
    }
    if (shouldMoveARCamera) {
        Mat4 arm =
            cameraPlacementMatrix(arObject->transform.localToWorldMatrix(), cameraModel, cameraModel.transformationM);
        cameraModel.ARM = toMatx(arm);
        setTransformFromMatrix(arCamera->transform(), arm);
    } else {
        Mat4 arm =
            objectPlacementMatrix(arCamera->transform().localToWorldMatrix(), cameraModel, cameraModel.transformationM);
        cameraModel.ARM = toMatx(arm);
        const bool capture = textureCaptured ? scanPending_ : !firstFind;
        if (capture && edgeCheckByPattern()) {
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
    setARObjectActive(true);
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
    if (arCamera && mainCamera && mainCamera->orthographic)
        arCamera->fieldOfView = fieldOfViewShowing(mainCamera->orthographicSize, cameraModel);
    return std::fabs(*focal - before) > 0.02 * before;
}

void Colouring::onPageMissed() {
    if (textureCaptured) {
        matchMinimumTextured = std::max(matchMinimumTextured - 2, kMatchCountFloor);
    } else {
        matchMinimum = std::max(matchMinimum - 2, kMatchCountFloor);
        matchMinimumTextured = matchMinimum;
    }
    if (!hideHandle_) hideHandle_ = startTask(hideModelTask(kHideDelay));
}

bool Colouring::edgeCheckByPattern() {
    if (!currentFrame_ || !rectifyPage(*currentFrame_, patternTrackingInfo.points2d) || !checkBorderStrips())
        return false;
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

Task Colouring::hideModelTask(float time) {
    co_await wait::seconds(time);
    setARObjectActive(false);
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

void Colouring::setARObjectActive(bool value) {
    if (!arObject) return;
    if (auto* delayable = arObject->get<DelayableSetActive>())
        delayable->setActive(value, 0);
    else
        arObject->setActive(value);
}

void Colouring::onDestroyed() {
    if (frameSource) frameSource->dispose();
}

}  // namespace pl
