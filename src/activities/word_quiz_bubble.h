#pragma once
// One bubble of the word quiz's pool: rises and sways with its word until tapped or gone.
#include <string>

#include "platform/core/object.h"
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
    UIText* textWord = nullptr;
    UIImage* imageWord = nullptr;
    float fLimiteYPos = 100;

    void Set(const std::string& word);
    void End();
    const std::string& word() const;

    void onFrame() override;
    void OnPointerClick(const PressEvent&) override;
};

}  // namespace pl
