#include "content/asset_paths.h"

#include <cstdio>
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
    std::snprintf(buf, sizeof buf, "Chant/chant_S%dU%02d", step, unit);
    return buf;
}

std::string cameraMusicAsset(int step) { return "CameraShooting/step" + std::to_string(step) + "_bgm"; }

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
