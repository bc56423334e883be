/*
 * Opens a whole content pack through the course's own loaders and gathers what is wrong with it.
 * Problems arrive by two ways: the Checker writes structural ones straight into the report, while
 * lines the loaders log are caught by a sink, filtered and put in front of the others at the end.
 * checkPack reads the catalogue, then goes step by step through step, unit and camera records, and
 * ends with the models, the step buttons, the sounds and the fixed assets. The sink has to be in
 * place before these loads and gone before its captured locals are.
 */
#include "content/pack_check.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <opencv2/calib3d.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "content/asset_text.h"
#include "content/content_pack.h"
#include "platform/core/log.h"
#include "platform/media/matrix_bridge.h"
#include "platform/media/video_file.h"
#include "platform/render/mesh.h"
#include "recognition/hamming_matcher.h"

namespace pl {

namespace {

// One picture's ORB result. Row i of descriptors describes keypoints[i]; inliers relies on that to
// turn a matched row back into a point.
struct Features {
    std::string name;
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
};

// Collects problem lines and holds the tools for comparing pictures. The detector, the matcher and
// the answer buffer are kept between calls, so one Checker serves one comparison at a time.
class Checker {
public:
    // Up to 1000 features a picture, above ORB's default of 500, so a picture is measured well
    // beyond the 200 it needs.
    explicit Checker(PackCheckReport& report) : report_(report), orb_(cv::ORB::create()) { orb_->setMaxFeatures(1000); }

    // Names and texts in a line come from the pack: a name holding a line break must not forge
    // a line of the report.
    void problem(const std::string& line) { report_.problems.push_back(Log::escaped(line)); }

    // Entries the record itself leaves empty; one naming a file that failed was reported by the loader.
    template <class List>
    void noneEntries(const std::optional<nlohmann::json>& record, const std::string& where, const char* field,
                     const List& list) {
        // Points into the raw record and stays null when the record was not read, is no object or
        // lacks the field; in those cases each empty entry of the list is reported.
        const nlohmann::json* named =
            record && record->is_object() && record->contains(field) ? &(*record)[field] : nullptr;
        // List and JSON array must run in step by index. With ["a", null] and both entries
        // unloaded, index 0 is passed over because it names an asset, and only index 1 gives a
        // line.
        for (size_t i = 0; i < list.size(); ++i)
            if (!list[i] && !(named && named->is_array() && i < named->size() && (*named)[i].is_string()))
                problem(where + " " + field + "[" + std::to_string(i) + "] is none");
    }
    // Meant for lists read side by side with one index, where a shorter one would leave an item
    // without its partner.
    void sameLength(const std::string& where, const std::string& a, size_t na, const std::string& b, size_t nb) {
        if (na != nb)
            problem(where + ": " + a + " has " + std::to_string(na) + " entries but " + b + " has " +
                    std::to_string(nb));
    }
    // The checker of markup answers with an empty text when it finds nothing, so only a described
    // problem makes a line.
    void markup(const std::string& where, const std::string& text) {
        auto p = markupProblem(text);
        if (!p.empty()) problem(where + ": \"" + text + "\" has " + p);
    }

    // The picture must not be null; patternGroup skips empty entries before calling this.
    Features features(const PictureRef& pic) {
        Features f;
        f.name = pic->name;
        cv::Mat rgba, grey;
        pictureToMat(*pic, rgba);
        // The picture's own channel count picks the conversion, since OpenCV refuses a code that
        // does not fit the matrix. ORB then works on the single grey channel.
        cv::cvtColor(rgba, grey, pic->channels() == 4 ? cv::COLOR_RGBA2GRAY : cv::COLOR_RGB2GRAY);
        orb_->detectAndCompute(grey, cv::noArray(), f.keypoints, f.descriptors);
        return f;
    }

