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

// The demo pack beside the program (the build folder) or installed with it
// (<program>/../share/pagelens/demo-pack); empty when neither is there.
std::string demoPackDir();

// The content pack a command uses and why it was chosen.
struct PackChoice {
    std::string dir;  // empty when no pack was found
    std::string why;  // for the log: "the --pack folder", "the user's pack", ...
};

// `given` (--pack) if not empty, else the user's pack <userDataDir>/pack, else the demo pack
// beside the program, else the demo pack installed relative to it.
PackChoice findPack(const std::string& given, const std::string& userDataDir, const std::string& programDir);
// The same for this program and the user's $XDG_DATA_HOME.
PackChoice findPack(const std::string& given);
// The log line that names the chosen pack.
std::string packLogLine(const PackChoice& choice);

}  // namespace pl
