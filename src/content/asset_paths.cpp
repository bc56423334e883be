/*
 * Builds the asset paths of the course from step and unit numbers, and chooses the folder of the
 * content pack. The path functions only format text and look at no file; fixedAssets() runs them
 * over every step and unit to make one list. findPack() tries its folders in a fixed order and
 * returns the first that fits together with the reason, which packLogLine() puts in the log. An
 * empty dir means that no pack was found.
 */
#include "content/asset_paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/devices/app_paths.h"

namespace pl {

namespace fs = std::filesystem;

std::string stepLevelAsset(int step) { return "Prefab/DB_StepLevel" + std::to_string(step); }

// Step 1, unit 3 gives "Prefab/UnitDB/UnitDBS1U03".
std::string unitLevelAsset(int step, int unit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Prefab/UnitDB/UnitDBS%dU%02d", step, unit);
    return buf;
}

std::string arCameraAsset(int step) { return "Prefab/ARCameraDB/DB_ARCameraStep" + std::to_string(step); }

// The sign is written apart from the digits because "%02d" counts it in the width: unit -3 of step
// 2 gives "Chant/chant_S2U-03", not "U-3".
std::string chantAsset(int step, int unit) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Chant/chant_S%dU%s%02d", step, unit < 0 ? "-" : "", std::abs(unit));
    return buf;
}

std::string cameraMusicAsset(int step) { return "CameraShooting/step" + std::to_string(step) + "_bgm"; }

std::string colouredPageAsset(const std::string& colouringPage) { return colouringPage + "_coloured"; }

const std::vector<std::string>& filmEndings() {
    static const std::vector<std::string> e{".avi", ".mp4", ".ogv", ".webm"};
    return e;
}

// Built on the first call and kept for the program's life, so the reference stays valid. The
// records come to 4 + 3 * (1 + 1 + 10) = 40 entries ahead of the films, clips and pictures.
const std::vector<FixedAsset>& fixedAssets() {
    static const std::vector<FixedAsset> list = [] {
        std::vector<FixedAsset> l;
        for (const char* r : {kImageDatabaseAsset, kModelingDatabaseAsset, kStepUIAsset, kSoundManagerAsset})
            l.push_back({r, AssetKind::Record});
        for (int step = 1; step <= kSteps; ++step) {
            l.push_back({stepLevelAsset(step), AssetKind::Record});
            l.push_back({arCameraAsset(step), AssetKind::Record});
            for (int unit = 1; unit <= kUnitsPerStep; ++unit)
                l.push_back({unitLevelAsset(step, unit), AssetKind::Record});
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

namespace {

std::string programDir() {
    char self[4096];
    // readlink() writes no ending zero, so one byte is held back for it. A failure (-1) gives an
    // empty folder, which findPack() takes as no program folder to look beside.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    self[n] = 0;
    return fs::path(self).parent_path().string();
}

// The error_code form answers false for a path that cannot be examined, where the other form would
// throw.
bool isDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

// A given folder is taken without looking whether it exists, so a mistyped one is not quietly
// replaced by another pack.
PackChoice findPack(const std::string& given, const std::string& userDataDir, const std::string& program) {
    if (!given.empty()) return {given, "the --pack folder"};
    if (!userDataDir.empty() && isDir(fs::path(userDataDir) / "pack"))
        return {(fs::path(userDataDir) / "pack").string(), "the user's pack"};
    if (program.empty()) return {};
    const fs::path beside = fs::path(program) / "demo-pack";
    if (isDir(beside)) return {beside.string(), "the demo pack beside the program"};
    // An installed or unpacked package: <prefix>/bin/pagelens and <prefix>/share/pagelens/demo-pack.
    const fs::path installed = (fs::path(program) / ".." / "share" / "pagelens" / "demo-pack").lexically_normal();
    // The ".." was folded out as text, so a program in /usr/bin is looked up under /usr/share.
    if (isDir(installed)) return {installed.string(), "the installed demo pack"};
    return {};
}

PackChoice findPack(const std::string& given) {
    return findPack(given, AppPaths::fromEnvironment().dataDir, programDir());
}

// With no given folder and no user folder the first two choices drop out, leaving the two demo
// places.
std::string demoPackDir() { return findPack({}, {}, programDir()).dir; }

std::string packLogLine(const PackChoice& choice) {
    if (choice.dir.empty()) return "content pack: none found";
    return "content pack: " + choice.dir + " (" + choice.why + ")";
}

}  // namespace pl
