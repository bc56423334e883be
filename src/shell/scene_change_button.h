#pragma once
// Opens the configured scene through the loader scene.
#include <string>

#include "shell/custom_button.h"

namespace pl {

class SceneChangeButton : public CustomButton {
public:
    std::string targetScene;

    void onPointerClick(const PressEvent&) override;
};

}  // namespace pl
