#pragma once
// A screen-space UI canvas. Its children are laid out in reference-resolution units: the
// canvas is scaled so that the reference resolution matches the screen by width (match 0),
// by height (match 1) or a logarithmic blend in between. Canvas space has y up and its origin
// at the screen centre.
#include "platform/core/object.h"
#include "platform/ui/rect_transform.h"

namespace pl {

class Canvas : public Behaviour {
public:
    PL_COPYABLE(Canvas)

    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0;
    // Higher orders draw later (on top).
    int sortingOrder = 0;

    // A portrait screen gets a portrait reference (the landscape one turned), matched by width,
    // so that portrait layouts are authored in units of the same size as landscape ones.
    void followOrientation(int screenWidth, int screenHeight);
    static bool portrait(int screenWidth, int screenHeight) { return screenHeight > screenWidth; }

    float scaleFactor(int screenWidth, int screenHeight) const;
    // The canvas rectangle in canvas units, centred on the origin.
    Rect rect(int screenWidth, int screenHeight) const;
};

}  // namespace pl
