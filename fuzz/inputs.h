#pragma once
// One fuzz input through the readers of the content records and of the progress record. The
// libFuzzer targets and the corpus replay test share these, so every build runs the corpus.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <nlohmann/json.hpp>
#include <opencv2/imgproc.hpp>

#include "content/content_pack.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/atomic_file.h"
#include "platform/devices/preferences.h"
#include "platform/media/sound_clip.h"
#include "platform/render/mesh.h"
#include "recognition/pattern_detector.h"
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

// The bytes as a file of the given name in a fuzz folder; returns its path.
inline std::string asFile(const std::string& dir, const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(dir);
    const std::string file = (std::filesystem::path(dir) / name).string();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

// The preference file as the app meets it at start: loaded, one key changed, saved, loaded
// again. False when the saved file does not read back with the change (or is not kept small).
inline bool runPreferenceInput(const std::string& dir, const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(dir, ec);
    const std::string file = asFile(dir, "preferences.json", data, size);
    const std::string record = "{\"stepDatas\":[]}";
    {
        pl::Preferences prefs(file);
        if (prefs.readOnly()) return true;  // kept in place, nothing written: nothing to check
        if (!prefs.setString("ClientData", record)) return false;
    }
    pl::Preferences again(file);
    if (again.getString("ClientData") != record) return false;
    std::string saved;
    return pl::readFile(file, saved) && saved.size() <= 64 * (size + 1024);
}

// An OBJ model; false when a model that loaded has an index outside its vertices.
inline bool runObjInput(const std::string& dir, const std::uint8_t* data, std::size_t size) {
    pl::MeshRef mesh = pl::loadObjMesh(asFile(dir, "model.obj", data, size));
    if (!mesh) return true;
    if (mesh->uvs.size() != mesh->positions.size() || mesh->indices.size() % 3 != 0) return false;
    for (int i : mesh->indices)
        if (i < 0 || static_cast<std::size_t>(i) >= mesh->positions.size()) return false;
    return static_cast<int>(mesh->positions.size()) <= 3 * pl::kMaxModelTriangles;
}

// A picture file through the one reading path; false when something larger than the limit
// came out of it.
inline bool runPictureInput(const std::string& dir, const std::uint8_t* data, std::size_t size) {
    const std::string file = asFile(dir, "picture.png", data, size);
    const cv::Mat m = pl::readImageFile(file, cv::IMREAD_UNCHANGED);
    if (m.cols > pl::kMaxPictureSide || m.rows > pl::kMaxPictureSide) return false;
    pl::PictureRef pic = pl::readPictureFile(file, "picture");
    return !pic || (pic->width() <= pl::kMaxPictureSide && pic->height() <= pl::kMaxPictureSide);
}

// A sound file (WAV, OGG, FLAC, whatever it claims); false when a clip breaks the caps.
inline bool runSoundInput(const std::string& dir, const std::uint8_t* data, std::size_t size) {
    pl::SoundClipRef clip = pl::readSoundFile(asFile(dir, "clip.flac", data, size), "clip");
    if (!clip) return true;
    const long long bytes = static_cast<long long>(clip->data().size()) * static_cast<long long>(sizeof(float));
    return clip->channels() <= pl::kMaxClipChannels && bytes <= pl::kMaxClipDecodedBytes &&
           clip->data().size() == static_cast<std::size_t>(clip->samples()) * clip->channels();
}

// recognise's per-frame path: a trained card searched in a frame made of the bytes (the first
// two give its size, the rest its pixels), singly and among several cards.
class RecogniseInput {
public:
    RecogniseInput() {
        cv::Mat card(120, 160, CV_8UC3);
        cv::RNG rng(7);
        rng.fill(card, cv::RNG::UNIFORM, 0, 256);
        cv::GaussianBlur(card, card, cv::Size(3, 3), 0);
        pl::Pattern a, b;
        single_.buildPatternFromImage(card, a);
        single_.train(a);
        multi_.buildPatternFromImage(card, a);
        multi_.buildPatternFromImage(card(cv::Rect(0, 0, 1, 120)).clone(), b);
        multi_.MultiPatternTrain({a, b});
    }

    void run(const std::uint8_t* data, std::size_t size) {
        if (size < 2) return;
        const int w = 1 + data[0] % 200, h = 1 + data[1] % 200;
        frame_.create(h, w, CV_8UC4);
        const std::size_t n = frame_.total() * 4;
        for (std::size_t i = 0; i < n; ++i) frame_.data[i] = size > 2 ? data[2 + i % (size - 2)] : 0;
        pl::PatternTrackingInfo info;
        int index = -1;
        single_.findPattern(frame_, info, 10);
        multi_.findMultiPattern(frame_, info, index, 10);
    }

private:
    pl::PatternDetector single_{nullptr, nullptr, nullptr, true, true};
    pl::PatternDetector multi_;
    cv::Mat frame_;
};

// The body of the file-reading targets: one folder per process, the target's oracle.
inline int fuzzFileTarget(const char* name, bool (*run)(const std::string&, const std::uint8_t*, std::size_t),
                          const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [name] {
        pl::Log::setStderr(false);
        return (std::filesystem::temp_directory_path() / ("pagelens-" + std::string(name) + "-" + std::to_string(::getpid())))
            .string();
    }();
    if (!run(dir, data, size)) __builtin_trap();
    return 0;
}

}  // namespace plfuzz
