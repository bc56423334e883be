#pragma once
// The challenge camera's message popup: a prompt picture and the action its OK button runs.
#include <functional>

#include "platform/media/picture.h"

namespace pl {

class GameObject;
class UIImage;

class PopupTakePicture {
public:
    GameObject* mainObject = nullptr;
    UIImage* messageImage = nullptr;
    UIPictureRef scanMessageSprite;
    UIPictureRef scanCompleteMessageSprite;
    std::function<void()> actionPopupOK;

    // Replaces any stored action.
    void setActive(bool show, std::function<void()> onOk);
    // Nothing without a stored action; otherwise the click sound, then the action, once.
    void onOkClicked();
    void setMessage(const UIPictureRef& sprite);
    bool shown() const;
};

}  // namespace pl
