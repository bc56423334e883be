#pragma once
// One slot of the word quiz's word list: tapping it speaks the word and pulses the slot.
#include "platform/core/object.h"
#include "platform/media/sound_clip.h"
#include "platform/ui/press.h"

namespace pl {

class UIImage;

class WordQuizListImage : public Behaviour, public PressHandler {
public:
    UIImage* wordImage = nullptr;
    SoundClipRef wordClip;
    bool unableClick = false;
    TaskHandle scaleHandle;

    void resetToOriginal();
    // wordImage, or the image of the first child when authoring left it unset; the list fills
    // slots before they are ever shown.
    UIImage* shownWordImage();
    void onCreated() override;
    void onPointerClick(const PressEvent&) override;

private:
    Task scale();
};

}  // namespace pl
