#pragma once
// Where the course finds its records in a content pack.
#include <string>
#include <vector>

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
// The colouring page coloured in, beside the page (named by no record; the tray holds it up).
std::string colouredPageAsset(const std::string& colouringPage);

// Opened by the scenes by fixed path, not named by any record.
inline constexpr const char* kIntroFilmAsset = "Intro/intro";
inline constexpr const char* kIntroSoundAsset = "Intro/intro_sound";
inline constexpr const char* kExamplePageAsset = "Colouring/S1U01/page";  // the example scenes' page
inline constexpr const char* kQuizGameEndAsset = "WordQuiz/game_end";
// The step character's introduction: step 1, step 2, odd and even units of step 3.
inline constexpr const char* kSpeakingReadyAssets[] = {"Speaking/ready_step1", "Speaking/ready_step2",
                                                       "Speaking/ready_step3_odd", "Speaking/ready_step3_even"};
inline constexpr const char* kQuizReadyAssets[] = {"WordQuiz/ready_step1", "WordQuiz/ready_step2",
                                                   "WordQuiz/ready_step3_odd", "WordQuiz/ready_step3_even"};
const std::vector<std::string>& filmEndings();

enum class AssetKind { Record, Picture, Clip, Film };

struct FixedAsset {
    std::string path;
    AssetKind kind;
};

// Every asset the scenes and the shell open by a fixed or computed path, records first: what a
// pack must hold whatever its records say.
const std::vector<FixedAsset>& fixedAssets();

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
