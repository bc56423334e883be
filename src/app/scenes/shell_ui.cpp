/*
 * Builds the shell scenes' UI from nested helpers: object() makes a plain rect, image() and text()
 * put a graphic on one, and button(), bar() and homeButton() combine those. A change low in that
 * chain therefore reaches the helpers above it. anchored() and fullImage() set up their own rect
 * because they need other anchors. bar() returns its front, since that is the part the caller
 * drives.
 */
#include "app/scenes/shell_ui.h"

#include "app/look/palette.h"
#include "app/look/widgets.h"

#include "platform/ui/back_key.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "shell/scene_change_button.h"
#include "shell/scene_names.h"

namespace pl::shellui {

GameObject* canvas(Engine& engine, const char* name) {
    GameObject* o = engine.createObject(name);
    o->add<Canvas>()->followOrientation(engine.screen.width, engine.screen.height);
    return o;
}

GameObject* object(Engine& engine, const char* name, GameObject* parent, Vec2 pos, Vec2 size) {
    GameObject* o = engine.createObject(name, parent);
    o->add<RectTransform>()->sizeDelta = size;
    o->transform.localPosition = {pos.x, pos.y, 0};
    return o;
}

GameObject* anchored(Engine& engine, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto* o = engine.createObject(name, parent);
    auto* rt = o->add<RectTransform>();
    // Both anchors on one point keep the rect from stretching with its parent, so sizeDelta is its
    // real size.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    o->transform.localPosition = {pos.x, pos.y, 0};
    return o;
}

UIImage* image(Engine& engine, const char* name, GameObject* parent, Vec2 pos, Vec2 size, Color c) {
    auto* img = object(engine, name, parent, pos, size)->add<UIImage>();
    img->color = c;
    return img;
}

UIImage* fullImage(Engine& engine, const char* name, GameObject* parent, Color c) {
    GameObject* o = engine.createObject(name, parent);
    o->add<RectTransform>()->stretch();
    auto* img = o->add<UIImage>();
    img->color = c;
    return img;
}

UIText* text(Engine& engine, const char* name, GameObject* parent, Vec2 pos, Vec2 size, const std::string& s,
             int fontSize, Color c) {
    auto* t = object(engine, name, parent, pos, size)->add<UIText>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = c;
    // Text lets pointer hits through, so a label does not take the press meant for the button
    // under it.
    t->raycastTarget = false;
    return t;
}

Button* button(Engine& engine, const char* name, GameObject* parent, Vec2 pos, Vec2 size, const std::string& label,
               Color c) {
    UIImage* img = image(engine, name, parent, pos, size, c);
    // The label box matches the button and its font is 45% of the height, cut to a whole number: a
    // button 70 high gets 31.
    text(engine, "Label", &img->gameObject(), {0, 0}, size, label, static_cast<int>(size.y * 0.45f));
    auto* b = img->gameObject().add<Button>();
    look::dressButtons(&img->gameObject());
    return b;
}

SceneChangeButton* homeButton(Engine& engine, GameObject* canvas) {
    const Vec2 size = kHomeButtonSize;
    UIImage* img = image(engine, "HomeButton", canvas, {0, 0}, size, look::kCloud.fill);
    auto* rt = img->gameObject().get<RectTransform>();
    // Anchors and pivot share the bottom-right corner, so the position set next is the gap from
    // corner to corner, whatever the button's size.
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 0};
    img->gameObject().transform.localPosition = {-kHomeButtonMargin, kHomeButtonMargin, 0};
    text(engine, "Label", &img->gameObject(), {0, 0}, size, "Home", 28, look::kInk);
    auto* b = img->gameObject().add<SceneChangeButton>();
    b->buttonImage = img;
    look::dress(img, look::kCloud, look::Icon::Home);
    b->targetScene = kMainmenuScene;
    img->gameObject().add<BackKey>();
    return b;
}

UIImage* bar(Engine& engine, const char* name, GameObject* parent, Vec2 pos, Vec2 size) {
    UIImage* back = image(engine, name, parent, pos, size, Color::white());
    back->raycastTarget = false;
    UIImage* fill = fullImage(engine, "Fill", &back->gameObject(), Color::white());
    look::dressBar(back, fill);
    // With an amount of 0 the bar starts empty; it grows as the caller raises fillAmount.
    fill->type = ImageType::Filled;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    return fill;
}

}  // namespace pl::shellui
