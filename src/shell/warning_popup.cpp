/*
 * Sends the player back to the Intro scene on OK.
 */
#include "shell/warning_popup.h"

#include "platform/core/engine.h"
#include "shell/scene_names.h"

namespace pl {

void WarningPopup::onWarningOkPressed() { engine().loadScene(kIntroScene); }

}  // namespace pl
