/*
 * Runs the prompt of a camera screen, one step a frame. When a search starts it asks what is
 * wanted, shows the first picture and speaks the line; from then on each frame feeds the voice its
 * next clip, counts down an answer, hides the panel on a find, and otherwise repeats the line and
 * turns the pictures. Speaking and finding both reset the one quiet time that repeats are measured
 * from.
 */
#include "app/look/camera_guide.h"

#include <cmath>

#include "app/look/card_picture.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/ui/rect_transform.h"

namespace pl::look {

namespace {

constexpr float kNodSeconds = 0.5f;

}  // namespace

void CameraGuide::onEnabled() { looking_ = false; }

void CameraGuide::begin() {
    want_ = want ? want() : GuideWant{};
    answering_ = pictureFor_ = 0;
    queue_.clear();
    showPicture(0);
    speak(want_.line);
}

void CameraGuide::showPicture(size_t index) {
    pictureIndex_ = index;
    pictureFor_ = 0;
    if (!picture) return;
    const bool any = index < want_.pictures.size() && want_.pictures[index];
    picture->gameObject().setActive(any);
    if (!any) return;
    auto* rt = picture->gameObject().get<RectTransform>();
    ShapeStyle style;
    style.lip = 0;
    style.rimWidth = 3;
    style.radius = 12;
    picture->sprite = framedPicture(want_.pictures[index], rt ? rt->sizeDelta : Vec2{120, 90}, style);
    picture->color = Color::white();
}

void CameraGuide::speak(const GuideLine& line) {
    ++spoken_;
    quietSince_ = engine().timeExact();
    shown_ = line.text;
    if (text) text->text = shown_;
    queue_.clear();
    if (voice) voice->stop();
    // Zero starts a nod, which onFrame carries on up to kNodSeconds; the field's initial 1 means
    // that none is due.
    nod_ = 0;
    auto* loader = engine().service<AssetLoader>();
    if (!loader) return;
    for (const std::string& clip : line.clips) {
        // A pack without guidance clips shows the words alone.
        if (!loader->findFile(clip, {".wav", ".ogg", ".flac"}, true)) continue;
        if (SoundClipRef c = loader->loadClip(clip)) queue_.push_back(std::move(c));
    }
}

void CameraGuide::answer(const GuideLine& line) {
    answering_ = answerSeconds;
    speak(line);
}

void CameraGuide::onFrame() {
    const float dt = engine().deltaTime();
    const bool looking = !searching || searching();
    if (!looking) {
        setShown(panel, false);
        // looking_ is still true only on the first frame after a search ends, so the voice is
        // stopped once and not on each idle frame.
        if (looking_ && voice) voice->stop();
        looking_ = false;
        queue_.clear();
        return;
    }
    // Each search asks anew: the selection may have changed since the last.
    if (!looking_) {
        looking_ = true;
        begin();
    }
    // Clips play one after another, and go on doing so while a find hides the panel.
    if (voice && !queue_.empty() && !voice->isPlaying()) {
        voice->clip = queue_.front();
        queue_.erase(queue_.begin());
        voice->play();
    }

    const bool has = found && found();
    if (answering_ > 0) {
        answering_ -= dt;
        // A find cuts the answer short, so the panel hides in this same frame.
        if (answering_ <= 0 || has) {
            answering_ = 0;
            shown_ = want_.line.text;
            if (text) text->text = shown_;
        }
    }
    if (has && answering_ <= 0) {
        quietSince_ = engine().timeExact();
        setShown(panel, false);
        return;
    }
    setShown(panel, true);
    if (engine().timeExact() - quietSince_ >= repeatSeconds - 1e-4) speak(want_.line);

    if (want_.pictures.size() > 1 && (pictureFor_ += dt) >= pictureSeconds)
        showPicture((pictureIndex_ + 1) % want_.pictures.size());
    // A repeat nods the panel once, gently, so the eye goes to it.
    if (panel && nod_ < kNodSeconds) {
        nod_ += dt;
        // Half a sine wave: the scale goes from 1 to 1.06 at 0.25 s and back to 1 at 0.5 s; the
        // min keeps the last step from dipping below 1.
        const float s = 1 + 0.06f * std::sin(3.14159265f * std::min(nod_ / kNodSeconds, 1.0f));
        panel->transform.localScale = {s, s, 1};
    }
}

}  // namespace pl::look
