#pragma once
// How well every label on the screen stands out: each visible text's glyphs against what lies
// under them, measured on the rendered screen (the text drawn, then the same frame without it).
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace pl::look {

struct TextContrast {
    std::string object;  // the text's object
    std::string text;
    float ratio = 0;  // WCAG contrast of the glyphs' cores against the pixels under them
};

// Renders the current frame three times more (no time passes). Texts hidden under others, or
// under a layer that takes the presses over them (a popup's veil), are left out.
std::vector<TextContrast> measureTextContrast(Engine& engine);

}  // namespace pl::look
