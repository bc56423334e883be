/*
 * Handles the popup's confirmation by asking the engine for the Intro scene.
 */
#include "shell/warning_popup.h"

#include "platform/core/engine.h"
#include "shell/scene_names.h"

namespace pl {

void WarningPopup::OKButtonARWarning() { engine().loadScene(kIntroScene); }

}  // namespace pl
