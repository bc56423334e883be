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
class WordQuizManager;

class WordQuizBubble : public Behaviour, public PressHandler {
public:
    ImageSwingPosition* swingAnim = nullptr;
    UIOutline* outline = nullptr;
    UIText* wordText = nullptr;
    UIImage* wordImage = nullptr;
    float topLimit = 100;
    // The word's picture as the bubble shows it (cut to its round shape); as handed when not set.
    std::function<UIPictureRef(const std::string& word, const UIPictureRef& picture)> shapePicture;

    // What the quiz hands with each word: a pooled bubble is authored before the unit's records
    // exist and is never created while inactive, so it can look nothing up itself.
    struct Look {
        bool showPicture = true;  // the picture alone (step 1); otherwise the word, outlined
        UIPictureRef picture;
        Color outlineColour = Color::white();
    };
    void set(WordQuizManager& quiz, const std::string& word, const Look& look);
    void finish();
    const std::string& word() const;
    // The bubble carries the word its quiz asks for.
    bool carriesAnswer() const;

    void onFrame() override;
    void onPointerClick(const PressEvent&) override;

private:
    WordQuizManager* quiz_ = nullptr;
};

}  // namespace pl
