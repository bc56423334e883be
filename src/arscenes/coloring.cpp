#include "arscenes/coloring.h"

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

void Coloring::onStarted() {
    // Set-up dereferences the unit record, so without one the scene is left for "Intro" before any
    // listener is added or the camera started.
    if (!DatabaseUnitLevel::Instance) {
        engine().loadScene("Intro");
        return;
    }
    if (ARObject && !ARObject->get<DelayableSetActive>())
        Log::error("Coloring: " + ARObject->name + " has no DelayableSetActive; it is shown and hidden directly");
    const bool authored = setUpFromUnitRecord();
    if (!frameSource) frameSource = gameObject().get<CameraFrameSource>();
    if (!frameSource) {
        Log::error(gameObject().name + ": no camera-frame source");
        return;
    }
    if (authored) trainPrintedPage();
    // The listeners are in place before initialize(), so a notification sent during the start is
    // not missed.
    frameSource->onInitialized.addListener([this] { OnFrameSourceInitialized(); });
    frameSource->onDisposed.addListener([this] { OnFrameSourceDisposed(); });
    frameSource->onErrorOccurred.addListener([this](CameraErrorCode c) { OnFrameSourceErrorOccurred(c); });
    frameSource->avoidAndroidFrontCameraLowLightIssue = true;
    frameSource->initialize();
}

// The page and the model come from the live unit record; without either the scene still shows
// the camera, but has nothing to find.
bool Coloring::setUpFromUnitRecord() {
    const auto& unit = *DatabaseUnitLevel::Instance;
    if (!unit.tex2DColoringPattern || unit.tex2DColoringPattern->empty() || unit.goColoringModel.empty()) {
        Log::error(std::string("Coloring: the unit record has no ") +
                   (unit.goColoringModel.empty() && !unit.tex2DColoringPattern ? "tex2DColoringPattern or goColoringModel"
                    : unit.goColoringModel.empty()                             ? "goColoringModel"
                                                                               : "tex2DColoringPattern") +
                   "; the camera runs without a page to find");
        if (ARObject) setARObjectActive(false);
        return false;
    }
    patternTexture = unit.tex2DColoringPattern;
    createModelCopy(unit.goColoringModel);
    if (auto* sounds = interfaceSounds()) sounds->playChant(false);
    if (InstaiatedARObject) SearchRenderer(*InstaiatedARObject);
    addShadow();
    takeReferenceStrips();
    if (InstaiatedARObject) InstaiatedARObject->setActive(false);
    if (ARObject) setARObjectActive(false);
    return true;
}

void Coloring::createModelCopy(const std::string& modelAsset) {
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
    InstaiatedARObject = engine().createObject(AssetLoader::assetName(modelAsset), ARObjectInstiatePoint);
    InstaiatedARObject->add<MeshRenderer>()->mesh = mesh;
}

// Made after the renderers are listed: the capture paints the model, never its shadow.
void Coloring::addShadow() {
    const auto* model = InstaiatedARObject ? InstaiatedARObject->get<MeshRenderer>() : nullptr;
    if (!model || !model->mesh) return;
    FigureShadow shadow = figureShadow(*model->mesh);
    if (!shadow.quad) return;
    auto* object = engine().createObject("Shadow", InstaiatedARObject);
    auto* renderer = object->add<MeshRenderer>();
    renderer->mesh = shadow.quad;
    renderer->material.mainTexture = shadow.picture;
    renderer->layer = model->layer;
}

