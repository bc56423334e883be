// Writes the demo content pack: three steps of ten units, every picture, clip, model and record
// the course reads. Deterministic: the same pack on every run. The pictures and sounds are drawn
// into a staging folder the way an author keeps them; the course made of them is turned into the
// pack by the same code as `pagelens pack new`.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <set>
#include <stdexcept>

#include "content/asset_paths.h"
#include "content/asset_text.h"
#include "content/guide_lines.h"
#include "content/pack_layout.h"
#include "content/pack_maker.h"
#include "content/speech.h"
#include "course.h"
#include "figure.h"
#include "pictures.h"
#include "sounds.h"

namespace fs = std::filesystem;
using namespace demo;

namespace {

// Step theme colours, as bytes so their hex form is exact. Stored RGB; drawn BGR.
const int kStepRGB[3][3] = {{245, 140, 30}, {60, 175, 80}, {50, 115, 230}};

// Steps count from 1 and the table from 0. The channels are read backwards because OpenCV draws
// blue first: step 1, stored as {245, 140, 30}, comes out as Bgr(30, 140, 245).
Bgr stepBgr(int step) { return Bgr(kStepRGB[step - 1][2], kStepRGB[step - 1][1], kStepRGB[step - 1][0]); }

// The author's folder: every file drawn once, by name.
class Staging {
public:
    explicit Staging(fs::path root) : root_(std::move(root)) {}

