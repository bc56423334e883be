#pragma once
// Where a pack made from a course table keeps each asset; the demo pack is laid out the same way.
#include <string>

namespace pl {

std::string unitFolder(int step, int unit);  // "S1U03"
std::string cardAsset(int step, int unit);
std::string cameraCardAsset(int step, int item);                    // item 1-based, as the table counts
std::string cameraItemAsset(int step, int item, const char* part);  // part "picture", "thumb", "character"
std::string characterAsset(int step);
std::string characterFrameAsset(int step, int animation, int frame);
std::string stepButtonAsset(int step);
std::string unitButtonAsset(int unit);
std::string colouringPageAsset(int step, int unit);
std::string colouringModelAsset(int step, int unit);
std::string readingPageAsset(int step, int unit, int page);  // page 1-based
std::string readingClipAsset(int step, int unit, int page, const std::string& marked);
std::string speakingClipAsset(int step, int unit, int item, const std::string& marked);
std::string speakingCatalogueClipAsset(int step, int unit, int item, const std::string& text);
std::string wordPictureAsset(const std::string& word);
std::string writtenWordAsset(const std::string& word);
std::string wordClipAsset(const std::string& word);

// The sound manager's four players, in SoundData order.
inline constexpr const char* kInterfaceSoundAssets[] = {"Sound/button_click", "Sound/button_record",
                                                        "Sound/effect_correct", "Sound/effect_wrong"};

}  // namespace pl
