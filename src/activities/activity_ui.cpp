/*
 * Builds the activity scenes' UI objects in code. object() creates a child with a RectTransform of
 * the given size at the given local position, and image(), rawImage() and text() hang their
 * graphic on it. button() goes through image(), so the tinted image and the Button share one
 * object. fullRawImage() and a button's label stretch over their parent instead of taking a
 * position and size.
 */
#include "activities/activity_ui.h"

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace pl::activityui {

GameObject* canvas(Engine& engine, const char* name, int sortingOrder) {
    auto* o = engine.createObject(name);
    auto* c = o->add<Canvas>();
    c->referenceResolution = {1280, 720};
    c->followOrientation(engine.screen.width, engine.screen.height);
    c->sortingOrder = sortingOrder;
    return o;
}

GameObject* object(Engine& engine, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    auto* o = engine.createObject(name, parent);
    o->add<RectTransform>()->sizeDelta = size;
    o->transform.localPosition = {pos.x, pos.y, 0};
    return o;
}

UIImage* image(Engine& engine, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, Color c) {
    auto* img = object(engine, name, parent, pos, size)->add<UIImage>();
    img->color = c;
    return img;
}

UIRawImage* rawImage(Engine& engine, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    auto* img = object(engine, name, parent, pos, size)->add<UIRawImage>();
    img->raycastTarget = false;
    return img;
}

UIRawImage* fullRawImage(Engine& engine, const std::string& name, GameObject* parent) {
    auto* o = engine.createObject(name, parent);
    o->add<RectTransform>()->stretch();
    auto* img = o->add<UIRawImage>();
    img->raycastTarget = false;
    img->cropToFill = true;
    return img;
}

UIText* text(Engine& engine, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, const std::string& s,
             int fontSize, Color c) {
    auto* t = object(engine, name, parent, pos, size)->add<UIText>();
    t->text = s;
    t->fontSize = fontSize;
    t->color = c;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

Button* button(Engine& engine, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
               const std::string& label, Color c, std::function<void()> onClick) {
    auto* img = image(engine, name, parent, pos, size, c);
    auto* b = img->gameObject().add<Button>();
    // An empty label makes no child object at all.
    if (!label.empty()) {
        auto* t = engine.createObject(name + "Label", &img->gameObject());
        t->add<RectTransform>()->stretch();
        auto* txt = t->add<UIText>();
        txt->text = label;
        // The label scales with the button's height, the fraction dropped: a height of 70 gives
        // 31.5 and so a font size of 31.
        txt->fontSize = static_cast<int>(size.y * 0.45f);
        txt->alignment = TextAnchor::MiddleCenter;
        // The label covers the whole button, so it must not take the taps meant for the image
        // under it.
        txt->raycastTarget = false;
    }
    b->onClick.addListener(std::move(onClick));
    return b;
}

UIPictureRef flatPicture(const std::string& name, Color c) {
    // Sixteen pixels are enough since all have one colour; stretching the picture to a button's
    // size changes nothing.
    auto p = std::make_shared<Picture>(4, 4);
    p->name = name;
    p->fill(c);
    return std::make_shared<UIPicture>(UIPicture{name, p});
}

}  // namespace pl::activityui
