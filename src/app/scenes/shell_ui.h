#pragma once
// Small authoring helpers for the shell scenes' UI.
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"
#include "platform/ui/ui_text.h"

namespace pl {
class SceneChangeButton;
}

namespace pl::shellui {

// A screen-space canvas at the app's reference resolution.
GameObject* canvas(Engine& engine, const char* name = "Canvas");
// A UI object at an anchored position and size under the parent.
GameObject* object(Engine& engine, const char* name, GameObject* parent, Vec2 pos, Vec2 size);
// A UI object anchored at a point of its parent (0..1 each way), at a position from there.
GameObject* anchored(Engine& engine, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size);
UIImage* image(Engine& engine, const char* name, GameObject* parent, Vec2 pos, Vec2 size, Color c);
// An image stretched over its whole parent.
UIImage* fullImage(Engine& engine, const char* name, GameObject* parent, Color c);
UIText* text(Engine& engine, const char* name, GameObject* parent, Vec2 pos, Vec2 size, const std::string& s,
             int fontSize, Color c = Color::white());
// A button with a centred label.
Button* button(Engine& engine, const char* name, GameObject* parent, Vec2 pos, Vec2 size, const std::string& label,
               Color c);
// The way back to the main menu from an activity: a scene button in the canvas's bottom-right corner,
// its size and its distance from either edge of the corner.
constexpr Vec2 kHomeButtonSize{150, 64};
constexpr float kHomeButtonMargin = 24;
SceneChangeButton* homeButton(Engine& engine, GameObject* canvas);
// A horizontal bar: its back, and the filled front that the caller drives.
UIImage* bar(Engine& engine, const char* name, GameObject* parent, Vec2 pos, Vec2 size);

}  // namespace pl::shellui
