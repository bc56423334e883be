#pragma once
// A headless app run for shell tests: the headless rig with a preference file and a small
// content pack of its own (the sound manager record, interface sounds, chants, camera music).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/media/sound_clip.h"
#include "support/headless_rig.h"
#include "support/paths.h"

namespace shelltest {

inline std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

inline void writeClip(const std::string& pack, const std::string& asset, float seconds) {
    std::filesystem::create_directories(std::filesystem::path(pack + "/" + asset).parent_path());
    // The length is given in samples: 0.5 s at 8000 a second is 4000. The clip is named after the
    // last part of its path.
    pl::SoundClip clip(std::filesystem::path(asset).filename().string(), static_cast<int>(seconds * 8000), 1, 8000);
    pl::writeWavFile(pack + "/" + asset + ".wav", clip);
}

inline void writeText(const std::string& pack, const std::string& file, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(pack + "/" + file).parent_path());
    std::ofstream(pack + "/" + file) << text;
}

// Clip lengths: click 0.5 s, the others 1 s; music 2 s.
inline std::string makePack(const std::string& name) {
    const std::string dir = pltest::tempDir(name);
    const std::string pack = dir + "/pack";
    const char* sounds[] = {"Sound/button_click", "Sound/button_record", "Sound/effect_correct", "Sound/effect_wrong"};
    std::string players;
    for (const char* s : sounds) {
        writeClip(pack, s, std::string(s) == "Sound/button_click" ? 0.5f : 1.0f);
        // The order of this list becomes the order of audioSources, and tests rely on it: 0 is the
        // click, 1 record, 2 correct and 3 wrong.
        players += std::string(players.empty() ? "" : ",") + "{\"clip\":\"" + s + "\"}";
    }
    writeText(pack, "Prefab/SoundMgr.json", "{\"audioSources\":[" + players + "]}");
    // Only these three units have a chant and only step 3 has camera music; tests pick their
    // selection accordingly.
    for (auto music : {"Chant/chant_S1U01", "Chant/chant_S2U07", "Chant/chant_S3U10", "CameraShooting/step3_bgm"})
        writeClip(pack, music, 2.0f);
    return dir;
}

struct ShellApp : pltest::HeadlessRig {
    explicit ShellApp(const std::string& name = testName())
        : HeadlessRig(name + "-rig", pltest::HeadlessOptions().pack(makePack(name) + "/pack").preferences()) {}
    const std::string& pack() const { return loader->packDir(); }
};

}  // namespace shelltest
