/*
 * dress does the central work: it draws a rounded picture for the image's size, fits the label and
 * icon, and adds the pressed look where the object takes presses. dressButtons finds the images to
 * dress in a tree, and panel and dressBar build on dress too. The size is read from the object's
 * RectTransform, so it has to be set first; without one dress changes nothing. A sprite or a
 * PressFeedback marks an image as done for dressButtons.
 */
#include "app/look/widgets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/look/press_feedback.h"
#include "app/look/shapes.h"
#include "platform/render/text_layout.h"
#include "platform/ui/rect_transform.h"
#include "shell/button_audio.h"

namespace pl::look {

namespace {

bool takesPresses(GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<PressHandler*>(c.get())) return true;
    return false;
}

// The control's label: its child text named "Label" or "<name>Label".
UIText* labelOf(GameObject& o) {
    for (GameObject* c : o.children()) {
        const std::string& n = c->name;
        // Only direct children are searched, and a match without a text is passed over.
        if (n.size() >= 5 && n.compare(n.size() - 5, 5, "Label") == 0)
            if (auto* t = c->get<UIText>()) return t;
    }
    return nullptr;
}

// Below this a label beside an icon is too small for a beginning reader.
constexpr int kSmallestLabel = 20;

bool fits(const UIText& text, Vec2 box) {
    TextImage image;
    if (!layoutText(text, nullptr, 1, box.x, box.y, image)) return true;
    // The image is the box, rounded up, unless the text runs past it.
    return image.width <= std::ceil(box.x) && image.height <= std::ceil(box.y);
}

Vec2 sizeOf(GameObject& o) {
    auto* rt = o.get<RectTransform>();
    return rt ? rt->sizeDelta : Vec2{};
}

}  // namespace

void addPressFeedback(GameObject* control) {
    if (control && !control->get<PressFeedback>()) control->add<PressFeedback>();
}

// Each call adds another ButtonAudio and another listener, so a button needs just one call. The
// listener keeps a plain pointer to a component on the button's own object.
void addClick(Button* button) {
    if (!button) return;
    auto* audio = button->gameObject().add<ButtonAudio>();
    button->onClick.addListener([audio] { audio->onAudioPlayPressed(); });
}

void dress(UIImage* image, const Dress& d) {
    if (!image) return;
    GameObject& o = image->gameObject();
    const Vec2 size = sizeOf(o);
    if (size.x <= 0 || size.y <= 0) return;
    ShapeStyle style;
    style.fill = d.tone.fill;
    style.rim = d.rim;
    style.radius = std::min(d.radius, std::min(size.x, size.y) * 0.5f);
    // 7% of the height, kept within 3 to 8: a 90 high button gets 6.3, a 40 high one 3.
    style.lip = d.lip ? std::clamp(size.y * 0.07f, 3.0f, 8.0f) : 0;
    image->sprite = roundedPicture(size, style);
    image->color = Color::white();
    const float lip = style.lip;

    UIText* label = labelOf(o);
    if (label) label->color = d.tone.ink;
    if (d.hasIcon) {
        // The icon on the left of a label; alone in the middle when there is no label or no
        // room for it beside the icon (the label stays, hidden, for whoever reads it).
        bool withLabel = label && !label->text.empty();
        // For 200 by 80 with a lip of 5.6: side is 48, x = -100 + 24 + 16 = -60, left -30 and
        // right 90, so the label gets 120 by 74.4. Positions count from the object's centre.
        const float side = std::min(size.y - lip, size.y * 0.6f);
        const float x = -size.x * 0.5f + side * 0.5f + std::min(18.0f, size.x * 0.08f);
        const float left = x + side * 0.5f + 6, right = size.x * 0.5f - 10;
        if (withLabel) {
            const int size0 = label->fontSize;
            while (label->fontSize >= kSmallestLabel && !fits(*label, {right - left, size.y - lip})) --label->fontSize;
            // Also true at once for a label authored under 20, which is then hidden without being
            // measured.
            if (label->fontSize < kSmallestLabel) {
                label->fontSize = size0;
                withLabel = false;
                label->gameObject().setActive(false);
            }
        }
        if (withLabel) {
            // Half the lip up is the middle of the body, which ends a lip above the object's lower
            // edge.
            icon(o.engine(), "Icon", &o, {x, lip * 0.5f}, side, d.icon, d.tone.ink);
            auto* rt = label->gameObject().get<RectTransform>();
            rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
            rt->sizeDelta = {std::max(10.0f, right - left), size.y - lip};
            label->gameObject().transform.localPosition = {(left + right) * 0.5f, lip * 0.5f, 0};
        } else {
            icon(o.engine(), "Icon", &o, {0, lip * 0.5f}, std::min(size.x, size.y - lip) * 0.62f, d.icon, d.tone.ink);
        }
    } else if (label) {
        // Added to the authored position, so dressing the same control again lifts the label
        // again.
        label->gameObject().transform.localPosition.y += lip * 0.5f;
    }
    if (takesPresses(o)) addPressFeedback(&o);
}

