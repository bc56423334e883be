#pragma once
// What a child meets on a screen of the running scene: every shown button and text lies inside
// the screen, a press at a button's centre reaches that button, and no text runs out of its box.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_text.h"

namespace pltest {

// One line per problem, naming the object; objects under a name in `skip` are left out.
std::vector<std::string> layoutProblems(const pl::Engine& engine, const pl::EventSystem& events,
                                        const std::set<std::string>& skip = {});

// The screen box (x, y, w, h; y down) of the ink of a text as the renderer draws it; all zero
// when it draws nothing.
struct InkBox {
    float x = 0, y = 0, w = 0, h = 0;
};
InkBox textInk(const pl::UIText& text);
// The screen box of a shown UI object's rectangle; all zero when it is not on a canvas.
InkBox screenBoxOf(const pl::GameObject& object);
// The screen box of every shown button, by its name from the canvas down ("Controls/ItemPanel/ItemSlot0").
std::map<std::string, InkBox> buttonBoxes(const pl::Engine& engine, const std::set<std::string>& skip = {});
// Whether two boxes share any area.
bool overlap(const InkBox& a, const InkBox& b);

}  // namespace pltest
