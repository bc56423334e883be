/*
 * Builds the prompts that ask for a card or page, each as display text with the clips that speak
 * it. The prompts and the full clip list draw on the same helpers and constants, so a path and its
 * wording stay in step. The list is built at first use and then kept.
 */
#include "content/guide_lines.h"

#include <algorithm>
#include <cstdio>

#include "content/asset_paths.h"

namespace pl {

namespace {

// The unit is padded to two digits: "show" with unit 3 gives "Guide/show_card03", or
// "Guide/show_camera_card03" for a camera card. Changing this pattern changes the paths a pack
// must provide.
std::string clip(const char* what, CardKind kind, int unit) {
    char name[64];
    std::snprintf(name, sizeof name, "Guide/%s_%s%02d", what, kind == CardKind::Camera ? "camera_card" : "card", unit);
    return name;
}

std::string cardName(CardKind kind) { return kind == CardKind::Camera ? "camera card" : "card"; }

std::string showText(CardKind kind, int unit) {
    return "Show the " + cardName(kind) + " for unit " + std::to_string(unit);
}
std::string thatText(CardKind kind, int unit) {
    return "That is the " + cardName(kind) + " for unit " + std::to_string(unit) + ".";
}
std::string findText(CardKind kind, int unit) {
    return "Find the " + cardName(kind) + " for unit " + std::to_string(unit) + ".";
}

constexpr const char* kReadingClip = "Guide/hold_reading_page";
constexpr const char* kColouringClip = "Guide/hold_colouring_page";
constexpr const char* kReadingText = "Hold up your reading page";
constexpr const char* kColouringText = "Hold up your colouring page";

}  // namespace

GuideLine showCardLine(CardKind kind, int unit) { return {showText(kind, unit), {clip("show", kind, unit)}}; }

// The clips follow the order of the text, since they are spoken one after another: first the card
// being held, then the one wanted.
GuideLine wrongCardLine(CardKind shown, int shownUnit, CardKind wanted, int wantedUnit) {
    return {thatText(shown, shownUnit) + " " + findText(wanted, wantedUnit),
            {clip("that", shown, shownUnit), clip("find", wanted, wantedUnit)}};
}

GuideLine holdPageLine(PageKind kind) {
    if (kind == PageKind::Reading) return {kReadingText, {kReadingClip}};
    return {kColouringText, {kColouringClip}};
}

const std::vector<std::pair<std::string, std::string>>& guideClips() {
    static const std::vector<std::pair<std::string, std::string>> clips = [] {
        std::vector<std::pair<std::string, std::string>> l;
        // Three clips for each kind and unit plus two page clips: with ten units per step that
        // makes 2 * 10 * 3 + 2 = 62.
        for (CardKind kind : {CardKind::Unit, CardKind::Camera})
            for (int unit = 1; unit <= kUnitsPerStep; ++unit) {
                l.emplace_back(clip("show", kind, unit), showText(kind, unit));
                l.emplace_back(clip("that", kind, unit), thatText(kind, unit));
                l.emplace_back(clip("find", kind, unit), findText(kind, unit));
            }
        l.emplace_back(kReadingClip, kReadingText);
        l.emplace_back(kColouringClip, kColouringText);
        return l;
    }();
    return clips;
}

bool isGuideClip(const std::string& assetPath) {
    const auto& l = guideClips();
    // The whole path must match exactly, including case.
    return std::any_of(l.begin(), l.end(), [&](const auto& c) { return c.first == assetPath; });
}

}  // namespace pl