    // Pictures trained together must each have enough features and none may be found in another.
    void patternGroup(const std::string& where, const std::vector<PictureRef>& pictures) {
        // Holds just the pictures that are there, so its indices need not match those of the list
        // given.
        std::vector<Features> group;
        for (auto& pic : pictures) {
            if (!pic) continue;
            group.push_back(features(pic));
            // A picture with too few features is reported but stays in the group, so it is still
            // compared with the others.
            if (static_cast<int>(group.back().keypoints.size()) < kMinPictureFeatures)
                problem(where + ": picture \"" + pic->name + "\" has only " +
                        std::to_string(group.back().keypoints.size()) + " features (needs " +
                        std::to_string(kMinPictureFeatures) + ")");
        }
        // Starting j at i + 1 compares each pair once and no picture with itself: four pictures
        // make six comparisons. A group of one gets only the feature count above.
        for (size_t i = 0; i < group.size(); ++i)
            for (size_t j = i + 1; j < group.size(); ++j)
                if (int n = inliers(group[i], group[j]); n > kSimilarCardInliers)
                    problem(where + ": pictures \"" + group[i].name + "\" and \"" + group[j].name +
                            "\" are too similar to tell apart (" + std::to_string(n) + " matching features)");
    }

private:
    // Counts the features of a that are found in b in one common arrangement. It matches
    // descriptors, keeps the distinct matches, then asks how many of them a single perspective
    // mapping explains.
    int inliers(const Features& a, const Features& b) {
        // The ratio test needs a nearest and a second nearest neighbour, so a picture with fewer
        // than two descriptors has nothing to compare.
        if (a.descriptors.rows < 2 || b.descriptors.rows < 2) return 0;
        // The matcher is shared by all pairs; without this the descriptors of earlier pictures
        // would still be searched and trainIdx would not index b.
        matcher_.clear();
        matcher_.add(b.descriptors);
        std::vector<cv::Point2f> pa, pb;
        if (!matcher_.nearestTwo(a.descriptors, nearest_)) return 0;
        for (size_t q = 0; q < nearest_.size(); ++q) {
            const HammingMatcher::NearestTwo& m = nearest_[q];
            // A match counts when its nearest neighbour is clearly closer than the second. With a
            // second distance of 45 the bound is about 30, so 20 is kept and 35 is dropped; two
            // equal distances are always dropped.
            if (!(float(m.distance[0]) < float(m.distance[1]) * (2.0f / 3.0f))) continue;
            pa.push_back(a.keypoints[q].pt);
            pb.push_back(b.keypoints[size_t(m.trainIdx[0])].pt);
        }
        // The final count cannot exceed the number of pairs, so at 14 or fewer the caller's answer
        // is already settled. It also means the homography below gets at least 15 pairs, where it
        // needs four.
        if (static_cast<int>(pa.size()) <= kSimilarCardInliers) return static_cast<int>(pa.size());
        std::vector<unsigned char> mask;
        // RANSAC with a tolerance of 3 pixels and at most 2000 rounds. The mask gets a 1 for each
        // pair that agrees with the mapping found, which drops matches that are alike but lie
        // elsewhere.
        cv::findHomography(pa, pb, cv::RANSAC, 3.0, mask, 2000);
        return static_cast<int>(std::count(mask.begin(), mask.end(), 1));
    }

