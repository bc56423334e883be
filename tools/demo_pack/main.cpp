// Writes the demo content pack: three steps of ten units, every picture, clip, model and record
// the course reads. Deterministic: the same pack on every run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <set>
#include <stdexcept>

#include "content/asset_paths.h"
#include "content/asset_text.h"
#include "course.h"
#include "pictures.h"
#include "sounds.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using namespace demo;

namespace {

// Step theme colours, as bytes so their hex form is exact. Stored RGB; drawn BGR.
const int kStepRGB[3][3] = {{245, 140, 30}, {60, 175, 80}, {50, 115, 230}};

Bgr stepBgr(int step) { return Bgr(kStepRGB[step - 1][2], kStepRGB[step - 1][1], kStepRGB[step - 1][0]); }
json stepColour(int step) {
    return json::array({kStepRGB[step - 1][0] / 255.0, kStepRGB[step - 1][1] / 255.0, kStepRGB[step - 1][2] / 255.0, 1.0});
}

std::string twoDigits(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}
std::string unitFolder(int step, int unit) {
    std::string s = "S";
    s += std::to_string(step);
    s += "U";
    return s + twoDigits(unit);
}

class Pack {
public:
    explicit Pack(fs::path root) : root_(std::move(root)) {}

    // Writes a picture once; returns its asset path.
    std::string picture(const std::string& asset, const cv::Mat& img, const char* ending = ".png") {
        if (written_.insert(asset).second) {
            fs::create_directories((root_ / asset).parent_path());
            writePicture((root_ / (asset + ending)).string(), img);
        }
        return asset;
    }
    bool has(const std::string& asset) const { return written_.count(asset) > 0; }
    std::string speech(const std::string& asset) { return speech(asset, spokenText(fs::path(asset).filename().string())); }
    // A clip whose words are not in its name.
    std::string speech(const std::string& asset, const std::string& text) {
        if (written_.insert(asset).second) {
            fs::create_directories((root_ / asset).parent_path());
            jobs_.push_back({text, (root_ / (asset + ".wav")).string()});
        }
        return asset;
    }
    std::string file(const std::string& asset, const std::string& ending) {
        fs::create_directories((root_ / asset).parent_path());
        return (root_ / (asset + ending)).string();
    }
    void record(const std::string& asset, const json& j) {
        std::ofstream out(file(asset, ".json"));
        out << j.dump(1) << "\n";
        if (!out) throw std::runtime_error("cannot write " + asset);
    }
    void speakAll() { demo::speakAll(jobs_, 2); }

private:
    fs::path root_;
    std::set<std::string> written_;
    std::vector<SpeechJob> jobs_;
};

std::string wordPicture(Pack& pack, const std::string& word) {
    return pack.has("Words/Picture/" + word) ? "Words/Picture/" + word
                                              : pack.picture("Words/Picture/" + word, demo::wordPicture(word, false));
}
std::string writtenWordPicture(Pack& pack, const std::string& word) {
    return pack.has("Words/Written/" + word) ? "Words/Written/" + word
                                              : pack.picture("Words/Written/" + word, demo::wordPicture(word, true));
}
std::string wordClip(Pack& pack, const std::string& word) { return pack.speech("Words/Sound/w_" + word); }

// A relief over the page whose UVs lay its surface on the page picture.
void writeColouringModel(Pack& pack, const std::string& asset, const std::string& textureFile, float height) {
    std::ofstream obj(pack.file(asset, ".obj"));
    std::string name = fs::path(asset).filename().string();
    obj << "mtllib " << name << ".mtl\no " << name << "\n";
    const int nx = 16, ny = 12;
    const float w = 1.0f, h = 0.75f;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            float u = static_cast<float>(i) / nx, v = static_cast<float>(j) / ny;
            float z = height * std::sin(u * static_cast<float>(M_PI)) * std::sin(v * static_cast<float>(M_PI));
            obj << "v " << (u - 0.5f) * w << " " << z << " " << (v - 0.5f) * h << "\n";
        }
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) obj << "vt " << static_cast<float>(i) / nx << " " << static_cast<float>(j) / ny << "\n";
    obj << "usemtl page\n";
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            int a = j * (nx + 1) + i + 1, b = a + 1, c = a + nx + 2, d = a + nx + 1;
            obj << "f " << a << "/" << a << " " << d << "/" << d << " " << c << "/" << c << "\n";
            obj << "f " << a << "/" << a << " " << c << "/" << c << " " << b << "/" << b << "\n";
        }
    std::ofstream mtl(pack.file(asset, ".mtl"));
    mtl << "newmtl page\nKd 1 1 1\nmap_Kd " << textureFile << "\n";
}

