#include "arscenes/card_character.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"

namespace pl {

namespace {

constexpr float kTwoPi = 6.2831853f;

// A soft dark ellipse, opaque in the middle and gone at the rim; one for every card.
PictureRef shadowPicture() {
    static const PictureRef picture = [] {
        constexpr int w = 64, h = 32;
        auto p = std::make_shared<Picture>(w, h);
        p->name = "CardCharacterShadow";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
                const float d = std::sqrt(dx * dx + dy * dy);
                const float a = d >= 1 ? 0 : 0.6f * (1 - d * d);
                p->setPixel(x, y, {0.17f, 0.13f, 0.25f, a});
            }
        p->apply();
        return p;
    }();
    return picture;
}

GameObject* quadChild(GameObject& parent, const char* name) {
    auto* o = parent.engine().createObject(name, &parent);
    o->add<MeshRenderer>()->mesh = Mesh::quad();
    return o;
}

Vec3 normalized(Vec3 v) {
    const float l = v.length();
    return l > 1e-6f ? v * (1 / l) : Vec3{};
}

// The part of v across the line of sight.
Vec3 across(Vec3 v, Vec3 sight) { return v - sight * dot(v, sight); }

}  // namespace

void CardCharacter::onCreated() {
    if (shadow_) return;  // a copy brings its own
    shadow_ = quadChild(gameObject(), "Shadow");
    shadow_->get<MeshRenderer>()->material.mainTexture = shadowPicture();
    figure_ = quadChild(gameObject(), "Figure");
}

void CardCharacter::onEnabled() {
    frames_ = frames ? frames() : std::vector<PictureRef>{};
    frames_.erase(std::remove_if(frames_.begin(), frames_.end(), [](const PictureRef& p) { return !p || p->empty(); }),
                  frames_.end());
    shownFor_ = 0;
    setShown(figure_, !frames_.empty());
    setShown(shadow_, !frames_.empty());
    place();
}

void CardCharacter::onFrame() {
    shownFor_ += engine().deltaTime();
    place();
}

float CardCharacter::popScale() const {
    if (popSeconds <= 0 || shownFor_ >= popSeconds) return 1;
    // Out past its size and back (an ease-out with overshoot).
    const float x = std::max(0.0f, shownFor_ / popSeconds) - 1;
    return 1 + 2.7f * x * x * x + 1.7f * x * x;
}

void CardCharacter::place() {
    if (frames_.empty() || !figure_ || !shadow_) return;
    const auto frame = static_cast<size_t>(shownFor_ * framesPerSecond) % frames_.size();
    auto* figureRenderer = figure_->get<MeshRenderer>();
    if (figureRenderer->material.mainTexture != frames_[frame]) figureRenderer->material.mainTexture = frames_[frame];

    // Card space seen from the camera; without a camera, from straight out of the card.
    const Vec3 feetAt{feet.x, feet.y, 0};
    Vec3 eye = feetAt + Vec3{0, 0, 2};
    if (viewCamera) eye = transform().worldToLocalMatrix().multiplyPoint(viewCamera->transform().position());
    const Vec3 sight = normalized(eye - feetAt);
    // Up the card as the camera sees it; a card seen edge on keeps the last pose.
    const Vec3 up = normalized(across({0, -1, 0}, sight));
    if (sight.length() == 0 || up.length() == 0) return;
    // As tall as a share of the card's height seen from the camera, and no wider than the
    // card looks: the angles the card spans, turned into lengths at the feet's distance.
    auto angle = [&](Vec3 a, Vec3 b) {
        return std::acos(std::clamp(dot(normalized(a - eye), normalized(b - eye)), -1.0f, 1.0f));
    };
    const float seenHeight = angle({0, -0.5f, 0}, {0, 0.5f, 0});
    const float seenWidth = angle({-0.5f, 0, 0}, {0.5f, 0, 0});
    const Picture& picture = *frames_[frame];
    const float aspect = static_cast<float>(picture.width()) / static_cast<float>(picture.height());
    const float pop = popScale();
    const float distance = (eye - feetAt).length();
    const float tall = height * distance * std::min(seenHeight, seenWidth * 0.8f / aspect) * pop;

    const float phase = 0.5f - 0.5f * std::cos(kTwoPi * shownFor_ / std::max(bobSeconds, 0.1f));
    const float lift = bobHeight * tall * phase;
    // A step towards the camera keeps the figure in front of its shadow; seen from there it
    // stands on the same spot.
    const Vec3 base = feetAt + sight * (0.04f * tall);
    figure_->transform.localPosition = base + up * (tall / 2 + lift);
    figure_->transform.localRotation = lookRotation(sight * -1.0f, up);
    figure_->transform.localScale = {tall * aspect, tall, 1};

    // The shadow lies on the card and shrinks a little as the character rises.
    const float shade = (1 - 0.25f * phase) * pop;
    shadow_->transform.localPosition = feetAt;
    shadow_->transform.localRotation = Quat::identity();
    shadow_->transform.localScale = {0.8f * tall * aspect * shade, 0.26f * tall * shade, 1};
}

}  // namespace pl
