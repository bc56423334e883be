#pragma once
// A rounded shape that follows its object's size (a button sized to the word under it).
#include "app/look/shapes.h"
#include "platform/core/object.h"
#include "platform/ui/graphics.h"

namespace pl::look {

class FitShape : public Behaviour {
public:
    PL_COPYABLE(FitShape)

    UIImage* image = nullptr;  // the one on this object when not set
    ShapeStyle style;

    void onCreated() override;
    void onFrame() override;
    void remapReferences(const RefMap& map) override { map.apply(image); }

private:
    Vec2 made_{-1, -1};
};

}  // namespace pl::look