    // Writes the image only the first time its path comes up; a later call with the same name gets
    // the same path back and its image is dropped. Units of different steps rely on this to share
    // their word pictures.
    std::string picture(const std::string& name, const cv::Mat& img, const char* ending = ".png") {
        const std::string file = path(name, ending);
        if (drawn_.insert(file).second) writePicture(file, img);
        return file;
    }
    bool has(const std::string& name, const char* ending = ".png") const {
        return drawn_.count(path(name, ending)) > 0;
    }
    // Makes the parent folder before handing out the path, so callers can open the file for
    // writing at once. The ending is joined as plain text, so a dot inside the name is kept.
    std::string path(const std::string& name, const std::string& ending) const {
        fs::path p = root_ / (name + ending);
        fs::create_directories(p.parent_path());
        return p.string();
    }

private:
    fs::path root_;
    std::set<std::string> drawn_;
};

// The figure of the page's drawing, wearing the coloured page until the child's colours are
// scanned onto it.
std::string colouringModel(Staging& st, const std::string& name, const cv::Mat& texture, const std::string& word) {
    // Both files must share a folder, because the OBJ names its material file without one.
    const std::string objFile = st.path(name, ".obj"), materialFile = st.path(name, ".mtl");
    const std::string base = fs::path(name).filename().string();
    st.picture(name + "_texture", texture);
    // The same size as the texture, so each mask pixel is the page pixel from which the figure
    // takes its texture coordinates.
    cv::Mat drawing(texture.size(), CV_8UC3, cv::Scalar(255, 255, 255)), mask;
    drawIcon(drawing, kColouringDrawing, word, false);
    cv::cvtColor(drawing, mask, cv::COLOR_BGR2GRAY);
    // White paper (255) and the kSnow parts (250) both lie above 245 and drop out of the mask;
    // light parts ringed by ink come back when writeFigureObj fills the largest outline.
    cv::threshold(mask, mask, 245, 255, cv::THRESH_BINARY_INV);
    if (writeFigureObj(objFile, materialFile, mask) == 0)
        throw std::runtime_error("no figure for the drawing of " + word);
    // The temporary stream is flushed and closed at the end of the statement. The material is
    // called page because the OBJ selects it by that name.
    std::ofstream(materialFile) << "newmtl page\nKd 1 1 1\nmap_Kd " << base << "_texture.png\n";
    return objFile;
}

std::string introFilm(Staging& st) {
    const std::string file = st.path("intro", ".avi");
    // The frame size must equal what introFrame draws, 320 by 240; 72 frames at 24 a second make
    // three seconds.
    cv::VideoWriter video(file, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 24, {320, 240});
    if (!video.isOpened()) throw std::runtime_error("cannot write the intro film");
    const std::vector<Bgr> colours{stepBgr(1), stepBgr(2), stepBgr(3)};
    for (int f = 0; f < 72; ++f) video.write(introFrame(f, colours));
    return file;
}

std::string twoDigits(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// The step row: colour, character frames for every animation index the course uses, photo music.
pl::StepSource stepRow(Staging& st, int step) {
    pl::StepSource s;
    s.step = step;
    for (int c = 0; c < 3; ++c) s.rgb[c] = kStepRGB[step - 1][c];
    const std::string folder = "Character/Step" + std::to_string(step);
    // Twelve animations of three frames, 36 pictures a step; the file name carries the animation
    // in two digits and the frame in one.
    for (int a = 0; a <= 11; ++a)
        for (int f = 0; f < 3; ++f)
            st.picture(folder + "/anim" + twoDigits(a) + "_" + std::to_string(f), characterFrame(step - 1, a, f));
    s.character = fs::path(st.path(folder + "/anim00_0", ".png")).parent_path().string();
    s.characterType = step - 1;
    s.music = st.path("Music/step" + std::to_string(step), ".wav");
    writeMelody(s.music, 900 + step, 6.0f, 132.0f);
    s.button = st.picture("Buttons/step" + std::to_string(step), button("STEP " + std::to_string(step), stepBgr(step)));
    return s;
}

// The unit row's card and camera item (camera item N of a step sits on the row of unit N).
void cardsAndCameraItem(Staging& st, pl::UnitSource& u) {
    const auto& th = themes();
    const int step = u.step, unit = u.unit;
    const std::string S = "Step" + std::to_string(step);
    const Bgr tint = stepBgr(step);
    const std::string title = std::to_string(unit) + " " + th[unit - 1].title;
    u.card = st.picture(
        "Cards/" + S + "/unit" + twoDigits(unit),
        card(1000 * step + unit, title, "unit " + std::to_string(unit), th[unit - 1].words[0].text, tint), ".jpg");
    const int item = unit - 1;
    // Each step photographs a different word of the theme: step 1 takes words[2], step 2 words[3],
    // and step 3 wraps round to words[0].
    const std::string word = th[item].words[(step + 1) % 4].text;
    // The offset of 90000 keeps camera seeds clear of the unit cards' seeds: step 2, unit 3 uses
    // 92002 here and 2003 above.
    u.cameraCard = st.picture("Cards/" + S + "/camera" + twoDigits(unit),
                              card(90000 + 1000 * step + item, std::to_string(unit) + " " + word,
                                   "photo " + std::to_string(unit), word, tint * 0.5 + Bgr(90, 90, 90)),
                              ".jpg");
    const std::string base = "CameraItem/" + S + "/item" + twoDigits(unit);
    u.cameraPicture = st.picture(base + "_picture", overlay(word));
    cv::Mat thumb, pose;
    cv::resize(demo::wordPicture(word, false), thumb, {96, 96}, 0, 0, cv::INTER_AREA);
    u.cameraThumb = st.picture(base + "_thumb", thumb);
    // Picks among animations 2 to 9, the arm poses of characterFrame; item 8 starts again at 2.
    cv::resize(characterFrame(step - 1, 2 + item % 8, 0), pose, {96, 96}, 0, 0, cv::INTER_AREA);
    u.cameraCharacter = st.picture(base + "_character", pose);
    // True for items 2, 5 and 8, that is units 3, 6 and 9.
    u.cameraFlip = item % 3 == 2;
}

// Reading sentences as an author writes them: a "word" in quotes is a word button.
std::string authored(const std::string& marked) { return pl::sentenceOf(marked); }

pl::UnitSource unitRow(Staging& st, int step, int unit) {
    const Theme& theme = themes()[unit - 1];
    pl::UnitSource u;
    u.step = step;
    u.unit = unit;
    // Needs u.step and u.unit already set, as it finds the colours, the theme and the file names
    // from them.
    cardsAndCameraItem(st, u);

    const std::string U = pl::unitFolder(step, unit);
    // With ten units and three steps each channel stays within 0 to 255: unit 10 of step 3 gives
    // (230, 80, 210).
    const Bgr border(60 + 17 * unit, 200 - 12 * unit, 90 + 40 * step);
    const cv::Mat coloured = colouringPage(77 * step + unit, theme.words[3].text, border, true);
    u.colouring =
        st.picture("Colouring/" + U + "/page", colouringPage(77 * step + unit, theme.words[3].text, border, false));
    u.colouringColoured = st.picture("Colouring/" + U + "/page_coloured", coloured);
    u.model = colouringModel(st, "Model/" + U + "/coloring", coloured, theme.words[3].text);
    u.chant = st.path("Chant/" + U, ".wav");
    writeMelody(u.chant, 100 * step + unit, 4.0f, 120.0f + 4 * unit);

    for (auto& w : theme.words)
        u.words.push_back({w.text, st.picture("Words/Picture/" + w.text, demo::wordPicture(w.text, false)),
                           st.picture("Words/Written/" + w.text, demo::wordPicture(w.text, true)), ""});
    auto pages = readingPages(step, unit);
    for (size_t d = 0; d < pages.size(); ++d) {
        auto& p = pages[d];
        const std::string shown = pl::replaceAll(p.readingData, "[n]", "\n");
        // The seed keeps pages apart: d stays below 101, and ten units add at most 1010, far less
        // than the 31337 between steps. Step 2, unit 3, first page gives 62977.
        u.pages.push_back({st.picture("Reading/" + U + "/page" + std::to_string(d + 1),
                                      readingPage(31337 * step + 101 * unit + d, shown, p.words), ".jpg"),
                           authored(pl::nameText(p.clipName)), ""});
    }
    // Words already staged by the loop above or by another step are not written again; picture()
    // only returns their path.
    for (auto& it : speakingItems(step, unit))
        u.speaking.push_back({authored(pl::nameText(it.unitClipName)), it.word, it.colourPart,
                              st.picture("Words/Picture/" + it.word, demo::wordPicture(it.word, false)), ""});
    return u;
}

// The fixed assets: intro film and sound, interface sounds, introductions, unit buttons.
std::vector<pl::ShellSource> shellRows(Staging& st) {
    std::vector<pl::ShellSource> rows;
    const std::string sound = st.path("intro_sound", ".wav");
    writeMelody(sound, 7, 3.0f, 160.0f);
    rows.push_back({pl::kIntroFilmAsset, introFilm(st), ""});
    rows.push_back({pl::kIntroSoundAsset, sound, ""});
    // Paired by position with pl::kInterfaceSoundAssets, so the two orders must be changed
    // together.
    const Effect effects[] = {Effect::Click, Effect::Record, Effect::Correct, Effect::Wrong};
    for (size_t i = 0; i < std::size(effects); ++i) {
        const std::string file = st.path(pl::kInterfaceSoundAssets[i], ".wav");
        writeEffect(file, effects[i]);
        rows.push_back({pl::kInterfaceSoundAssets[i], file, ""});
    }
    for (int u = 1; u <= pl::kUnitsPerStep; ++u)
        rows.push_back(
            {pl::unitButtonAsset(u),
             st.picture("Buttons/unit" + twoDigits(u), button("UNIT " + std::to_string(u), Bgr(120, 90, 60))), ""});
    const char* speaking[] = {"Let's speak! Listen, then say it with me.", "Listen to the sentence and repeat it.",
                              "Listen carefully, then record your voice.", "Are you ready? Listen, and then speak."};
    const char* quiz[] = {"Let's play! Pop the bubble with the right word.",
                          "Find the bubble that matches the picture.", "Can you find the word? Tap the right bubble.",
                          "Listen to the word and pop its bubble."};
    // These rows leave the file empty and give the words instead; the count of 4 must match the
    // lists above.
    for (size_t i = 0; i < 4; ++i) rows.push_back({pl::kSpeakingReadyAssets[i], "", speaking[i]});
    for (size_t i = 0; i < 4; ++i) rows.push_back({pl::kQuizReadyAssets[i], "", quiz[i]});
    rows.push_back({pl::kQuizGameEndAsset, "", "Great job! You found every word."});
    for (const auto& [asset, words] : pl::guideClips()) rows.push_back({asset, "", words});
    return rows;
}

}  // namespace

// Returns 2 for a wrong argument count, 1 for reported problems or an exception, and 0 for a
// finished pack.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    try {
        const fs::path out(argv[1]);
        // Appends to the name itself, so "pack" gets a sibling folder "pack.source".
        fs::path staging = out;
        staging += ".source";
        // Clears what a run that ended in an exception left behind, since the removal further down
        // is then not reached.
        fs::remove_all(staging);
        Staging st(staging);
        pl::CourseSource course;
        course.baseDir = staging.string();
        for (int step = 1; step <= pl::kSteps; ++step) {
            course.steps.push_back(stepRow(st, step));
            for (int unit = 1; unit <= pl::kUnitsPerStep; ++unit) course.units.push_back(unitRow(st, step, unit));
        }
        course.shell = shellRows(st);

        pl::MakeOptions options;
        options.replace = true;
        // Staged files may be moved rather than copied because the staging folder is deleted right
        // after.
        options.moveFiles = true;
        const pl::MakeReport report = pl::makePack(course, out.string(), options);
        fs::remove_all(staging);
        // Prints the whole list before failing, so one run shows every problem makePack returned.
        for (auto& line : report.problems) std::fprintf(stderr, "demo pack: %s\n", line.c_str());
        if (!report.problems.empty()) return 1;
        std::printf("demo pack written (%s)\n", pl::speechAvailable() ? "speech by espeak-ng" : "speech as tones");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demo pack: %s\n", e.what());
        return 1;
    }
}
