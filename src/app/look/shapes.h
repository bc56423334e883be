#pragma once
// The rounded shapes every control is made of, drawn once per size and style and shared: a
// filled body with a rim that keeps it apart from a busy camera picture, and a darker lip
// under it that makes it read as something to press.
#include "platform/core/math.h"
#include "platform/media/picture.h"

namespace pl::look {

struct ShapeStyle {
    Color fill = Color::white();
    Color rim = Color::white();
    float radius = 22;  // reference units, clamped to half the smaller side
    float rimWidth = 3;
    float lip = 6;  // the darker band under the body; 0 for a flat panel
};

// A picture of exactly `size` pixels (the control's size in reference units).
UIPictureRef roundedPicture(Vec2 size, const ShapeStyle& style);

// The middle square of a picture cut to the circle inside it, with a smooth edge: a word
// picture that sits inside a round bubble. None for none.
UIPictureRef circleCut(const UIPictureRef& source);

// Signed distance from p to a rounded rectangle (negative inside); x right, y down.
float roundedRectDistance(float px, float py, float x0, float y0, float x1, float y1, float radius);

}  // namespace pl::look
