/*
 * Redraws the rounded sprite when the object's size differs from the last one seen; a size under 1
 * is noted but keeps the old sprite.
 */
#include "app/look/fit_shape.h"

#include "platform/ui/rect_transform.h"

namespace pl::look {

void FitShape::onCreated() {
    if (!image) image = gameObject().get<UIImage>();
    onFrame();
}

void FitShape::onFrame() {
    auto* rt = gameObject().get<RectTransform>();
    if (!image || !rt || (rt->sizeDelta.x == made_.x && rt->sizeDelta.y == made_.y)) return;
    made_ = rt->sizeDelta;
    if (made_.x >= 1 && made_.y >= 1) image->sprite = roundedPicture(made_, style);
}

}  // namespace pl::look
