#pragma once
// Opens the configured scene through the loader scene.
#include <string>

#include "shell/custom_button.h"

namespace pl {

class SceneChangeButton : public CustomButton {
public:
    std::string strChangeSceneManu;

    void OnPointerClick(const PressEvent&) override;
};

}  // namespace pl
