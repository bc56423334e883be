#include "content/asset_paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace pl {

std::string stepLevelAsset(int step) { return "Prefab/DB_StepLevel" + std::to_string(step); }

std::string unitLevelAsset(int step, int unit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Prefab/UnitDB/UnitDBS%dU%02d", step, unit);
    return buf;
}

std::string arCameraAsset(int step) { return "Prefab/ARCameraDB/DB_ARCameraStep" + std::to_string(step); }

std::string chantAsset(int step, int unit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Chant/chant_S%dU%s%02d", step, unit < 0 ? "-" : "", std::abs(unit));
    return buf;
}

std::string cameraMusicAsset(int step) { return "CameraShooting/step" + std::to_string(step) + "_bgm"; }

const std::vector<std::string>& filmEndings() {
    static const std::vector<std::string> e{".avi", ".mp4", ".ogv", ".webm"};
    return e;
}

const std::vector<FixedAsset>& fixedAssets() {
    static const std::vector<FixedAsset> list = [] {
        std::vector<FixedAsset> l;
        for (const char* r : {kImageDatabaseAsset, kModelingDatabaseAsset, kStepUIAsset, kSoundManagerAsset})
            l.push_back({r, AssetKind::Record});
        for (int step = 1; step <= kSteps; ++step) {
            l.push_back({stepLevelAsset(step), AssetKind::Record});
            l.push_back({arCameraAsset(step), AssetKind::Record});
            for (int unit = 1; unit <= kUnitsPerStep; ++unit) l.push_back({unitLevelAsset(step, unit), AssetKind::Record});
        }
        l.push_back({kIntroFilmAsset, AssetKind::Film});
        l.push_back({kIntroSoundAsset, AssetKind::Clip});
        l.push_back({kExamplePageAsset, AssetKind::Picture});
        for (const char* c : kSpeakingReadyAssets) l.push_back({c, AssetKind::Clip});
        for (const char* c : kQuizReadyAssets) l.push_back({c, AssetKind::Clip});
        l.push_back({kQuizGameEndAsset, AssetKind::Clip});
        for (int step = 1; step <= kSteps; ++step) {
            l.push_back({cameraMusicAsset(step), AssetKind::Clip});
            for (int unit = 1; unit <= kUnitsPerStep; ++unit) l.push_back({chantAsset(step, unit), AssetKind::Clip});
        }
        return l;
    }();
    return list;
}

std::string demoPackDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
#ifdef PAGELENS_DEMO_PACK
    if (fs::is_directory(PAGELENS_DEMO_PACK, ec)) return PAGELENS_DEMO_PACK;
#endif
    // Beside the program, where the build puts it.
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = 0;
        fs::path beside = fs::path(self).parent_path() / "demo-pack";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    return {};
}

}  // namespace pl
