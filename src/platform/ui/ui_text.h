#pragma once
// UI texts: UTF-8, drawn with the Andika font (DejaVu when it is missing) at a size in canvas units, wrapped at the
// rectangle's width and at "\n", aligned inside the rectangle, with colour tags.
#include <string>

#include "platform/core/event.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"

namespace pl {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class UIText : public UIGraphic {
public:
    PL_COPYABLE(UIText)

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    float lineSpacing = 1;
    // When above 0: the lines this many units apart, whatever the font's own line height at the
    // size it is drawn (lineSpacing is then not used).
    float linePitch = 0;
};

// Draws the text of the UIText on the same object a second time around it, offset by the
// distance in each diagonal direction, in this colour.
class UIOutline : public Behaviour {
public:
    PL_COPYABLE(UIOutline)

    Color effectColor = Color::black();
    Vec2 effectDistance{1, -1};
};

// A text field: presses give it the keyboard (on the desktop host), typing changes its text.
class TextInput : public Behaviour, public PressHandler {
public:
    PL_COPYABLE(TextInput)

    // The text shown; nullptr: nothing is shown.
    UIText* textComponent = nullptr;
    Event<const std::string&> onValueChanged;

    const std::string& text() const { return text_; }
    // Raises the value-changed event when the text differs.
    void setText(const std::string& value);
    // Typed characters and the erase key, as the host delivers them.
    void type(const std::string& utf8);
    void eraseLast();
    void remapReferences(const RefMap& map) override { map.apply(textComponent); }
    void onPointerClick(const PressEvent&) override;
    void onDisabled() override;

private:
    std::string text_;
};

}  // namespace pl
