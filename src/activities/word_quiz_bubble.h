#pragma once
// One bubble of the word quiz's pool: rises and sways with its word until tapped or gone.
#include <functional>
#include <string>

#include "platform/core/object.h"
#include "platform/media/picture.h"
#include "platform/ui/press.h"

namespace pl {

class ImageSwingPosition;
class UIImage;
class UIOutline;
class UIText;

class WordQuizBubble : public Behaviour, public PressHandler {
public:
    ImageSwingPosition* swingAnim = nullptr;
    UIOutline* outline = nullptr;
    UIText* wordText = nullptr;
    UIImage* wordImage = nullptr;
    float topLimit = 100;
    // The word's picture as the bubble shows it (cut to its round shape); the unit's word
    // picture as it is when not set.
    std::function<UIPictureRef(const std::string& word)> pictureForWord;

    void set(const std::string& word);
    void finish();
    const std::string& word() const;

    void onFrame() override;
    void onPointerClick(const PressEvent&) override;
};

}  // namespace pl
