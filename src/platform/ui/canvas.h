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

    // A portrait screen gets a portrait reference (the landscape one turned), so that portrait
    // layouts are authored in units of the same size as landscape ones. The reference then
    // follows every turn of the screen, back to the authored one in landscape. Such a canvas is
    // scaled so that the whole reference fits on the screen whatever its shape (a 3:4 tablet, a
    // 20:9 phone): what a layout places inside the reference is on the screen, and a screen of
    // another shape only gets more room along one side.
    void followOrientation(int screenWidth, int screenHeight);
    void onScreenTurned() override;
    static bool portrait(int screenWidth, int screenHeight) { return screenHeight > screenWidth; }

    float scaleFactor(int screenWidth, int screenHeight) const;
    bool followsOrientation() const { return follows_; }
    // The canvas rectangle in canvas units, centred on the origin.
    Rect rect(int screenWidth, int screenHeight) const;

private:
    bool follows_ = false;
    Vec2 landscapeReference_{1280, 720};
};

}  // namespace pl