void Coloring::trainPrintedPage() {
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
void Coloring::resetTracker() {
    PatternTracker::Settings settings = tracker.settings();
    settings.mode = chosenRecognition(engine());
    tracker = PatternTracker(settings);
}

// Walks the object and its descendants depth first. It appends without clearing, so a second call
// for the same object would list its renderers twice.
void Coloring::SearchRenderer(GameObject& object) {
    if (auto* r = object.get<Renderer>()) renderersARObject.push_back(r);
    for (auto* child : object.children()) SearchRenderer(*child);
}

void Coloring::OnFrameSourceInitialized() {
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

    cameraModel = buildCameraModel(w, h, screen.width, screen.height, [](const std::string& l) { Log::info(l); },
                                   false);
    if (ARCamera) ARCamera->fieldOfView = cameraModel.fieldOfView;
    // The view shows the picture enlarged; an AR camera that sees the whole frame height would
    // draw the figure smaller than the page and pulled towards the middle. It sees what the view
    // shows instead, so the figure's foot stays on the page.
    if (ARCamera && mainCamera && mainCamera->orthographic)
        ARCamera->fieldOfView = fieldOfViewShowing(mainCamera->orthographicSize, cameraModel);
    resetTracker();
    frameSource->flipHorizontal = frameSource->isFrontFacing();
}

void Coloring::OnFrameSourceDisposed() { Log::info("OnFrameSourceDisposed"); }

void Coloring::OnFrameSourceErrorOccurred(CameraErrorCode errorCode) {
    Log::info(std::string("OnFrameSourceErrorOccurred ") + cameraErrorName(errorCode));
}

void Coloring::onFrame() {
    if (!frameSource || !frameSource->isPlaying() || !frameSource->didUpdateThisFrame()) return;
    const cv::Mat& frame = frameSource->getMat();
    if (patternDetector) {
        currentFrame_ = &frame;
        const int minCount = bGetTexture ? iMinMatchCountTextured : iMinMatchCount;
        if (tracker.step(*patternDetector, frame, minCount, engine().timeExact(), patternTrackingInfo))
            onPageFound();
        else
            onPageMissed();
        currentFrame_ = nullptr;
    }
    if (texture) fastMatToPicture(frame, *texture);
}

void Coloring::onPageFound() {
    if (bGetTexture) {
        iMinMatchCountTextured = std::min(iMinMatchCountTextured + 4, kMatchCountCap);
    } else {
        iMinMatchCount = std::min(iMinMatchCount + 4, kMatchCountCap);
        iMinMatchCountTextured = iMinMatchCount;
    }
    const bool lensChanged = learnFocalLength();
    tracker.solvePose(pattern, cameraModel.camMatrix, cameraModel.distCoeffs, patternTrackingInfo);
    cameraModel.transformationM = patternTrackingInfo.pose3d;
    if (coroutineHide_) {
        stopTask(coroutineHide_);
        coroutineHide_ = {};
    }
    if (!ARObject || !ARCamera) {
        Log::error("Coloring: no AR object or AR camera to place");
        return;
    }
    if (shouldMoveARCamera) {
        Mat4 arm = cameraPlacementMatrix(ARObject->transform.localToWorldMatrix(), cameraModel, cameraModel.transformationM);
        cameraModel.ARM = toMatx(arm);
        setTransformFromMatrix(ARCamera->transform(), arm);
    } else {
        Mat4 arm = objectPlacementMatrix(ARCamera->transform().localToWorldMatrix(), cameraModel, cameraModel.transformationM);
        cameraModel.ARM = toMatx(arm);
        const bool capture = bGetTexture ? scanPending_ : !bFirstFind;
        if (capture && EdgeCheckByPattern()) {
            setTransformFromMatrix(ARObject->transform, arm);
            bFirstFind = true;
        } else if ((bGetTexture && !bFirstFind) || lensChanged ||
                   !CheckPositionSoFar(ARObject->transform, arm, fFarDistance)) {
            // A page found again after it was away, or seen through a newly learnt lens, is
            // where this pose says: the model held where it was last would float off it.
            setTransformFromMatrix(ARObject->transform, arm);
            if (bGetTexture) bFirstFind = true;
        }
    }
    setARObjectActive(true);
}

void Coloring::scanMyColours() {
    if (shouldMoveARCamera || !patternDetector) return;
    scanPending_ = true;
    // The printed page finds a page however it is coloured now; the old capture may not.
    if (bGetTexture) patternDetector->train(pattern);
}

bool Coloring::learnFocalLength() {
    if (cameraModel.camMatrix.empty()) return false;
    cv::Mat& k = cameraModel.camMatrix;
    pageFocal_.addView(pattern.points3d, patternTrackingInfo.points2d, {k.at<double>(0, 2), k.at<double>(1, 2)});
    const auto focal = pageFocal_.focalLength();
    if (!focal) return false;
    const double before = k.at<double>(1, 1);
    k.at<double>(0, 0) = k.at<double>(1, 1) = *focal;
    if (ARCamera && mainCamera && mainCamera->orthographic)
        ARCamera->fieldOfView = fieldOfViewShowing(mainCamera->orthographicSize, cameraModel);
    return std::fabs(*focal - before) > 0.02 * before;
}

void Coloring::onPageMissed() {
    if (bGetTexture) {
        iMinMatchCountTextured = std::max(iMinMatchCountTextured - 2, kMatchCountFloor);
    } else {
        iMinMatchCount = std::max(iMinMatchCount - 2, kMatchCountFloor);
        iMinMatchCountTextured = iMinMatchCount;
    }
    // While a hide is pending, further misses do not restart it, so the delay counts from the
    // first miss of a run.
    if (!coroutineHide_) coroutineHide_ = startTask(iColoringObjectActiveDisable(kHideDelay));
}

bool Coloring::EdgeCheckByPattern() {
    if (!currentFrame_ || !rectifyPage(*currentFrame_, patternTrackingInfo.points2d) || !checkBorderStrips()) return false;
    for (auto* r : renderersARObject) {
        r->material.mainTexture = finalTexture;
        r->material.setFloat("_SmoothnessTextureChannel", 0);
    }
    bGetTexture = true;
    scanPending_ = false;
    ++captures_;
    iMinMatchCountTextured = iMinMatchCount;
    cv::Mat rgb;
    pictureToMat(*finalTexture, rgb);
    cv::cvtColor(rgb, capturedMat_, cv::COLOR_RGB2RGBA);
    if (txtColorDif) txtColorDif->text = decimalText(fColorDif);
    if (txtMatchCount) txtMatchCount->text = std::to_string(iMinMatchCount);
    if (rawDebugFindPattern) rawDebugFindPattern->texture = finalTexture;
    // The detector keeps its own copy of the coloured page's record, so the search stays valid.
    Pattern coloured;
    patternDetector->buildPatternFromImage(capturedMat_, coloured);
    patternDetector->train(coloured);
    resetTracker();
    if (InstaiatedARObject) InstaiatedARObject->setActive(true);
    return true;
}

Task Coloring::iColoringObjectActiveDisable(float time) {
    co_await wait::seconds(time);
    setARObjectActive(false);
    bFirstFind = false;
    // The child may have coloured on while the page was away: it is scanned again when it is back.
    if (bGetTexture) scanMyColours();
}

// A shift of farDistance or more is enough for true. Below that, all three Euler angles must
// differ by at least 70 degrees: differences of 80, 75 and 10 give false, and the caller moves the
// object.
bool Coloring::CheckPositionSoFar(const Transform& transform, const Mat4& matrix, float farDistance) {
    const float d = (transform.localPosition - matrix.translation()).length();
    if (d >= farDistance) return true;
    // Columns 2 and 1 of the matrix are its forward and up axes, which give the target rotation.
    const Vec3 target = lookRotation(matrix.column(2), matrix.column(1)).eulerAngles();
    const Vec3 current = transform.localRotation.eulerAngles();
    // A plain difference: 359 and 1 degrees count as far apart.
    if (std::fabs(target.x - current.x) < 70 || std::fabs(target.y - current.y) < 70 ||
        std::fabs(target.z - current.z) < 70)
        return false;
    return true;
}

void Coloring::setARObjectActive(bool value) {
    if (!ARObject) return;
    if (auto* delayable = ARObject->get<DelayableSetActive>())
        delayable->SetActive(value, 0);
    else
        ARObject->setActive(value);
}

void Coloring::onDestroyed() {
    if (frameSource) frameSource->dispose();
}

}  // namespace pl
