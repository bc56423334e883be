#pragma once
// The app's icons, drawn by our own code as one-colour shapes (the image's colour tints them).
#include "platform/core/math.h"
#include "platform/media/picture.h"

namespace pl::look {

enum class Icon {
    Home,
    Back,
    Next,
    Again,
    Say,
    Rec,
    Play,
    Photo,
    Flip,
    Music,
    Words,
    Lock,
    Star,
    Check,
    Camera,
    Book,
    Paint,
    Bubbles,
    Up,
    Heart
};

// A square picture of `pixels` a side: white where the icon is, clear elsewhere.
UIPictureRef iconPicture(Icon icon, int pixels);

const char* iconName(Icon icon);

// The base picture with the icon drawn over its middle (nudged by `offset` pixels, y up) in
// the colour: a picture that the behaviours swap whole (a locked slot, a muted button).
UIPictureRef withIcon(const UIPictureRef& base, Icon icon, float size, Color colour, Vec2 offset = {});

}  // namespace pl::look
