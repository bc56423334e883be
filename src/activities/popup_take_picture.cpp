#include "activities/popup_take_picture.h"

#include "platform/core/object.h"
#include "platform/ui/graphics.h"
#include "content/interface_sounds.h"

namespace pl {

void PopupTakePicture::setActive(bool show, std::function<void()> onOk) {
    if (mainObject) mainObject->setActive(show);
    actionPopupOK = std::move(onOk);
}

void PopupTakePicture::onOkClicked() {
    if (!actionPopupOK) return;
    playInterfaceSound(SoundData::ButtonClick);
    // The action may store a new one (or hide the popup, which clears it): take it out first.
    auto action = std::move(actionPopupOK);
    actionPopupOK = nullptr;
    action();
}

void PopupTakePicture::setMessage(const UIPictureRef& sprite) {
    if (messageImage) messageImage->sprite = sprite;
}

bool PopupTakePicture::shown() const { return mainObject && mainObject->activeSelf(); }

}  // namespace pl
