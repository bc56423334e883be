#pragma once
// One fuzz input through the readers of the content records and of the progress record. The
// libFuzzer targets and the corpus replay test share these, so every build runs the corpus.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <set>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <nlohmann/json.hpp>
#include <opencv2/imgproc.hpp>

#include "content/asset_paths.h"
#include "content/content_pack.h"
#include "content/course_table.h"
#include "content/pack_layout.h"
#include "content/pack_maker.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/atomic_file.h"
#include "platform/devices/preferences.h"
#include "platform/media/sound_clip.h"
#include "platform/media/video_file.h"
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
            case 0: {
                pl::ImageDatabase r;
                pl::readImageDatabase(loader_, r, asset);
                break;
            }
            case 1: {
                pl::DatabaseStepLevel r;
                pl::readStepLevel(loader_, asset, r);
                break;
            }
            case 2: {
                pl::DatabaseUnitLevel r;
                pl::readUnitLevel(loader_, asset, r);
                break;
            }
            case 3: {
                pl::DatabaseARCamera r;
                pl::readARCamera(loader_, asset, r);
                break;
            }
            case 4: {
                pl::ModelingDatabase r;
                pl::readModelingDatabase(loader_, r, asset);
                break;
            }
            case 5: {
                pl::StepUIManager r;
                pl::readStepUI(loader_, r, asset);
                break;
            }
            default: {
                pl::CharacterRecord r;
                pl::readCharacter(loader_, asset, r);
                break;
            }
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
        multi_.multiPatternTrain({a, b});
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

// A film through the one film reader; false when a frame larger than its limit came out.
inline bool runFilmInput(const std::string& dir, const std::uint8_t* data, std::size_t size) {
    pl::FilmReader film;
    if (!film.open(asFile(dir, "film", data, size))) return true;
    cv::Mat frame;
    for (int i = 0; i < 30 && film.read(frame); ++i)
        if (frame.cols > pl::kMaxFilmSide || frame.rows > pl::kMaxFilmSide || frame.empty()) return false;
    return film.width() <= pl::kMaxFilmSide && film.height() <= pl::kMaxFilmSide;
}