// A box whose every face shows the texture.
void writeBoxModel(Pack& pack, const std::string& asset, const std::string& textureFile) {
    std::ofstream obj(pack.file(asset, ".obj"));
    std::string name = fs::path(asset).filename().string();
    obj << "mtllib " << name << ".mtl\no " << name << "\n";
    const float s = 0.25f;
    for (int k = 0; k < 8; ++k) obj << "v " << (k & 1 ? s : -s) << " " << (k & 2 ? 2 * s : 0) << " " << (k & 4 ? s : -s) << "\n";
    obj << "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl skin\n";
    const int faces[6][4] = {{1, 2, 4, 3}, {6, 5, 7, 8}, {5, 1, 3, 7}, {2, 6, 8, 4}, {3, 4, 8, 7}, {5, 6, 2, 1}};
    for (auto& f : faces)
        obj << "f " << f[0] << "/1 " << f[1] << "/2 " << f[2] << "/3\nf " << f[0] << "/1 " << f[2] << "/3 " << f[3] << "/4\n";
    std::ofstream mtl(pack.file(asset, ".mtl"));
    mtl << "newmtl skin\nKd 1 1 1\nmap_Kd " << textureFile << "\n";
}

void writeIntro(Pack& pack) {
    cv::VideoWriter video(pack.file("Intro/intro", ".avi"), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 24, {320, 240});
    if (!video.isOpened()) throw std::runtime_error("cannot write the intro film");
    for (int f = 0; f < 72; ++f) {
        cv::Mat img(240, 320, CV_8UC3, Bgr(250, 240, 230));
        for (int s = 1; s <= 3; ++s)
            cv::circle(img, {60 + (s - 1) * 100, 120 + static_cast<int>(30 * std::sin(f * 0.2 + s))}, 20 + f / 4, stepBgr(s),
                       cv::FILLED, cv::LINE_AA);
        cv::putText(img, "pagelens", {80, 215}, cv::FONT_HERSHEY_DUPLEX, 1.2, Bgr(40, 40, 40), 2, cv::LINE_AA);
        video.write(img);
    }
    writeMelody(pack.file("Intro/intro_sound", ".wav"), 7, 3.0f, 160.0f);
}

// What the step character says before speaking and the word quiz begin (step 1, step 2, odd and
// even units of step 3), and when the quiz is over.
void writeIntroductions(Pack& pack) {
    const std::pair<const char*, const char*> clips[] = {
        {"Speaking/ready_step1", "Let's speak! Listen, then say it with me."},
        {"Speaking/ready_step2", "Listen to the sentence and repeat it."},
        {"Speaking/ready_step3_odd", "Listen carefully, then record your voice."},
        {"Speaking/ready_step3_even", "Are you ready? Listen, and then speak."},
        {"WordQuiz/ready_step1", "Let's play! Pop the bubble with the right word."},
        {"WordQuiz/ready_step2", "Find the bubble that matches the picture."},
        {"WordQuiz/ready_step3_odd", "Can you find the word? Tap the right bubble."},
        {"WordQuiz/ready_step3_even", "Listen to the word and pop its bubble."},
        {"WordQuiz/game_end", "Great job! You found every word."},
    };
    for (const auto& [asset, text] : clips) pack.speech(asset, text);
}

