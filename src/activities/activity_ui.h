#pragma once
// Authoring helpers for the activity scenes built in code: UI objects on a canvas laid out in
// the app's 1280 x 720 reference units.
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/media/picture.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"
#include "platform/ui/ui_text.h"

namespace pl::activityui {

GameObject* canvas(Engine& engine, const char* name, int sortingOrder = 0);
GameObject* object(Engine& engine, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size);
UIImage* image(Engine& engine, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, Color c);
UIRawImage* rawImage(Engine& engine, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size);
// Over the whole parent, its picture cut at two sides to fill it unstretched.
UIRawImage* fullRawImage(Engine& engine, const std::string& name, GameObject* parent);
UIText* text(Engine& engine, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, const std::string& s,
             int fontSize, Color c = Color::white());
// A tappable image with a centred label that calls `onClick`.
Button* button(Engine& engine, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
               const std::string& label, Color c, std::function<void()> onClick);
// A flat-colour picture for buttons the content pack does not draw.
UIPictureRef flatPicture(const std::string& name, Color c);

}  // namespace pl::activityui
