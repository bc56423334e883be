#pragma once
// One fuzz input through the readers of the content records and of the progress record. The
// libFuzzer targets and the corpus replay test share these, so every build runs the corpus.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "content/content_pack.h"
#include "platform/core/engine.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/sound_clip.h"
#include "shell/client_data.h"

namespace plfuzz {

// A pack with one picture, one clip and one model, so paths in the inputs can resolve.
inline std::string makeFuzzPack(const std::string& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(dir) / "Cards");
    fs::create_directories(fs::path(dir) / "Sound");
    fs::create_directories(fs::path(dir) / "Model");
    fs::create_directories(fs::path(dir) / "Prefab");
    cv::Mat card(24, 32, CV_8UC3, cv::Scalar(40, 120, 200));
    cv::imwrite((fs::path(dir) / "Cards/card.png").string(), card);
    pl::writeWavFile((fs::path(dir) / "Sound/click.wav").string(), pl::SoundClip("click", 80, 1, 8000));
    std::ofstream(fs::path(dir) / "Model/page.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    return dir;
}

// The first byte picks the reader ('0' catalogue, '1' step, '2' unit, '3' camera items, '4' models,
// '5' step buttons, '6' character); the rest is the record file it reads.
class RecordInput {
public:
    explicit RecordInput(const std::string& packDir)
        : loader_(packDir), file_((std::filesystem::path(packDir) / "Prefab/Fuzz.json").string()) {}

    void run(const std::uint8_t* data, std::size_t size) {
        if (size == 0) return;
        {
            std::ofstream out(file_, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
        }
        const std::string asset = "Prefab/Fuzz";
        // A digit picks it, so corpus files stay readable text.
        switch (static_cast<std::uint8_t>(data[0] - '0') % 7) {
            case 0: { pl::ImageDatabase r; pl::readImageDatabase(loader_, r, asset); break; }
            case 1: { pl::DatabaseStepLevel r; pl::readStepLevel(loader_, asset, r); break; }
            case 2: { pl::DatabaseUnitLevel r; pl::readUnitLevel(loader_, asset, r); break; }
            case 3: { pl::DatabaseARCamera r; pl::readARCamera(loader_, asset, r); break; }
            case 4: { pl::ModelingDatabase r; pl::readModelingDatabase(loader_, r, asset); break; }
            case 5: { pl::StepUIManager r; pl::readStepUI(loader_, r, asset); break; }
            default: { pl::CharacterRecord r; pl::readCharacter(loader_, asset, r); break; }
        }
        loader_.releaseUnused();
    }

private:
    pl::Engine engine_;  // the records are behaviours
    pl::AssetLoader loader_;
    std::string file_;
};

// Parses a progress record; false when a record that parsed does not survive its own
// round trip (written and read again, every flag must stay).
inline bool runProgressInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = pl::parseClientData(text);
    if (!parsed) return true;
    auto again = pl::parseClientData(pl::toJson(parsed->data));
    if (!again || again->padded) return false;
    const auto& a = parsed->data.stepDatas;
    const auto& b = again->data.stepDatas;
    if (a.size() != b.size()) return false;
    for (std::size_t s = 0; s < a.size(); ++s)
        if (a[s].unitsUnlock != b[s].unitsUnlock || a[s].unitCameraUnlock != b[s].unitCameraUnlock) return false;
    return true;
}

}  // namespace plfuzz
