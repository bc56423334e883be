#include "content/pack_maker.h"

#include "content/guide_lines.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "content/asset_paths.h"
#include "content/asset_text.h"
#include "content/guide_lines.h"
#include "platform/core/log.h"
#include "content/pack_layout.h"
#include "content/speech.h"

namespace pl {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

std::string spokenText(const std::string& assetName) {
    std::string t = nameText(assetName);
    for (const char* m : {"[[", "]]", "[cs]", "[ce]", "[']"}) t = replaceAll(t, m, "");
    t = replaceAll(t, "[n]", " ");
    t = replaceAll(t, "[;]", "?");
    return replaceAll(t, "_", " ");
}

namespace {

const std::vector<std::string> kPictureEndings{".png", ".jpg", ".jpeg"};
const std::vector<std::string> kClipEndings{".wav", ".ogg", ".flac"};

// What the catalogue shows of a reading sentence: no markers, a "[n]" stays a line break.
std::string readingData(const std::string& marked) {
    std::string t = replaceAll(replaceAll(marked, "[[", ""), "]]", "");
    return replaceAll(replaceAll(t, "[']", "\""), "[;]", "?");
}

std::vector<std::string> markedWords(const std::string& marked) {
    std::vector<std::string> words;
    for (size_t open = marked.find("[["); open != std::string::npos; open = marked.find("[[", open + 2)) {
        size_t close = marked.find("]]", open);
        if (close == std::string::npos) break;
        words.push_back(marked.substr(open + 2, close - open - 2));
    }
    return words;
}

std::string starred(const std::string& sentence) {
    size_t a = sentence.find('*');
    size_t b = a == std::string::npos ? a : sentence.find('*', a + 1);
    return b == std::string::npos ? std::string() : sentence.substr(a + 1, b - a - 1);
}

json colourJson(const int rgb[3]) { return json::array({rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 1.0}); }

class Maker {
public:
    Maker(const CourseSource& course, fs::path out, const MakeOptions& options, MakeReport& report)
        : course_(course), out_(std::move(out)), options_(options), report_(report) {}

    void problem(const std::string& line) { report_.problems.push_back(line); }