json steps(const std::vector<json>& perStep, const char* field) {
    json out = json::array();
    for (auto& s : perStep) out.push_back(json{{field, s}});
    return json{{"step", out}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    try {
        fs::path out(argv[1]);
        fs::path work = out;
        work += ".partial";
        fs::remove_all(work);
        Pack pack(work);
        const auto& th = themes();

        std::vector<json> challenge, colouring, cameraCards, readingSteps, quizSteps, speakingSteps, cameraSteps,
            modelSteps, wordSteps;
        json colours = json::array();
        for (int step = 1; step <= pl::kSteps; ++step) {
            const Bgr tint = stepBgr(step);
            const std::string S = "Step" + std::to_string(step);
            colours.push_back(stepColour(step));

            // Character: frame loops for every animation index the course uses.
            json anims = json::array();
            for (int a = 0; a <= 11; ++a) {
                json frames = json::array();
                for (int f = 0; f < 3; ++f)
                    frames.push_back(pack.picture("Character/" + S + "/anim" + twoDigits(a) + "_" + std::to_string(f),
                                                  characterFrame(step - 1, a, f)));
                anims.push_back(json{{"sprites", frames}});
            }
            std::string characterAsset = "Character/" + S + "/character";
            pack.record(characterAsset, json{{"type", step - 1}, {"bSpriteAnim", true}, {"unitAnimation", anims}});
            writeBoxModel(pack, "Model/" + S + "/ar_object", "../../Character/" + S + "/anim01_0.png");

            // Cards.
            json unitCards = json::array(), camCards = json::array();
            for (int unit = 1; unit <= pl::kUnitsPerStep; ++unit)
                unitCards.push_back(pack.picture("Cards/" + S + "/unit" + twoDigits(unit),
                                                 card(1000 * step + unit, std::to_string(unit) + " " + th[unit - 1].title,
                                                      "unit " + std::to_string(unit),
                                                      th[unit - 1].words[0].text, tint),
                                                 ".jpg"));
            for (int item = 0; item < pl::kCameraItemsPerStep; ++item)
                camCards.push_back(pack.picture("Cards/" + S + "/camera" + twoDigits(item + 1),
                                                card(90000 + 1000 * step + item, std::to_string(item + 1) + " " + th[item].words[(step + 1) % 4].text,
                                                     "photo " + std::to_string(item + 1),
                                                     th[item].words[(step + 1) % 4].text, tint * 0.5 + Bgr(90, 90, 90)),
                                                ".jpg"));
            pack.record(pl::stepLevelAsset(step), json{{"cardImages", unitCards},
                                                        {"cameraUnlockImages", camCards},
                                                        {"stepCharacter", characterAsset},
                                                        {"colorStep", stepColour(step)}});
            challenge.push_back(unitCards);
            cameraCards.push_back(camCards);

            // Camera items of the step.
            json pictures = json::array(), real = json::array(), chars = json::array(), flips = json::array();
            json cameraUnits = json::array();
            for (int item = 0; item < pl::kCameraItemsPerStep; ++item) {
                const std::string word = th[item].words[(step + 1) % 4].text;
                std::string base = "CameraItem/" + S + "/item" + twoDigits(item + 1);
                auto pic = pack.picture(base + "_picture", overlay(word));
                cv::Mat thumb;
                cv::resize(demo::wordPicture(word, false), thumb, {96, 96}, 0, 0, cv::INTER_AREA);
                auto realThumb = pack.picture(base + "_thumb", thumb);
                cv::Mat pose;
                cv::resize(characterFrame(step - 1, 2 + item % 8, 0), pose, {96, 96}, 0, 0, cv::INTER_AREA);
                auto charThumb = pack.picture(base + "_character", pose);
                bool flip = item % 3 == 2;
                pictures.push_back(pic);
                real.push_back(realThumb);
                chars.push_back(charThumb);
                flips.push_back(flip);
                cameraUnits.push_back(json{{"sprShowItem", json::array({realThumb, charThumb})},
                                           {"sprPictureItem", pic},
                                           {"bFlipx", flip}});
            }
            pack.record(pl::arCameraAsset(step), json{{"spritesPicture", pictures},
                                                       {"spritesSelectRealImage", real},
                                                       {"spriteSelectCharacterImage", chars},
                                                       {"bFlipX", flips}});
            cameraSteps.push_back(cameraUnits);
            writeMelody(pack.file(pl::cameraMusicAsset(step), ".wav"), 900 + step, 6.0f, 132.0f);

            // Units.
            json colouringCards = json::array(), readingUnits = json::array(), quizUnits = json::array(),
                 speakingUnits = json::array(), models = json::array(), stepWords = json::array();
            for (int unit = 1; unit <= pl::kUnitsPerStep; ++unit) {
                const Theme& theme = th[unit - 1];
                const std::string U = unitFolder(step, unit);
                const Bgr border(60 + 17 * unit, 200 - 12 * unit, 90 + 40 * step);
                cv::Mat page = colouringPage(77 * step + unit, theme.words[3].text, border, false);
                cv::Mat coloured = colouringPage(77 * step + unit, theme.words[3].text, border, true);
                auto pagePath = pack.picture("Colouring/" + U + "/page", page);
                pack.picture("Colouring/" + U + "/page_coloured", coloured);
                pack.picture("Model/" + U + "/coloring_texture", coloured);
                std::string model = "Model/" + U + "/coloring";
                writeColouringModel(pack, model, "coloring_texture.png", 0.08f + 0.01f * unit);
                colouringCards.push_back(pagePath);
                models.push_back(model);

                json wordPics = json::array(), writtenPics = json::array(), wordClips = json::array();
                for (auto& w : theme.words) {
                    wordPics.push_back(wordPicture(pack, w.text));
                    writtenPics.push_back(writtenWordPicture(pack, w.text));
                    wordClips.push_back(wordClip(pack, w.text));
                    stepWords.push_back(writtenWordPicture(pack, w.text));
                }

                json pagePics = json::array(), readingClips = json::array(), catalogPages = json::array();
                auto pages = readingPages(step, unit);
                for (size_t d = 0; d < pages.size(); ++d) {
                    auto& p = pages[d];
                    std::string shown = pl::replaceAll(p.readingData, "[n]", "\n");
                    auto pic = pack.picture("Reading/" + U + "/page" + std::to_string(d + 1),
                                            readingPage(31337 * step + 101 * unit + d, shown, p.words), ".jpg");
                    auto clip = pack.speech("Reading/" + U + "/" + p.clipName);
                    pagePics.push_back(pic);
                    readingClips.push_back(clip);
                    json words = json::array();
                    for (auto& w : p.words) words.push_back(json{{"word", ""}, {"audioclip", wordClip(pack, w)}});
                    catalogPages.push_back(json{{"pattern", pic},
                                                {"readingData", p.readingData},
                                                {"clipReading", clip},
                                                {"clipReading_add", nullptr},
                                                {"wordData", words}});
                }

                json speakClips = json::array(), speakWords = json::array(), speakPics = json::array(),
                     colourWords = json::array(), catalogClips = json::array();
                for (auto& it : speakingItems(step, unit)) {
                    speakClips.push_back(pack.speech("Speaking/" + U + "/" + it.unitClipName));
                    catalogClips.push_back(pack.speech("Speaking/" + U + "/Catalogue/" + it.catalogueClipName));
                    speakWords.push_back(it.word);
                    speakPics.push_back(wordPicture(pack, it.word));
                    colourWords.push_back(it.colourPart);
                }

                pack.record(pl::unitLevelAsset(step, unit), json{{"tex2DColoringPattern", pagePath},
                                                                  {"goColoringModel", model},
                                                                  {"tex2DReadingPatterns", pagePics},
                                                                  {"audioClipsReadingSentence", readingClips},
                                                                  {"audioClipsSpeakingSentence", speakClips},
                                                                  {"listStrWord", speakWords},
                                                                  {"spritesWord", wordPics},
                                                                  {"spritesWordWithString", writtenPics},
                                                                  {"audioClipsWord", wordClips}});
                readingUnits.push_back(json{{"data", catalogPages}});
                quizUnits.push_back(json{{"texture2DWords", wordPics},
                                         {"texture2DWordsAddedString", writtenPics},
                                         {"words", json::array()},
                                         {"audioClipWords", wordClips}});
                speakingUnits.push_back(json{{"spritesImage", speakPics},
                                             {"strsSpeakingWord", json::array()},
                                             {"strsColorWord", colourWords},
                                             {"audioClipsSentenceRead", catalogClips},
                                             {"strsSpeakingSentence", json::array()}});
                writeMelody(pack.file(pl::chantAsset(step, unit), ".wav"), 100 * step + unit, 4.0f, 120.0f + 4 * unit);
            }
            colouring.push_back(colouringCards);
            readingSteps.push_back(readingUnits);
            quizSteps.push_back(quizUnits);
            speakingSteps.push_back(speakingUnits);
            modelSteps.push_back(models);
            wordSteps.push_back(stepWords);
        }

        auto unitLists = [](const std::vector<json>& perStep) {
            json out = json::array();
            for (auto& s : perStep) out.push_back(json{{"unit", s}});
            return json{{"step", out}};
        };
        json wordTextures = json::array();
        for (auto& w : wordSteps) wordTextures.push_back(json{{"sprites", w}});
        pack.record(pl::kImageDatabaseAsset, json{{"challengeCardList", steps(challenge, "unit_tex2d")},
                                                  {"coloringPatternList", steps(colouring, "unit_tex2d")},
                                                  {"readingPatternList", unitLists(readingSteps)},
                                                  {"cameraCardList", steps(cameraCards, "unit_tex2d")},
                                                  {"wordQuizList", unitLists(quizSteps)},
                                                  {"speakingList", unitLists(speakingSteps)},
                                                  {"cameraList", unitLists(cameraSteps)},
                                                  {"colorsStep", colours},
                                                  {"readingWordTexturesStep", wordTextures}});
        pack.record(pl::kModelingDatabaseAsset, json{{"coloringModelList", steps(modelSteps, "unit_prefabs")}});

        json stepButtons = json::array(), unitButtons = json::array();
        for (int s = 1; s <= pl::kSteps; ++s)
            stepButtons.push_back(pack.picture("UI/step" + std::to_string(s), button("STEP " + std::to_string(s), stepBgr(s))));
        for (int u = 1; u <= pl::kUnitsPerStep; ++u)
            unitButtons.push_back(pack.picture("UI/unit" + twoDigits(u), button("UNIT " + std::to_string(u), Bgr(120, 90, 60))));
        pack.record(pl::kStepUIAsset, json{{"listSpriteStep", stepButtons}, {"listSpriteUnit", unitButtons}});

        const std::pair<const char*, Effect> effects[] = {{"Sound/button_click", Effect::Click},
                                                          {"Sound/button_record", Effect::Record},
                                                          {"Sound/effect_correct", Effect::Correct},
                                                          {"Sound/effect_wrong", Effect::Wrong}};
        json players = json::array();
        for (auto& [asset, e] : effects) {
            writeEffect(pack.file(asset, ".wav"), e);
            players.push_back(json{{"clip", asset}});
        }
        pack.record(pl::kSoundManagerAsset, json{{"audioSources", players}});
        writeIntro(pack);
        writeIntroductions(pack);

        pack.speakAll();
        fs::remove_all(out);
        fs::rename(work, out);
        std::printf("demo pack written (%s)\n", speechAvailable() ? "speech by espeak-ng" : "speech as tones");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demo pack: %s\n", e.what());
        return 1;
    }
}
