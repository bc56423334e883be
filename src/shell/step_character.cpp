/*
 * Builds a step's animated character away from the scene, with a camera of its own that draws it
 * into a picture. buildStepCharacter() reads the record, sizes the view, creates sprite,
 * controller and camera under the step's object, and stores the controller in the step.
 * stepCharacterPicture() later goes from the current step through that controller to the camera's
 * target picture, giving null if a link is absent.
 */
#include "shell/step_character.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/content_pack.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace pl {

namespace {

// Far from where any scene's cameras look, so only its own camera sees it.
constexpr Vec3 kOffstage{0, -10000, 0};
// Shared by the sprite and the camera size below, so one frame pixel covers one pixel of the
// target picture.
constexpr float kPixelsPerUnit = 100;
constexpr int kDefaultFrameSize = 192;
// The activity scenes show the character in a portrait view of 300 x 420.
constexpr float kViewHeightPerWidth = 420.0f / 300.0f;

// The view is as large as the first frame the character has.
std::pair<int, int> frameSize(const CharacterRecord& c) {
    for (const auto& frames : c.unitAnimation)
        for (const auto& f : frames)
            if (f && f->picture && !f->picture->empty()) return {f->picture->width(), f->picture->height()};
    return {kDefaultFrameSize, kDefaultFrameSize};
}

}  // namespace

KivoCharacterAnimationController* buildStepCharacter(Engine& e, AssetLoader& loader, DatabaseStepLevel& step) {
    const std::string& where = step.gameObject().name;
    if (step.stepCharacterAsset.empty()) {
        Log::error("step record \"" + where + "\" names no step character");
        return nullptr;
    }
    CharacterRecord record;
    if (!readCharacter(loader, step.stepCharacterAsset, record)) return nullptr;
    if (!record.usesSpriteAnimation)
        Log::error(step.stepCharacterAsset + ": only frame-loop characters are supported; shown as frame loops");

    // Must run before the frames are moved out of the record further down.
    const auto [w, frameHeight] = frameSize(record);
    // The height is at least 1.4 times the width: a 300 x 300 frame gives a 300 x 420 view, while
    // a 300 x 500 frame keeps its 500.
    const int h = std::max(frameHeight, static_cast<int>(std::lround(static_cast<float>(w) * kViewHeightPerWidth)));
    Engine::BuildScope scope(e);
    auto* root = e.createObject("StepCharacter", &step.gameObject());
    root->transform.localPosition = kOffstage;
    auto* sprite = root->add<SpriteRenderer>();
    sprite->layer = kStepCharacterLayer;
    sprite->pixelsPerUnit = kPixelsPerUnit;

    auto* character = root->add<KivoCharacterAnimationController>();
    character->characterType = static_cast<KivoCharacterType>(record.type);
    character->usesSpriteAnimation = true;
    character->spriteRenderer = sprite;
    // The record is local and not read again, so its frames are moved rather than copied.
    for (auto& frames : record.unitAnimation) character->unitAnimation.push_back(SpriteAnimation{std::move(frames)});

    auto* camObj = e.createObject("StepCharacterCamera", root);
    camObj->transform.localPosition = {0, 0, -10};
    auto* cam = camObj->add<Camera>();
    cam->orthographic = true;
    // The orthographic size is half the view height in world units: 420 pixels / 100 / 2 = 2.1.
    cam->orthographicSize = static_cast<float>(h) / kPixelsPerUnit / 2;
    // The camera sits 10 units in front of the sprite, inside the 1 to 20 clip range.
    cam->nearClipPlane = 1;
    cam->farClipPlane = 20;
    // Limits the camera to the layer given to the sprite above; the two must change together.
    cam->cullingMask = 1u << kStepCharacterLayer;
    // Zero alpha leaves the picture transparent around the character.
    cam->backgroundColor = {0, 0, 0, 0};
    cam->targetTexture = std::make_shared<Picture>(w, h);

    // The character starts inactive, so whoever wants it shown must activate its object.
    root->setActive(false);
    step.stepCharacter = character;
    return character;
}

PictureRef stepCharacterPicture() {
    auto* step = DatabaseStepLevel::instance;
    auto* character = step ? dynamic_cast<KivoCharacterAnimationController*>(step->stepCharacter) : nullptr;
    auto* cam = character ? character->gameObject().getInChildren<Camera>(true) : nullptr;
    return cam ? cam->targetTexture : nullptr;
}

}  // namespace pl
