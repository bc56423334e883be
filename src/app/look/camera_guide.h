#pragma once
// The prompt of a camera screen: a picture of what to hold up and a short line, spoken once
// each time a search starts and again, with a small nod of the panel, after every quiet spell
// without a find; hidden while the thing is found. A wrong card is answered with a line of its
// own for a while.
#include <functional>
#include <vector>

#include "content/guide_lines.h"
#include "platform/core/object.h"
#include "platform/media/audio_player.h"
#include "platform/media/picture.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_text.h"

namespace pl::look {

struct GuideWant {
    GuideLine line;
    std::vector<PictureRef> pictures;  // shown in turn
};

class CameraGuide : public Behaviour {
public:
    GameObject* panel = nullptr;
    UIImage* picture = nullptr;
    UIText* text = nullptr;
    AudioPlayer* voice = nullptr;
    // What to ask for, asked each time the guide is enabled (the selection may have changed).
    std::function<GuideWant()> want;
    // Whether the screen is looking, and whether it has found what it asked for.
    std::function<bool()> searching;
    std::function<bool()> found;
    float repeatSeconds = 10;
    float answerSeconds = 5;
    float pictureSeconds = 2.5f;

    void onEnabled() override;
    void onFrame() override;
    // Says which card is held instead, and which one to find.
    void answer(const GuideLine& line);

    const std::string& shownLine() const { return shown_; }
    // How often a line was started (for tests and the log).
    int spoken() const { return spoken_; }

private:
    void begin();
    void speak(const GuideLine& line);
    void showPicture(size_t index);

    GuideWant want_;
    std::string shown_;
    std::vector<SoundClipRef> queue_;
    double quietSince_ = 0;  // last spoken, or last found
    float answering_ = 0;
    float pictureFor_ = 0;
    size_t pictureIndex_ = 0;
    float nod_ = 1;
    bool looking_ = false;
    int spoken_ = 0;
};

}  // namespace pl::look
