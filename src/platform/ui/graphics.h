#pragma once
// Drawn UI elements: images (a UI picture or a flat colour, with a fill amount for bars) and
// picture views (any picture: a loaded one, a render target or a live camera picture).
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/media/picture.h"

namespace pl {

class UIGraphic : public Behaviour {
public:
    Color color = Color::white();
    // Takes presses (and hides what lies below it from them) while visible.
    bool raycastTarget = true;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };

class UIImage : public UIGraphic {
public:
    PL_COPYABLE(UIImage)

    UIPictureRef sprite;  // none: a flat colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Filled images show this fraction, from the left (horizontal) or the bottom (vertical).
    float fillAmount = 1;
};

// The part of the picture shown, in texture coordinates (v up).
struct UVRect {
    float x = 0, y = 0, width = 1, height = 1;
};

class UIRawImage : public UIGraphic {
public:
    PL_COPYABLE(UIRawImage)

    PictureRef texture;
    UVRect uvRect;
    // Shows the middle of uvRect that has the rectangle's own aspect, so that a picture filling
    // the rectangle is cut at two sides rather than stretched.
    bool cropToFill = false;
};

}  // namespace pl
