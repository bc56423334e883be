#pragma once
// An object laid out for both shapes of the screen: where it sits (its anchors, position and
// size) in landscape and in portrait. When the device turns it takes its place for the new
// shape, and so does every child that filled its size with it (a button's label). Only what
// differs between the two shapes is set on a turn; the rest (a panel's slide, a frame fitted
// to its text) stays as the scene left it.
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace pl {

struct ShapePlace {
    Vec2 at;
    Vec2 size;
    Vec2 anchor{0.5f, 0.5f};
};

class ShapePlacement : public Behaviour {
public:
    PL_COPYABLE(ShapePlacement)

    ShapePlace landscape;
    ShapePlace portrait;
    std::vector<GameObject*> sizedChildren;
    // A text's size in landscape and in portrait; none to leave it.
    struct FontSizes {
        int landscape = 0, portrait = 0;
    } fontSizes;

    // Puts the object (and its sized children) where it goes on a screen of that shape.
    void apply(bool portraitScreen);
    // For the engine's screen now.
    void applyNow();
    void onScreenTurned() override { applyNow(); }
    void remapReferences(const RefMap& map) override;
};

// Places the object for the screen's shape now and keeps both places for a turn. Its anchor
// (min and max alike) stays as it is unless the places give one.
ShapePlacement* placeByShape(GameObject& object, Vec2 landscapeAt, Vec2 portraitAt);
ShapePlacement* placeByShape(GameObject& object, Vec2 landscapeAt, Vec2 landscapeSize, Vec2 portraitAt,
                             Vec2 portraitSize);
ShapePlacement* placeForShapes(GameObject& object, const ShapePlace& landscape, const ShapePlace& portrait);

}  // namespace pl
