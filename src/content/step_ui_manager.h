#pragma once
// Button pictures of the step and unit buttons; set by authoring, no behaviour.
#include <vector>

#include "content/records.h"
#include "platform/core/object.h"

namespace pl {

struct UIImageDataBase {
    std::vector<UIPictureRef> listSpriteStep;
    std::vector<UIPictureRef> listSpriteUnit;
};

class StepUIManager : public Behaviour {
public:
    UIImageDataBase uiImageDataBase;
    UIImage* ImageStep = nullptr;
    std::vector<UIImage*> listImageUnit;
};

}  // namespace pl