    // Copies (or moves) the author's file to the asset path, keeping its ending.
    std::string file(const std::string& source, const std::string& asset, const std::vector<std::string>& endings,
                     const std::string& what) {
        if (written_.count(asset)) return asset;
        if (source.empty()) {
            problem(what + ": no file given");
            return asset;
        }
        fs::path from = fs::path(source).is_absolute() ? fs::path(source) : fs::path(course_.baseDir) / source;
        std::string ending = toLower(from.extension().string());
        std::error_code ec;
        if (!fs::is_regular_file(from, ec)) {
            problem(what + ": file " + Log::quoted(source) + " not found");
            return asset;
        }
        if (std::find(endings.begin(), endings.end(), ending) == endings.end()) {
            problem(what + ": file " + Log::quoted(source) + " is not one of " + joined(endings));
            return asset;
        }
        if (!AssetLoaderSafe(asset)) {
            problem(what + ": the name " + Log::quoted(asset) + " cannot be a file name");
            return asset;
        }
        place(from, asset + ending);
        written_.insert(asset);
        return asset;
    }
    std::string picture(const std::string& source, const std::string& asset, const std::string& what) {
        return file(source, asset, kPictureEndings, what);
    }
    // The author's clip, or the text spoken when none is given.
    std::string clip(const std::string& source, const std::string& asset, const std::string& text, const std::string& what) {
        if (!source.empty() || written_.count(asset) || text.empty()) return file(source, asset, kClipEndings, what);
        if (!AssetLoaderSafe(asset)) {
            problem(what + ": the name " + Log::quoted(asset) + " cannot be a file name");
            return asset;
        }
        written_.insert(asset);
        fs::create_directories((out_ / asset).parent_path());
        speech_.push_back({text, (out_ / (asset + ".wav")).string()});
        report_.generated.push_back(asset);
        return asset;
    }
    // An OBJ model with the material files it names and the pictures they name, beside it.
    std::string model(const std::string& source, const std::string& asset, const std::string& what) {
        if (written_.count(asset)) return asset;
        const size_t before = report_.problems.size();
        file(source, asset, {".obj"}, what);
        if (report_.problems.size() != before) return asset;
        // Read from the placed copies: a moved source is no longer where it was.
        const fs::path from = fs::path(source).is_absolute() ? fs::path(source) : fs::path(course_.baseDir) / source;
        const fs::path toDir = (out_ / asset).parent_path();
        for (auto& mtl : references(out_ / (asset + ".obj"), "mtllib")) {
            if (!companion(from.parent_path(), mtl, toDir, what)) continue;
            for (const char* map : {"map_Kd", "map_Ka", "map_Ks", "map_d", "map_bump", "bump"})
                for (auto& tex : references(toDir / mtl, map))
                    companion((from.parent_path() / mtl).parent_path(), tex, (toDir / mtl).parent_path(), what);
        }
        return asset;
    }
    void record(const std::string& asset, const json& j) {
        fs::path to = out_ / (asset + ".json");
        fs::create_directories(to.parent_path());
        std::ofstream out(to, std::ios::binary | std::ios::trunc);
        out << j.dump(1) << "\n";
        if (!out) problem("cannot write the record " + Log::quoted(asset) + "");
        ++report_.records;
    }
    bool speak() {
        if (!speakAll(speech_, options_.speechWorkers)) {
            problem("cannot write the spoken clips");
            return false;
        }
        report_.files += static_cast<int>(speech_.size());
        std::ofstream list(out_ / kGeneratedSpeechList);
        for (auto& a : report_.generated) list << a << "\n";
        return true;
    }

private:
    static bool AssetLoaderSafe(const std::string& asset) {
        return asset.find("..") == std::string::npos && asset.find('\\') == std::string::npos &&
               asset.find('\0') == std::string::npos && asset.find('\n') == std::string::npos;
    }
    static std::string joined(const std::vector<std::string>& v) {
        std::string s;
        for (auto& e : v) s += (s.empty() ? "" : ", ") + e;
        return s;
    }
    void place(const fs::path& source, const std::string& rel) {
        fs::path to = out_ / rel;
        fs::create_directories(to.parent_path());
        std::error_code ec;
        // A file used twice (one clip for two names) is moved once and copied from where it went.
        auto earlier = moved_.find(source);
        const fs::path from = earlier == moved_.end() ? source : earlier->second;
        const bool move = options_.moveFiles && earlier == moved_.end();
        if (move) fs::rename(from, to, ec);
        if (move && !ec) moved_[source] = to;
        if (!move || ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        if (ec) problem("cannot write " + Log::quoted(rel) + "");
        ++report_.files;
    }
    // The files a model or material names after `key` ("mtllib a.mtl", "map_Kd tex.png").
    static std::vector<std::string> references(const fs::path& file, const std::string& key) {
        std::vector<std::string> names;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with(key + " ")) continue;
            std::string name = line.substr(key.size() + 1);
            while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
            if (auto space = name.find_last_of(' '); space != std::string::npos) name = name.substr(space + 1);
            if (!name.empty()) names.push_back(name);
        }
        return names;
    }
    // A file a model names, kept at the same place relative to it; names reaching outside stay out.
    bool companion(const fs::path& fromDir, const std::string& name, const fs::path& toDir, const std::string& what) {
        fs::path rel(name);
        if (rel.is_absolute() || name.find("..") != std::string::npos) {
            problem(what + ": the model names " + Log::quoted(name) + " outside its folder");
            return false;
        }
        std::error_code ec;
        if (!fs::is_regular_file(fromDir / rel, ec)) {
            problem(what + ": the model names " + Log::quoted(name) + ", which is not there");
            return false;
        }
        fs::path to = toDir / rel;
        if (fs::exists(to, ec)) return true;  // a shared material or picture
        fs::create_directories(to.parent_path());
        if (options_.moveFiles) fs::rename(fromDir / rel, to, ec);
        if (!options_.moveFiles || ec) fs::copy_file(fromDir / rel, to, ec);
        if (ec) problem("cannot write \"" + to.filename().string() + "\"");
        ++report_.files;
        return !ec;
    }

