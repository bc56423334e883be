#pragma once
// A card's picture in a rounded frame: the unit tiles of the menu and the card the scan
// prompt asks for. It follows the menu's step record, so a step change shows that step's cards.
#include "app/look/shapes.h"
#include "platform/core/object.h"
#include "platform/ui/graphics.h"

namespace pl {
class MainmenuManager;
}

namespace pl::look {

// The content scaled to fit inside the frame's rim (its shape keeps), corners rounded.
UIPictureRef framedPicture(const PictureRef& content, Vec2 size, const ShapeStyle& style);

class CardPicture : public Behaviour {
public:
    PL_COPYABLE(CardPicture)

    int unitNumber = 0;                     // 1..10; 0: the selected unit
    const MainmenuManager* menu = nullptr;  // whose step record the cards come from
    UIImage* image = nullptr;               // the one on this object when not set
    ShapeStyle style;

    void onCreated() override;
    void onFrame() override;
    void remapReferences(const RefMap& map) override {
        map.apply(image);
        map.apply(menu);
    }

private:
    const Picture* shown_ = nullptr;
};

}  // namespace pl::look
