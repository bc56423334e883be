#pragma once
// The challenge camera's message popup: a prompt picture and the action its OK button runs.
#include <functional>

#include "platform/media/picture.h"

namespace pl {

class GameObject;
class UIImage;

class PopupTackePicture {
public:
    GameObject* goMain = nullptr;
    UIImage* imageText = nullptr;
    UIPictureRef spriteTextScan;
    UIPictureRef spriteTextScanComplete;
    std::function<void()> actionPopupOK;

    // Replaces any stored action.
    void SetActive(bool _show, std::function<void()> _actionPopupOK);
    // Nothing without a stored action; otherwise the click sound, then the action, once.
    void ClickOKButton();
    void setMessage(const UIPictureRef& sprite);
    bool shown() const;
};

}  // namespace pl
