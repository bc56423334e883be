/*
 * Pins the shell's Home button into a corner by giving anchors and pivot that value, then moves it
 * one margin inward: (1, 0) gives (-m, m).
 */
#include "app/scenes/activity_scenes.h"
#include "app/scenes/shell_ui.h"
#include "platform/ui/rect_transform.h"
#include "shell/scene_change_button.h"

namespace pl {

void activityHomeButton(Engine& engine, GameObject* parent, Vec2 corner) {
    auto* b = shellui::homeButton(engine, parent);
    auto* rt = b->gameObject().get<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = corner;
    const float m = shellui::kHomeButtonMargin;
    b->transform().localPosition = {corner.x > 0 ? -m : m, corner.y > 0 ? -m : m, 0};
}

}  // namespace pl
