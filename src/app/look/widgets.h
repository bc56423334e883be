#pragma once
// Controls in the app's look, for scene authoring: rounded, rimmed, with a pressed state,
// an icon where one says more than a word, and labels in their fill's ink.
#include <string>

#include "app/look/icons.h"
#include "app/look/palette.h"
#include "platform/core/engine.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"
#include "platform/ui/ui_text.h"

namespace pl::look {

struct Dress {
    Tone tone = kCloud;
    bool hasIcon = false;
    Icon icon = Icon::Star;
    float radius = 22;
    bool lip = true;  // a control; false for a panel
    Color rim = kPaper;
};

// Turns an image (with its "Label" child text, if any) into a control of this dress: a
// rounded picture of its size, the label in the tone's ink beside the icon, a pressed state.
void dress(UIImage* image, const Dress& d);
inline void dress(UIImage* image, Tone tone) { dress(image, Dress{tone}); }
inline void dress(UIImage* image, Tone tone, Icon icon) { dress(image, Dress{tone, true, icon}); }

// The pressed look on a control's object (the dress adds it to anything that takes presses).
void addPressFeedback(GameObject* control);
// A click from the pack's interface sounds for a button whose operation makes none.
void addClick(Button* button);

// Dresses every flat, pressable image under the root that is not dressed yet: the palette
// tone nearest its authored colour, the icon its label names ("Home", "Again", "<", ...).
void dressButtons(GameObject* root);
// The palette tone nearest an authored colour.
Tone nearestTone(Color c);
// The icon a label stands for; false for none. `iconOnly`: the icon says it all.
bool iconForLabel(const std::string& label, Icon& icon, bool& iconOnly);

// A progress bar: the back a dark pill of its object's size, the fill (stretched over it) a
// green pill filled from the left.
void dressBar(UIImage* back, UIImage* fill);

// A rounded panel (no lip, no pressed state).
UIImage* panel(Engine& engine, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, Tone tone,
               float radius = 28);
// An icon picture on its own object, tinted.
UIImage* icon(Engine& engine, const std::string& name, GameObject* parent, Vec2 pos, float size, Icon which,
              Color tint);

}  // namespace pl::look