// Compares squared distances in red, green and blue; alpha plays no part, and on a tie the earlier
// tone stays.
Tone nearestTone(Color c) {
    static constexpr Tone tones[] = {kSun, kLeaf, kWater, kBerry, kGrape, kCloud};
    Tone best = kCloud;
    float bestD = 1e9f;
    for (const Tone& t : tones) {
        const float d = (t.fill.r - c.r) * (t.fill.r - c.r) + (t.fill.g - c.g) * (t.fill.g - c.g) +
                        (t.fill.b - c.b) * (t.fill.b - c.b);
        if (d < bestD) bestD = d, best = t;
    }
    return best;
}

// The match is exact, case included. On no match both outputs keep their values, so the caller
// sets them beforehand.
bool iconForLabel(const std::string& label, Icon& icon, bool& iconOnly) {
    struct Entry {
        const char* label;
        Icon icon;
        bool only;
    };
    static constexpr Entry table[] = {
        {"Home", Icon::Home, false},  {"Back", Icon::Back, false},   {"<", Icon::Back, true},
        {">", Icon::Next, true},      {"Again", Icon::Again, false}, {"Say", Icon::Say, false},
        {"REC", Icon::Rec, false},    {"Photo", Icon::Photo, true},  {"Flip", Icon::Flip, true},
        {"Music", Icon::Music, true}, {"Words", Icon::Words, false}, {"Skip", Icon::Next, false},
        {"OK", Icon::Check, false},   {"Play", Icon::Play, false},   {"\u25B2", Icon::Up, true}};
    for (const Entry& e : table)
        if (label == e.label) {
            icon = e.icon;
            iconOnly = e.only;
            return true;
        }
    return false;
}

void dressButtons(GameObject* root) {
    if (!root) return;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Pushed before the checks, so children of a skipped object are still visited, and before
        // dress, so the icons it creates are not.
        for (GameObject* c : o->children()) stack.push_back(c);
        auto* img = o->get<UIImage>();
        if (!img || img->sprite || !takesPresses(*o) || o->get<PressFeedback>()) continue;
        Dress d{nearestTone(img->color)};
        UIText* label = labelOf(*o);
        bool only = false;
        if (label && iconForLabel(label->text, d.icon, only)) {
            d.hasIcon = true;
            // With the text empty, dress puts the icon in the middle.
            if (only) label->text.clear();
        }
        dress(img, d);
    }
}

void dressBar(UIImage* back, UIImage* fill) {
    if (!back || !fill) return;
    const Vec2 size = sizeOf(back->gameObject());
    dress(back, Dress{kDusk, false, Icon::Star, size.y * 0.5f, false});
    ShapeStyle pill;
    pill.fill = kLeaf.fill;
    pill.rimWidth = 2;
    pill.radius = size.y * 0.5f;
    pill.lip = 0;
    // Drawn at the back's size, not the fill's own; progress then shows more or less of the
    // picture without a redraw.
    fill->sprite = roundedPicture(size, pill);
    fill->color = Color::white();
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
}

UIImage* panel(Engine& engine, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, Tone tone,
               float radius) {
    GameObject* o = engine.createObject(name, parent);
    // Set before dress, which reads the size from here.
    o->add<RectTransform>()->sizeDelta = size;
    o->transform.localPosition = {pos.x, pos.y, 0};
    auto* img = o->add<UIImage>();
    Dress d{tone};
    d.radius = radius;
    d.lip = false;
    dress(img, d);
    return img;
}

UIImage* icon(Engine& engine, const std::string& name, GameObject* parent, Vec2 pos, float size, Icon which,
              Color tint) {
    GameObject* o = engine.createObject(name, parent);
    o->add<RectTransform>()->sizeDelta = {size, size};
    o->transform.localPosition = {pos.x, pos.y, 0};
    auto* img = o->add<UIImage>();
    img->sprite = iconPicture(which, static_cast<int>(size + 0.5f));
    img->color = tint;
    // Lets a press on the icon reach the control under it.
    img->raycastTarget = false;
    return img;
}

}  // namespace pl::look