// A course kit: the input's three tables (split at the first two form feeds) laid over a
// complete small course, so that packs get made. Beside the kit lie a secret file and links,
// a pipe and a device reached from it. False when the pack holds a byte of the secret or
// anything but regular files and folders, or anything was written outside the pack's folder.
class CourseTableInput {
public:
    explicit CourseTableInput(const std::string& root) : root_(root), kit_(root_ / "kit"), outside_(root_ / "outside") {
        namespace fs = std::filesystem;
        fs::remove_all(root_);
        fs::create_directories(kit_ / "frames");
        fs::create_directories(outside_);
        std::vector<unsigned char> png;
        cv::imencode(".png", cv::Mat(24, 32, CV_8UC3, cv::Scalar(40, 120, 200)), png);
        write(kit_ / "card.png", std::string(png.begin(), png.end()));
        write(kit_ / "frames/anim00_0.png", std::string(png.begin(), png.end()));
        pl::writeWavFile((kit_ / "clip.wav").string(), pl::SoundClip("clip", 80, 1, 8000));
        write(kit_ / "m.obj", "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        write(kit_ / "m.mtl", "newmtl a\nmap_Kd card.png\n");
        write(kit_ / "film.avi", std::string("RIFF\0\0\0\0AVI LIST", 16));
        // What a hostile kit reaches for: files of the right kinds, outside.
        write(outside_ / "secret.png", std::string(png.begin(), png.end()) + kSecret);
        write(outside_ / "secret.wav", std::string("RIFF\0\0\0\0WAVE", 12) + kSecret);
        write(outside_ / "secret.mtl", std::string("newmtl ") + kSecret + "\n");
        fs::create_symlink(outside_ / "secret.png", kit_ / "link.png");
        fs::create_symlink(outside_ / "secret.wav", kit_ / "link.wav");
        fs::create_symlink(outside_ / "secret.mtl", kit_ / "link.mtl");
        fs::create_symlink(outside_, kit_ / "away");
        fs::create_symlink("/dev/zero", kit_ / "zero.wav");
        ::mkfifo((kit_ / "pipe.png").c_str(), 0600);
        write(kit_ / "linked.obj", "mtllib link.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        base_ = baseCourse();
        outsideBefore_ = listing(outside_);
    }

    bool run(const std::uint8_t* data, std::size_t size) {
        namespace fs = std::filesystem;
        const std::string text(reinterpret_cast<const char*>(data), size);
        const size_t a = text.find('\f'), b = a == std::string::npos ? a : text.find('\f', a + 1);
        write(kit_ / pl::kCourseTable, text.substr(0, a));
        write(kit_ / pl::kStepsTable,
              a == std::string::npos ? "step\n" : text.substr(a + 1, b == std::string::npos ? b : b - a - 1));
        write(kit_ / pl::kShellTable, b == std::string::npos ? "asset\n" : text.substr(b + 1));
        pl::CourseSource read;
        std::vector<std::string> problems;
        pl::readCourse(kit_.string(), read, problems);
        if (read.units.empty() && read.steps.empty() && read.shell.empty()) return true;  // the base pack again
        // The cells the input gives replace the base's; those it leaves empty keep them.
        auto take = [](std::string& mine, const std::string& theirs) {
            if (!theirs.empty()) mine = theirs;
        };
        pl::CourseSource course = base_;
        for (auto& u : read.units)
            for (auto& m : course.units) {
                if (m.step != u.step || m.unit != u.unit) continue;
                for (auto [mine, theirs] : {std::pair{&m.card, &u.card},
                                            {&m.cameraCard, &u.cameraCard},
                                            {&m.cameraPicture, &u.cameraPicture},
                                            {&m.cameraThumb, &u.cameraThumb},
                                            {&m.cameraCharacter, &u.cameraCharacter},
                                            {&m.colouring, &u.colouring},
                                            {&m.colouringColoured, &u.colouringColoured},
                                            {&m.model, &u.model},
                                            {&m.chant, &u.chant}})
                    take(*mine, *theirs);
                m.cameraFlip = u.cameraFlip;
                m.pages = u.pages, m.speaking = u.speaking, m.words = u.words;
            }
        for (auto& s : read.steps)
            for (auto& m : course.steps) {
                if (m.step != s.step) continue;
                std::copy(std::begin(s.rgb), std::end(s.rgb), m.rgb);
                m.characterType = s.characterType;
                take(m.character, s.character), take(m.music, s.music), take(m.button, s.button);
            }
        for (auto& s : read.shell) {
            bool given = false;
            for (auto& m : course.shell)
                if (m.asset == s.asset) take(m.file, s.file), take(m.text, s.text), given = true;
            if (!given) course.shell.push_back(s);
        }
        pl::MakeOptions options;
        options.speechTool = false;
        options.speechWorkers = 1;
        const fs::path pack = root_ / "pack";
        if (pl::makePack(course, pack.string(), options).problems.empty()) ++made_;
        bool sound = listing(outside_) == outsideBefore_;
        for (auto& e : fs::directory_iterator(root_)) {
            const std::string name = e.path().filename().string();
            sound = sound && (name == "kit" || name == "outside" || name == "pack");
        }
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(pack, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const auto status = it->symlink_status();
            if (fs::is_directory(status)) continue;
            if (!fs::is_regular_file(status)) sound = false;
            std::string bytes;
            pl::readFile(it->path().string(), bytes);
            if (bytes.find(kSecret) != std::string::npos) sound = false;
        }
        fs::remove_all(pack, ec);
        return sound;
    }

    int packsMade() const { return made_; }

private:
    static constexpr const char* kSecret = "SECRET-OF-THE-MACHINE";

    static void write(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::set<std::string> listing(const std::filesystem::path& dir) {
        std::set<std::string> names;
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) names.insert(e.path().string());
        return names;
    }
    // Every unit, step and fixed asset given a file of its kind.
    pl::CourseSource baseCourse() const {
        pl::CourseSource c;
        c.baseDir = kit_.string();
        for (int s = 1; s <= pl::kSteps; ++s) {
            c.steps.push_back({s, {200, 100, 50}, "frames", 0, "clip.wav", "card.png"});
            for (int u = 1; u <= pl::kUnitsPerStep; ++u) {
                pl::UnitSource unit;
                unit.step = s, unit.unit = u;
                unit.card = unit.cameraCard = unit.cameraPicture = unit.cameraThumb = unit.cameraCharacter = "card.png";
                unit.colouring = "card.png";
                unit.model = "m.obj";
                unit.chant = "clip.wav";
                c.units.push_back(unit);
            }
        }
        for (const char* a : pl::kInterfaceSoundAssets) c.shell.push_back({a, "clip.wav", ""});
        for (int u = 1; u <= pl::kUnitsPerStep; ++u) c.shell.push_back({pl::unitButtonAsset(u), "card.png", ""});
        for (const pl::FixedAsset& a : pl::fixedAssets())
            if (a.kind == pl::AssetKind::Film)
                c.shell.push_back({a.path, "film.avi", ""});
            else if (a.kind == pl::AssetKind::Clip && !a.path.starts_with("Chant/") &&
                     !a.path.starts_with("CameraShooting/"))
                c.shell.push_back({a.path, "clip.wav", ""});
        return c;
    }

    std::filesystem::path root_, kit_, outside_;
    pl::CourseSource base_;
    std::set<std::string> outsideBefore_;
    int made_ = 0;
};

// The body of the file-reading targets: one folder per process, the target's oracle.
inline int fuzzFileTarget(const char* name, bool (*run)(const std::string&, const std::uint8_t*, std::size_t),
                          const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [name] {
        pl::Log::setStderr(false);
        return (std::filesystem::temp_directory_path() /
                ("pagelens-" + std::string(name) + "-" + std::to_string(::getpid())))
            .string();
    }();
    if (!run(dir, data, size)) __builtin_trap();
    return 0;
}

}  // namespace plfuzz