    const CourseSource& course_;
    fs::path out_;
    const MakeOptions& options_;
    MakeReport& report_;
    std::set<std::string> written_;
    std::map<fs::path, fs::path> moved_;
    std::vector<SpeechJob> speech_;
};

struct UnitLists {
    json challenge = json::array(), colouring = json::array(), reading = json::array(), cameraCards = json::array(),
         quiz = json::array(), speaking = json::array(), camera = json::array(), models = json::array(),
         words = json::array();
};

// One unit: its record, and its entries in the step's catalogue lists.
void makeUnit(Maker& m, const UnitSource& u, UnitLists& lists) {
    const int s = u.step, n = u.unit;
    const std::string where = std::string(kCourseTable) + " step " + std::to_string(s) + " unit " + std::to_string(n);
    const std::string page = m.picture(u.colouring, colouringPageAsset(s, n), where + " colouring");
    if (!u.colouringColoured.empty()) m.picture(u.colouringColoured, colouringPageAsset(s, n) + "_coloured", where + " colouring_coloured");
    const std::string model = m.model(u.model, colouringModelAsset(s, n), where + " model");
    lists.colouring.push_back(page);
    lists.models.push_back(model);

    json wordPics = json::array(), writtenPics = json::array(), wordClips = json::array();
    for (auto& w : u.words) {
        wordPics.push_back(m.picture(w.picture, wordPictureAsset(w.word), where + " word " + Log::quoted(w.word) + " picture"));
        writtenPics.push_back(m.picture(w.written, writtenWordAsset(w.word), where + " word " + Log::quoted(w.word) + " written"));
        wordClips.push_back(m.clip(w.clip, wordClipAsset(w.word), w.word, where + " word " + Log::quoted(w.word) + " clip"));
        lists.words.push_back(writtenWordAsset(w.word));
    }

    json pagePics = json::array(), readingClips = json::array(), catalogPages = json::array();
    for (size_t d = 0; d < u.pages.size(); ++d) {
        const auto& p = u.pages[d];
        const int number = static_cast<int>(d) + 1;
        const std::string marked = markedText(p.text);
        const std::string label = where + " page " + std::to_string(number);
        auto pic = m.picture(p.picture, readingPageAsset(s, n, number), label);
        auto clip = m.clip(p.clip, readingClipAsset(s, n, number, marked), spokenText("_" + marked), label + " clip");
        pagePics.push_back(pic);
        readingClips.push_back(clip);
        json words = json::array();
        for (auto& w : markedWords(marked))
            words.push_back(json{{"word", ""}, {"audioclip", m.clip("", wordClipAsset(w), w, label + " word " + w)}});
        catalogPages.push_back(json{{"pattern", pic},
                                    {"readingData", readingData(marked)},
                                    {"clipReading", clip},
                                    {"clipReading_add", nullptr},
                                    {"wordData", words}});
    }

    json speakClips = json::array(), speakWords = json::array(), speakPics = json::array(), colourWords = json::array(),
         catalogClips = json::array();
    for (size_t i = 0; i < u.speaking.size(); ++i) {
        const auto& sp = u.speaking[i];
        const int number = static_cast<int>(i) + 1;
        const std::string label = where + " speak " + std::to_string(number);
        const std::string word = sp.word.empty() ? starred(sp.text) : sp.word;
        const std::string marked = markedText(sp.text), plain = catalogueText(sp.text);
        speakClips.push_back(m.clip(sp.clip, speakingClipAsset(s, n, number, marked), spokenText("_" + marked), label));
        catalogClips.push_back(
            m.clip(sp.clip, speakingCatalogueClipAsset(s, n, number, plain), spokenText("_" + plain), label));
        speakWords.push_back(word);
        speakPics.push_back(m.picture(sp.picture, wordPictureAsset(word), label + " picture"));
        colourWords.push_back(sp.colour.empty() ? word : sp.colour);
    }

    m.record(unitLevelAsset(s, n), json{{"tex2DColoringPattern", page},
                                        {"goColoringModel", model},
                                        {"tex2DReadingPatterns", pagePics},
                                        {"audioClipsReadingSentence", readingClips},
                                        {"audioClipsSpeakingSentence", speakClips},
                                        {"listStrWord", speakWords},
                                        {"spritesWord", wordPics},
                                        {"spritesWordWithString", writtenPics},
                                        {"audioClipsWord", wordClips}});
    lists.reading.push_back(json{{"data", catalogPages}});
    lists.quiz.push_back(json{{"texture2DWords", wordPics},
                              {"texture2DWordsAddedString", writtenPics},
                              {"words", json::array()},
                              {"audioClipWords", wordClips}});
    lists.speaking.push_back(json{{"spritesImage", speakPics},
                                  {"strsSpeakingWord", json::array()},
                                  {"strsColorWord", colourWords},
                                  {"audioClipsSentenceRead", catalogClips},
                                  {"strsSpeakingSentence", json::array()}});
    m.file(u.chant, chantAsset(s, n), kClipEndings, where + " chant");
}

// The character's frames: files animAA_F in its folder, grouped by animation, in frame order.
json characterFrames(Maker& m, const CourseSource& course, const StepSource& st, const std::string& where) {
    std::map<int, std::map<int, fs::path>> frames;
    fs::path dir = fs::path(st.character).is_absolute() ? fs::path(st.character) : fs::path(course.baseDir) / st.character;
    std::error_code ec;
    static const std::regex name("anim([0-9]{1,2})_([0-9]{1,3})");
    for (auto& e : fs::directory_iterator(dir, ec)) {
        std::smatch match;
        const std::string stem = e.path().stem().string();
        const std::string ending = toLower(e.path().extension().string());
        if (!std::regex_match(stem, match, name) ||
            std::find(kPictureEndings.begin(), kPictureEndings.end(), ending) == kPictureEndings.end())
            continue;
        frames[std::stoi(match[1].str())][std::stoi(match[2].str())] = e.path();
    }
    if (frames.empty()) m.problem(where + ": no character frames (animAA_F pictures) in " + Log::quoted(st.character) + "");
    json anims = json::array();
    const int last = frames.empty() ? -1 : frames.rbegin()->first;
    for (int a = 0; a <= last; ++a) {
        json list = json::array();
        for (auto& [f, file] : frames[a])
            list.push_back(m.picture(file.string(), characterFrameAsset(st.step, a, f), where + " character"));
        anims.push_back(json{{"sprites", list}});
    }
    return anims;
}

json steps(const std::vector<json>& perStep, const char* field) {
    json out = json::array();
    for (auto& s : perStep) out.push_back(json{{field, s}});
    return json{{"step", out}};
}
json unitSteps(const std::vector<json>& perStep) {
    json out = json::array();
    for (auto& s : perStep) out.push_back(json{{"unit", s}});
    return json{{"step", out}};
}

// One step: its record, character, camera items and the catalogue lists of its units.
void makeStep(Maker& m, const CourseSource& course, const StepSource& st, std::vector<UnitLists>& catalogue) {
    const int s = st.step;
    const std::string where = std::string(kStepsTable) + " step " + std::to_string(s);
    std::vector<const UnitSource*> units(kUnitsPerStep, nullptr);
    for (auto& u : course.units)
        if (u.step == s) units[static_cast<size_t>(u.unit - 1)] = &u;
    for (int n = 1; n <= kUnitsPerStep; ++n)
        if (!units[static_cast<size_t>(n - 1)])
            m.problem(std::string(kCourseTable) + ": no row for step " + std::to_string(s) + " unit " + std::to_string(n));

    const std::string character = characterAsset(s);
    m.record(character, json{{"type", st.characterType}, {"bSpriteAnim", true}, {"unitAnimation", characterFrames(m, course, st, where)}});

    UnitLists lists;
    json cards = json::array(), camCards = json::array(), pictures = json::array(), real = json::array(),
         chars = json::array(), flips = json::array();
    for (int n = 1; n <= kUnitsPerStep; ++n) {
        const UnitSource* u = units[static_cast<size_t>(n - 1)];
        if (!u) continue;
        const std::string uw = std::string(kCourseTable) + " step " + std::to_string(s) + " unit " + std::to_string(n);
        cards.push_back(m.picture(u->card, cardAsset(s, n), uw + " card"));
        camCards.push_back(m.picture(u->cameraCard, cameraCardAsset(s, n), uw + " camera_card"));
        auto pic = m.picture(u->cameraPicture, cameraItemAsset(s, n, "picture"), uw + " camera_picture");
        auto thumb = m.picture(u->cameraThumb, cameraItemAsset(s, n, "thumb"), uw + " camera_thumb");
        auto pose = m.picture(u->cameraCharacter, cameraItemAsset(s, n, "character"), uw + " camera_character");
        pictures.push_back(pic);
        real.push_back(thumb);
        chars.push_back(pose);
        flips.push_back(u->cameraFlip);
        lists.camera.push_back(json{{"sprShowItem", json::array({thumb, pose})}, {"sprPictureItem", pic}, {"bFlipx", u->cameraFlip}});
    }
    m.record(stepLevelAsset(s), json{{"cardImages", cards},
                                     {"cameraUnlockImages", camCards},
                                     {"stepCharacter", character},
                                     {"colorStep", colourJson(st.rgb)}});
    m.record(arCameraAsset(s), json{{"spritesPicture", pictures},
                                    {"spritesSelectRealImage", real},
                                    {"spriteSelectCharacterImage", chars},
                                    {"bFlipX", flips}});
    m.file(st.music, cameraMusicAsset(s), kClipEndings, where + " camera_music");
    for (auto* u : units)
        if (u) makeUnit(m, *u, lists);
    lists.challenge = cards;
    lists.cameraCards = camCards;
    catalogue.push_back(std::move(lists));
}

void makeShell(Maker& m, const CourseSource& course) {
    std::map<std::string, const ShellSource*> given;
    for (auto& s : course.shell) given[s.asset] = &s;
    auto take = [&](const std::string& asset, AssetKind kind) {
        auto it = given.find(asset);
        const std::string where = std::string(kShellTable) + " " + Log::quoted(asset) + "";
        if (it == given.end()) {
            m.problem(std::string(kShellTable) + ": no row for " + Log::quoted(asset) + "");
            return asset;
        }
        const ShellSource& s = *it->second;
        switch (kind) {
            case AssetKind::Clip: return m.clip(s.file, asset, s.text, where);
            case AssetKind::Film: return m.file(s.file, asset, filmEndings(), where);
            default: return m.picture(s.file, asset, where);
        }
    };
    json players = json::array();
    for (const char* a : kInterfaceSoundAssets) players.push_back(json{{"clip", take(a, AssetKind::Clip)}});
    m.record(kSoundManagerAsset, json{{"audioSources", players}});
    json unitButtons = json::array();
    for (int u = 1; u <= kUnitsPerStep; ++u) unitButtons.push_back(take(unitButtonAsset(u), AssetKind::Picture));
    json stepButtons = json::array();
    for (auto& st : course.steps)
        stepButtons.push_back(m.picture(st.button, stepButtonAsset(st.step),
                                        std::string(kStepsTable) + " step " + std::to_string(st.step) + " button"));
    m.record(kStepUIAsset, json{{"listSpriteStep", stepButtons}, {"listSpriteUnit", unitButtons}});
    for (const FixedAsset& a : fixedAssets())
        if (a.kind == AssetKind::Film || (a.kind == AssetKind::Clip && !a.path.starts_with("Chant/") &&
                                          !a.path.starts_with("CameraShooting/")))
            take(a.path, a.kind);
    // The camera screens' spoken guidance is the pack's choice: made when the table has it.
    for (auto& s : course.shell)
        if (isGuideClip(s.asset))
            m.clip(s.file, s.asset, s.text, std::string(kShellTable) + " " + Log::quoted(s.asset));
    for (auto& s : course.shell)
        if (std::find_if(fixedAssets().begin(), fixedAssets().end(), [&](auto& a) { return a.path == s.asset; }) ==
                fixedAssets().end() &&
            !s.asset.starts_with("UI/unit") && !isGuideClip(s.asset) &&
            std::find(std::begin(kInterfaceSoundAssets), std::end(kInterfaceSoundAssets), s.asset) ==
                std::end(kInterfaceSoundAssets))
            m.problem(std::string(kShellTable) + ": " + Log::quoted(s.asset) + " is no asset the app opens");
}

void makeCatalogue(Maker& m, const CourseSource& course, const std::vector<UnitLists>& lists) {
    std::vector<json> challenge, colouring, reading, cameraCards, quiz, speaking, camera, models, words;
    json colours = json::array();
    for (size_t i = 0; i < lists.size(); ++i) {
        auto& l = lists[i];
        challenge.push_back(l.challenge);
        colouring.push_back(l.colouring);
        reading.push_back(l.reading);
        cameraCards.push_back(l.cameraCards);
        quiz.push_back(l.quiz);
        speaking.push_back(l.speaking);
        camera.push_back(l.camera);
        models.push_back(l.models);
        colours.push_back(colourJson(course.steps[i].rgb));
    }
    json wordTextures = json::array();
    for (auto& l : lists) wordTextures.push_back(json{{"sprites", l.words}});
    m.record(kImageDatabaseAsset, json{{"challengeCardList", steps(challenge, "unit_tex2d")},
                                       {"coloringPatternList", steps(colouring, "unit_tex2d")},
                                       {"readingPatternList", unitSteps(reading)},
                                       {"cameraCardList", steps(cameraCards, "unit_tex2d")},
                                       {"wordQuizList", unitSteps(quiz)},
                                       {"speakingList", unitSteps(speaking)},
                                       {"cameraList", unitSteps(camera)},
                                       {"colorsStep", colours},
                                       {"readingWordTexturesStep", wordTextures}});
    m.record(kModelingDatabaseAsset, json{{"coloringModelList", steps(models, "unit_prefabs")}});
}

}  // namespace

