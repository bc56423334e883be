#pragma once
// Button pictures of the step and unit buttons; set by authoring, no behaviour.
#include <vector>

#include "content/records.h"
#include "platform/core/object.h"

namespace pl {

struct UIImageDataBase {
    std::vector<UIPictureRef> stepSprites;
    std::vector<UIPictureRef> unitSprites;
};

class StepUIManager : public Behaviour {
public:
    UIImageDataBase uiImageDataBase;
    UIImage* stepImage = nullptr;
    std::vector<UIImage*> unitImages;
};

}  // namespace pl
