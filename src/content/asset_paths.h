#pragma once
// Where the course finds its records in a content pack.
#include <string>

namespace pl {

inline constexpr const char* kImageDatabaseAsset = "Prefab/ImageDatabase";
inline constexpr const char* kModelingDatabaseAsset = "Prefab/ModelingDatabase";
inline constexpr const char* kStepUIAsset = "Prefab/StepUI";
inline constexpr const char* kSoundManagerAsset = "Prefab/SoundMgr";
inline constexpr int kSteps = 3;
inline constexpr int kUnitsPerStep = 10;
inline constexpr int kCameraItemsPerStep = 10;

std::string stepLevelAsset(int step);
std::string unitLevelAsset(int step, int unit);  // unit written with two digits
std::string arCameraAsset(int step);
std::string chantAsset(int step, int unit);
std::string cameraMusicAsset(int step);

// The demo pack made by the build; empty when it cannot be found.
std::string demoPackDir();

}  // namespace pl