MakeReport makePack(const CourseSource& course, const std::string& outDir, const MakeOptions& options) {
    MakeReport report;
    std::error_code ec;
    if (!options.replace && fs::exists(outDir, ec) && !fs::is_empty(outDir, ec)) {
        report.problems.push_back(Log::quoted(outDir) + " already holds files; give a new folder");
        return report;
    }
    fs::path work = outDir;
    work += ".partial";
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);

    std::vector<StepSource> steps = course.steps;
    std::sort(steps.begin(), steps.end(), [](auto& a, auto& b) { return a.step < b.step; });
    for (int s = 1; s <= kSteps; ++s)
        if (static_cast<int>(steps.size()) < s || steps[static_cast<size_t>(s - 1)].step != s)
            report.problems.push_back(std::string(kStepsTable) + ": no row for step " + std::to_string(s));
    if (report.problems.empty()) {
        CourseSource sorted = course;
        sorted.steps = steps;
        Maker m(sorted, work, options, report);
        std::vector<UnitLists> lists;
        for (auto& st : sorted.steps) makeStep(m, sorted, st, lists);
        makeCatalogue(m, sorted, lists);
        makeShell(m, sorted);
        if (report.problems.empty()) m.speak();
    }
    if (!report.problems.empty()) {
        fs::remove_all(work, ec);
        return report;
    }
    fs::remove_all(outDir, ec);
    fs::rename(work, outDir, ec);
    if (ec) report.problems.push_back("cannot make the folder " + Log::quoted(outDir) + "");
    return report;
}

}  // namespace pl
