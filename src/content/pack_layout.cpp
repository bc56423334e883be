/*
 * Builds the names of assets inside a pack from step, unit, item and word values. The names carry
 * no file ending; the pack maker adds that of the source file. There is no shared state, so equal
 * arguments give equal names, and records and files agree as long as both take their names from
 * here. Units, camera items and animations get two digits; steps, pages, frames and speaking items
 * stay unpadded.
 */
#include "content/pack_layout.h"

#include <cstdio>

namespace pl {

namespace {
// Pads to at least two digits: 3 gives "03", 12 stays "12" and 100 keeps its three digits.
std::string twoDigits(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}
std::string stepFolder(int step) { return "Step" + std::to_string(step); }
}  // namespace

std::string unitFolder(int step, int unit) {
    std::string folder = "S";  // appended, not prefixed: g++ 12 misreads a literal before a temporary
    folder += std::to_string(step) + "U" + twoDigits(unit);
    return folder;
}
std::string cardAsset(int step, int unit) { return "Cards/" + stepFolder(step) + "/unit" + twoDigits(unit); }
std::string cameraCardAsset(int step, int item) { return "Cards/" + stepFolder(step) + "/camera" + twoDigits(item); }
std::string cameraItemAsset(int step, int item, const char* part) {
    return "CameraItem/" + stepFolder(step) + "/item" + twoDigits(item) + "_" + part;
}
std::string characterAsset(int step) { return "Character/" + stepFolder(step) + "/character"; }
std::string characterFrameAsset(int step, int animation, int frame) {
    return "Character/" + stepFolder(step) + "/anim" + twoDigits(animation) + "_" + std::to_string(frame);
}
std::string stepButtonAsset(int step) { return "UI/step" + std::to_string(step); }
std::string unitButtonAsset(int unit) { return "UI/unit" + twoDigits(unit); }
std::string colouringPageAsset(int step, int unit) { return "Colouring/" + unitFolder(step, unit) + "/page"; }
std::string colouringModelAsset(int step, int unit) { return "Model/" + unitFolder(step, unit) + "/coloring"; }
std::string readingPageAsset(int step, int unit, int page) {
    return "Reading/" + unitFolder(step, unit) + "/page" + std::to_string(page);
}
std::string readingClipAsset(int step, int unit, int page, const std::string& marked) {
    return "Reading/" + unitFolder(step, unit) + "/r" + std::to_string(page) + "_" + marked;
}
std::string speakingClipAsset(int step, int unit, int item, const std::string& marked) {
    return "Speaking/" + unitFolder(step, unit) + "/sp" + std::to_string(item) + "_" + marked;
}
// The Catalogue folder keeps this clip apart from the one speakingClipAsset names; without it the
// two would collide whenever the marked and the plain text are equal.
std::string speakingCatalogueClipAsset(int step, int unit, int item, const std::string& text) {
    return "Speaking/" + unitFolder(step, unit) + "/Catalogue/sp" + std::to_string(item) + "_" + text;
}
// Words carry no step or unit, so units using the same word share one picture, written form and
// clip.
std::string wordPictureAsset(const std::string& word) { return "Words/Picture/" + word; }
std::string writtenWordAsset(const std::string& word) { return "Words/Written/" + word; }
std::string wordClipAsset(const std::string& word) { return "Words/Sound/w_" + word; }

}  // namespace pl
