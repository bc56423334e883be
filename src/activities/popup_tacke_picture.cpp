#include "activities/popup_tacke_picture.h"

#include "platform/core/object.h"
#include "platform/ui/graphics.h"
#include "content/interface_sounds.h"

namespace pl {

void PopupTackePicture::SetActive(bool _show, std::function<void()> _actionPopupOK) {
    if (goMain) goMain->setActive(_show);
    actionPopupOK = std::move(_actionPopupOK);
}

void PopupTackePicture::ClickOKButton() {
    if (!actionPopupOK) return;
    playInterfaceSound(SoundData::BUTTON_CLICK);
    // The action may store a new one (or hide the popup, which clears it): take it out first.
    auto action = std::move(actionPopupOK);
    actionPopupOK = nullptr;
    action();
}

void PopupTackePicture::setMessage(const UIPictureRef& sprite) {
    if (imageText) imageText->sprite = sprite;
}

bool PopupTackePicture::shown() const { return goMain && goMain->activeSelf(); }

}  // namespace pl