    // Owned by checkPack and must outlive the Checker.
    PackCheckReport& report_;
    cv::Ptr<cv::ORB> orb_;
    // OpenCV's answers at the processor's population count speed: a pack's cards are compared
    // pair by pair, a thousand features each.
    HammingMatcher matcher_;
    // Scratch space refilled by each nearestTwo call; entry q answers for descriptor row q of the
    // first picture.
    std::vector<HammingMatcher::NearestTwo> nearest_;
};

// Checks the catalogue after its texts were filled in, by list lengths and markup alone; no file
// is opened here. Loops count from 0, the lines name steps and units from 1.
void checkCatalogue(Checker& c, const ImageDatabase& db) {
    for (size_t s = 0; s < db.speakingList.step.size(); ++s)
        for (size_t u = 0; u < db.speakingList.step[s].unit.size(); ++u) {
            auto& unit = db.speakingList.step[s].unit[u];
            std::string where = "catalogue speaking step " + std::to_string(s + 1) + " unit " + std::to_string(u + 1);
            c.sameLength(where, "strsColorWord", unit.strsColorWord.size(), "audioClipsSentenceRead",
                         unit.audioClipsSentenceRead.size());
            for (auto& sentence : unit.strsSpeakingSentence) c.markup(where, sentence);
        }
    for (size_t s = 0; s < db.wordQuizList.step.size(); ++s)
        for (size_t u = 0; u < db.wordQuizList.step[s].unit.size(); ++u) {
            auto& unit = db.wordQuizList.step[s].unit[u];
            std::string where = "catalogue word quiz step " + std::to_string(s + 1) + " unit " + std::to_string(u + 1);
            c.sameLength(where, "texture2DWords", unit.texture2DWords.size(), "texture2DWordsAddedString",
                         unit.texture2DWordsAddedString.size());
            // The line uses the record's field name, audioClipWords, rather than the member's, so
            // that it can be looked up in the JSON.
            c.sameLength(where, "texture2DWords", unit.texture2DWords.size(), "audioClipWords", unit.wordClips.size());
        }
    for (size_t s = 0; s < db.readingPatternList.step.size(); ++s)
        for (size_t u = 0; u < db.readingPatternList.step[s].unit.size(); ++u)
            if (db.readingPatternList.step[s].unit[u].data.size() > static_cast<size_t>(kMaxReadingPages))
                c.problem("catalogue reading step " + std::to_string(s + 1) + " unit " + std::to_string(u + 1) + ": " +
                          std::to_string(db.readingPatternList.step[s].unit[u].data.size()) +
                          " reading pages (at most " + std::to_string(kMaxReadingPages) + ")");
    // Only a shortage is a problem: each speaking step needs its colour, while colours beyond the
    // last step do no harm to the lookup.
    if (db.colorsStep.size() < db.speakingList.step.size())
        c.problem("catalogue: " + std::to_string(db.colorsStep.size()) + " step colours for " +
                  std::to_string(db.speakingList.step.size()) + " speaking steps");
}

// Loaded as the colouring scene loads it; a model that cannot be used is its loader's one line.
// The captured page is laid on the model by its texture coordinates: a corner without them, or
// one off the page, shows a colour from somewhere else (logged, so a model two records name is
// one line).
void checkModel(const AssetLoader& loader, const std::string& asset) {
    auto file = loader.findFile(asset, {".obj"}, true);
    if (!file) return;
    const MeshRef mesh = loadObjMesh(*file);
    if (!mesh) return;
    const std::string name = Log::quoted(asset);
    // Logged rather than handed to the Checker, so the sink in checkPack folds the repeats when a
    // unit record and the model list name the same model.
    if (mesh->cornersWithoutUv > 0)
        Log::error("model " + name + ": " + std::to_string(mesh->cornersWithoutUv) + " of " +
                   std::to_string(mesh->indices.size()) + " face corners have no texture coordinates");
    // Allows for rounding in exported coordinates: 1.00005 passes, 1.001 is counted.
    constexpr float kSlack = 1e-4f;
    int outside = 0;
    // Each comparison chain adds 0 or 1, so a coordinate off the page in both directions still
    // counts once.
    for (const Vec2& uv : mesh->uvs)
        outside += uv.x < -kSlack || uv.x > 1 + kSlack || uv.y < -kSlack || uv.y > 1 + kSlack;
    if (outside > 0)
        Log::error("model " + name + ": " + std::to_string(outside) +
                   " texture coordinates lie off the page (outside 0 to 1)");
}

// The page coloured in is named by no record, and only the card tray reads it: one that is
// there must be a picture like any other.
void checkColouredPage(AssetLoader& loader, const std::optional<nlohmann::json>& raw) {
    if (!raw || !raw->is_object() || !raw->contains("tex2DColoringPattern")) return;
    const nlohmann::json& page = (*raw)["tex2DColoringPattern"];
    if (!page.is_string()) return;
    const std::string coloured = colouredPageAsset(page.get<std::string>());
    // Looked for first, so that a page that is simply absent gives no line. The loaded picture is
    // dropped; the load is made for the error it may log.
    if (loader.findFile(coloured, AssetLoader::pictureEndings(), true)) loader.loadPicture(coloured);
}

// Takes the unit both as derived and as raw JSON: the derived lists show what is missing, the raw
// record tells whether a file was named for it.
void checkUnit(Checker& c, AssetLoader& loader, const std::string& where, const std::optional<nlohmann::json>& raw,
               const DatabaseUnitLevel& u) {
    if (!u.colouringPage) c.problem(where + ": no colouring page");
    checkColouredPage(loader, raw);
    if (u.colouringModel.empty())
        c.problem(where + ": no colouring model");
    else
        checkModel(loader, u.colouringModel);
    c.noneEntries(raw, where, "tex2DReadingPatterns", u.tex2DReadingPatterns);
    c.noneEntries(raw, where, "audioClipsReadingSentence", u.audioClipsReadingSentence);
    c.noneEntries(raw, where, "audioClipsSpeakingSentence", u.audioClipsSpeakingSentence);
    c.noneEntries(raw, where, "spritesWord", u.spritesWord);
    c.noneEntries(raw, where, "spritesWordWithString", u.spritesWordWithString);
    c.noneEntries(raw, where, "audioClipsWord", u.audioClipsWord);
    // Page and clip share an index, as do a word's picture, its written form and its clip below,
    // and a spoken sentence and its word.
    c.sameLength(where, "tex2DReadingPatterns", u.tex2DReadingPatterns.size(), "audioClipsReadingSentence",
                 u.audioClipsReadingSentence.size());
    c.sameLength(where, "spritesWord", u.spritesWord.size(), "spritesWordWithString", u.spritesWordWithString.size());
    c.sameLength(where, "spritesWord", u.spritesWord.size(), "audioClipsWord", u.audioClipsWord.size());
    c.sameLength(where, "audioClipsSpeakingSentence", u.audioClipsSpeakingSentence.size(), "listStrWord",
                 u.wordNames.size());
    if (u.tex2DReadingPatterns.size() > static_cast<size_t>(kMaxReadingPages))
        c.problem(where + ": " + std::to_string(u.tex2DReadingPatterns.size()) + " reading pages (at most " +
                  std::to_string(kMaxReadingPages) + ")");
    for (auto& s : u.speakingSentences) c.markup(where, s);
    // The pages of one unit are compared with each other, not with those of other units.
    c.patternGroup(where + " reading pages", u.tex2DReadingPatterns);
    // A group of its own with a single picture, so only its number of features is checked.
    if (u.colouringPage) c.patternGroup(where + " colouring page", {u.colouringPage});
}

// Opening everything the scenes open by fixed path: clips and pictures decoded, the film's
// first frame read.
void checkFixedAssets(AssetLoader& loader, Checker& c) {
    // Results of the clip and picture loads are not kept: what matters is the error lines that the
    // sink picks up meanwhile.
    for (const FixedAsset& a : fixedAssets()) switch (a.kind) {
            case AssetKind::Record: break;  // read by the record steps below
            case AssetKind::Clip: loader.loadClip(a.path); break;
            case AssetKind::Picture: loader.loadPicture(a.path); break;
            case AssetKind::Film:
                if (auto file = loader.findFile(a.path, filmEndings())) {
                    FilmReader film;
                    cv::Mat frame;
                    // Opening alone does not show that the film can be decoded, so one frame is
                    // read too. The tests run in this order because a reader that did not open has
                    // nothing to read.
                    if (!film.open(*file) || !film.read(frame) || frame.empty())
                        c.problem("film unreadable: \"" + a.path + "\"" +
                                  (film.error().empty() ? "" : " (" + film.error() + ")"));
                }
                break;
        }
}

void checkCharacter(AssetLoader& loader, Checker& c, PackCheckReport& report, const DatabaseStepLevel& rec,
                    const std::string& where) {
    // Without a named character there is nothing to open, so the missing name is the one line
    // given and the frame checks are left out.
    if (rec.stepCharacterAsset.empty()) {
        c.problem(where + ": no step character");
        return;
    }
    CharacterRecord character;
    if (!readCharacter(loader, rec.stepCharacterAsset, character)) return;
    // Counted only after a successful read, as the other records are.
    ++report.records;
    // Animations 0 to 11 each need at least one frame. The size is tested before the index, so a
    // shorter list gives a line for each missing number instead of being read past its end. Lines
    // come out in the order written here.
    for (int anim : {0, 1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9})
        if (anim >= static_cast<int>(character.unitAnimation.size()) || character.unitAnimation[anim].empty())
            c.problem(rec.stepCharacterAsset + ": no frames for animation " + std::to_string(anim));
}

// Reads the record twice: once as the course builds it and once as raw JSON, which noneEntries
// needs to tell an entry left empty from one whose file failed.
void checkStepRecord(Engine& engine, AssetLoader& loader, Checker& c, PackCheckReport& report, int step) {
    auto* rec = createStepLevel(engine, loader, step);
    if (!rec) return;
    ++report.records;
    const std::string where = stepLevelAsset(step);
    const auto raw = loader.loadJson(where);
    c.noneEntries(raw, where, "cardImages", rec->cardImages);
    c.noneEntries(raw, where, "cameraUnlockImages", rec->cameraUnlockImages);
    // Too many cards are as wrong as too few, since a card's position stands for its unit.
    if (rec->cardImages.size() != static_cast<size_t>(kUnitsPerStep))
        c.problem(where + ": " + std::to_string(rec->cardImages.size()) + " unit cards for " +
                  std::to_string(kUnitsPerStep) + " units");
    if (rec->cameraUnlockImages.size() != static_cast<size_t>(kCameraItemsPerStep))
        c.problem(where + ": " + std::to_string(rec->cameraUnlockImages.size()) + " camera cards for " +
                  std::to_string(kCameraItemsPerStep) + " camera items");
    // Unit cards and camera cards form two groups, so a unit card may look like a camera card, and
    // cards of different steps are not compared either.
    c.patternGroup(where + " unit cards", rec->cardImages);
    c.patternGroup(where + " camera cards", rec->cameraUnlockImages);
    checkCharacter(loader, c, report, *rec, where);
}

void checkCameraRecord(Engine& engine, AssetLoader& loader, Checker& c, PackCheckReport& report, int step) {
    auto* cam = createARCamera(engine, loader, step);
    if (!cam) return;
    ++report.records;
    const std::string where = arCameraAsset(step);
    const auto raw = loader.loadJson(where);
    // The four lists are parallel, one entry for each camera item. Each is held against
    // spritesPicture, so no line here means that they are equally long.
    c.sameLength(where, "spritesPicture", cam->spritesPicture.size(), "spritesSelectRealImage",
                 cam->spritesSelectRealImage.size());
    c.sameLength(where, "spritesPicture", cam->spritesPicture.size(), "spriteSelectCharacterImage",
                 cam->selectCharacterSprite.size());
    c.sameLength(where, "spritesPicture", cam->spritesPicture.size(), "bFlipX", cam->flipX.size());
    c.noneEntries(raw, where, "spritesPicture", cam->spritesPicture);
}

void checkSoundRecord(AssetLoader& loader, Checker& c, PackCheckReport& report) {
    auto sounds = loader.loadJson(kSoundManagerAsset);
    if (!sounds) return;
    ++report.records;
    const std::string where = std::string("record \"") + kSoundManagerAsset + "\": ";
    auto players = sounds->find("audioSources");
    // Anything but an array of exactly four ends the check here, since players are known by
    // position and the loop below would have nothing dependable to name.
    if (players == sounds->end() || !players->is_array() || players->size() != 4) {
        c.problem(where + "audioSources needs four players");
        return;
    }
    for (size_t i = 0; i < players->size(); ++i) {
        const auto& p = (*players)[i];
        // A named clip is decoded for the errors it may log; a player that names none gets its own
        // line.
        if (p.is_object() && p.contains("clip") && p["clip"].is_string())
            loader.loadClip(p["clip"].get<std::string>());
        else
            c.problem(where + "a player without a clip");
        // A player's volume is a share of full loudness.
        if (p.is_object() && p.contains("volume") &&
            !(p["volume"].is_number() && p["volume"].get<double>() >= 0 && p["volume"].get<double>() <= 1))
            c.problem(where + "player " + std::to_string(i + 1) + " volume " + p["volume"].dump() +
                      " is not a number from 0 to 1");
    }
}

// The catalogue's line for a reading page without its picture or clip repeats the loader's line
// when the record names both and a file is what is missing.
bool repeatsAnAssetLine(const std::string& line, const std::optional<nlohmann::json>& catalogue) {
    // Takes the line apart again: "Step:0_Unit:2_Data:1Pattern Or Clip is None" gives 0, 2 and 1
    // with the rest in tail. Four conversions and an exact tail are required, so other lines are
    // left alone. The width of 31 leaves room in tail for the closing NUL.
    int s = 0, u = 0, d = 0;
    char tail[32] = {};
    if (!catalogue || std::sscanf(line.c_str(), "Step:%d_Unit:%d_Data:%d%31[^\n]", &s, &u, &d, tail) != 4 ||
        std::string(tail) != "Pattern Or Clip is None")
        return false;
    // The numbers go into the path unchanged, so this holds as long as the logged line counts from
    // 0 as JSON arrays do.
    const nlohmann::json::json_pointer at("/readingPatternList/step/" + std::to_string(s) + "/unit/" +
                                          std::to_string(u) + "/data/" + std::to_string(d));
    // Asked before reading, because a const JSON value must not be indexed by a path it does not
    // have.
    if (!catalogue->contains(at)) return false;
    const auto& page = (*catalogue)[at];
    // True only when both are named. If either is null no file was asked for, and the catalogue's
    // line is the one place where the gap is said.
    return page.is_object() && page.value("pattern", nlohmann::json()).is_string() &&
           page.value("clipReading", nlohmann::json()).is_string();
}

}  // namespace

PackCheckReport checkPack(const std::string& packDir) {
    PackCheckReport report;
    std::error_code ec;
    // Leaves readable false and the problem list empty, so a caller has to look at readable and
    // not just for an absence of problems.
    if (!std::filesystem::is_directory(packDir, ec)) return report;

    // Kept apart from the report's own lines until the end; the sink searches this list to drop
    // repeats.
    std::vector<std::string> logged;
    Engine engine;
    AssetLoader loader(packDir);
    // Read before the lines are gathered: the catalogue's own read below reports its problems.
    const std::optional<nlohmann::json> catalogueJson = loader.loadJson(kImageDatabaseAsset);
    // The sink holds references to locals of this function, so it must be removed before they go
    // out of scope.
    int sink = Log::addSink([&](const LogLine& line) {
        // Errors are taken whatever they say, other levels only when they start with the mark
        // "STEP : ".
        if (line.level != LogLevel::Error && !line.text.starts_with("STEP : ")) return;
        if (repeatsAnAssetLine(line.text, catalogueJson)) return;
        // One line per problem, however many records name the same missing file.
        const std::string text = Log::escaped(line.text);
        // A linear search, which keeps the lines in the order they were first logged.
        if (std::find(logged.begin(), logged.end(), text) == logged.end()) logged.push_back(text);
    });
    Checker c(report);

    // A catalogue that cannot be created leaves readable false, yet the steps below are still
    // checked so that one run says as much as it can.
    if (auto* catalogue = createImageDatabase(engine, loader)) {
        report.readable = true;
        ++report.records;
        checkCatalogue(c, *catalogue);
    }
    for (int step = 1; step <= kSteps; ++step) {
        checkStepRecord(engine, loader, c, report, step);
        for (int unit = 1; unit <= kUnitsPerStep; ++unit)
            if (auto* u = createUnitLevel(engine, loader, step, unit)) {
                ++report.records;
                // The raw record is loaded beside the derived one, for the same reason as in
                // checkStepRecord.
                checkUnit(c, loader, unitLevelAsset(step, unit), loader.loadJson(unitLevelAsset(step, unit)), *u);
            }
        checkCameraRecord(engine, loader, c, report, step);
        engine.frame();  // released records go
        // Comes after the frame, so that assets held only by this step's records can go with them
        // and the steps do not pile up in memory.
        loader.releaseUnused();
    }
    ModelingDatabase models;
    if (readModelingDatabase(loader, models)) ++report.records;
    // These may be the models the unit records named already; the sink folds lines that are the
    // same.
    for (const auto& modelStep : models.colouringModelList.step)
        for (const auto& model : modelStep.unitPrefabs)
            if (!model.empty()) checkModel(loader, model);
    StepUIManager ui;
    if (readStepUI(loader, ui)) ++report.records;
    checkSoundRecord(loader, c, report);
    checkFixedAssets(loader, c);
    // Comes after the last load, as a line logged later would be lost, and before the gathered
    // lines are read.
    Log::removeSink(sink);
    // What the loaders logged goes in front of the structural problems, each part in its own
    // order.
    report.problems.insert(report.problems.begin(), logged.begin(), logged.end());
    return report;
}

}  // namespace pl
