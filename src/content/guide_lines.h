#pragma once
// What the camera screens say to the child: which card or page to hold up, and which card it
// is holding instead. Each line is shown as text and spoken from the pack's clips of its parts,
// one after another; a pack without those clips shows the text alone.
#include <string>
#include <utility>
#include <vector>

namespace pl {

enum class CardKind { Unit, Camera };
enum class PageKind { Reading, Colouring };

struct GuideLine {
    std::string text;
    std::vector<std::string> clips;  // asset paths, in the order they are spoken
};

// "Show the card for unit 3"
GuideLine showCardLine(CardKind kind, int unit);
// "That is the card for unit 4. Find the card for unit 3."
GuideLine wrongCardLine(CardKind shown, int shownUnit, CardKind wanted, int wantedUnit);
// "Hold up your reading page"
GuideLine holdPageLine(PageKind kind);

// Every clip a line above may name, with what it says: for a pack maker to speak.
const std::vector<std::pair<std::string, std::string>>& guideClips();
bool isGuideClip(const std::string& assetPath);

}  // namespace pl
