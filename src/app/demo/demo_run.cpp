/*
 * Plays the course from start-up to the saved record as a fixed list of milestones, without a
 * window. run() walks the list in order and stops at the first miss, because each step starts from
 * the scene and progress the one before it left behind. The steps tap named objects, hold pictures
 * before the virtual camera and then run engine frames until a condition holds or its time is up.
 * Times are seconds of the virtual clock, not of the wall. A step that fails puts its reason in
 * `detail`, which run() passes to the report.
 */
#include "app/demo/demo_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <filesystem>

#include "activities/challenge_camera_manager.h"
#include "activities/reading_manager.h"
#include "activities/speaking_manager.h"
#include "activities/word_quiz_manager.h"
#include "app/demo/word_quiz_answers.h"
#include "arscenes/colouring.h"
#include "content/database_unit_level.h"
#include "platform/media/audio_player.h"
#include "arscenes/card_viewer.h"
#include "platform/core/log.h"
#include "platform/render/renderers.h"
#include "platform/render/screen_capture.h"
#include "platform/devices/atomic_file.h"
#include "platform/devices/preferences.h"
#include "shell/client_data.h"
#include "shell/progress_store.h"
#include "shell/intro_manager.h"
#include "shell/mainmenu_manager.h"

namespace fs = std::filesystem;

namespace pagelens {

namespace {
// The waits below turn seconds into frame counts with this step, so they last as long as they say
// only while the clock advances by the same amount each frame.
constexpr double demoFrameSeconds = 1.0 / 60.0;
constexpr unsigned kWordQuizSeed = 20240305;

// The second field of statm is the resident size in pages. The page size is cut to kilobytes
// before multiplying: 51200 pages of 4096 bytes give 51200 * 4 / 1024 = 200 MB. Where the file is
// not there or does not parse, the result is 0.
long residentMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}
}  // namespace

// When the data folder is held by another instance, this returns early with busy_ set and the
// engine, app and devices still null; run() tests busy_ before it touches them. The log is
// redirected only after that point.
DemoRun::DemoRun(const DemoOptions& options) : options_(options) {
    fs::create_directories(options_.outDir);
    // The demo keeps its own progress beside its output, fresh each run, and never the child's.
    const fs::path data = fs::path(options_.outDir) / "demo-data";
    // The old record has to go before CourseApp is built below, as the app gets this same folder
    // for its preferences.
    fs::create_directories(data);
    // A record another instance holds (`play --data` on this folder) is that instance's.
    if (!pl::Preferences::removeUnlessHeld((data / "preferences.json").string())) {
        busy_ = data.string();
        return;
    }
    const fs::path log = fs::path(options_.outDir) / "pagelens.log";
    // Removed before the log is pointed at it, so that the file tells of this run alone.
    fs::remove(log);
    pl::Log::setStderr(false);
    pl::Log::setFile(log.string());

    engine_ = std::make_unique<pl::Engine>(std::make_unique<pl::VirtualClock>());
    // Both sizes must be positive to count. A width of 800 with a height of 0 is ignored, and
    // `portrait` picks the size.
    if (options_.width > 0 && options_.height > 0)
        engine_->screen.resize(options_.width, options_.height);
    else
        engine_->screen.resize(options_.portrait ? 720 : 1280, options_.portrait ? 1280 : 720);
    app_ = std::make_unique<CourseApp>(
        *engine_, CourseOptions{options_.pack, data.string(), options_.debug, options_.recognition});
    devices_ = std::make_unique<pl::HeadlessDevices>(*engine_, (fs::path(options_.outDir) / "photos").string());
}

// The app goes first: its destructor still calls the engine to announce the quit and destroy the
// scene's objects. The engine goes last of the three, and the log returns to stderr only after
// them, so lines written during the teardown still reach the file.
DemoRun::~DemoRun() {
    app_.reset();
    devices_.reset();
    engine_.reset();
    pl::Log::setFile({});
    pl::Log::setStderr(true);
}

// The order matters. The unit has to be unlocked before a tap on it opens the play menu, and the
// activities after that are reached through this menu. The length of the list becomes the report's
// total, so a new entry needs no other change.
std::vector<DemoRun::Milestone> DemoRun::milestones() {
    return {
        {"start-up", [this](std::string& d) { return startUp(d); }},
        {"intro film", [this](std::string& d) { return intro(d); }},
        {"main menu", [this](std::string& d) { return mainMenu(d); }},
        {"unit 1 unlocked by its card", [this](std::string& d) { return unlockUnit(d); }},
        {"page coloured onto the model", [this](std::string& d) { return colourPage(d); }},
        {"pages read aloud", [this](std::string& d) { return readPages(d); }},
        {"sentence spoken and played back", [this](std::string& d) { return speakSentence(d); }},
        {"word quiz played to its end", [this](std::string& d) { return playWordQuiz(d); }},
        {"photo with a character taken", [this](std::string& d) { return takePhoto(d); }},
        {"progress record saved", [this](std::string& d) { return writeRecord(d); }},
    };
}

// Returns 1 for a held data folder, an invalid pack or a missed milestone, and 0 when all were
// reached. An invalid pack is reported as a failed milestone of its own before any step runs.
int DemoRun::run() {
    if (!busy_.empty()) {
        std::printf("demo: %s is in use by another instance of the app; give another --out\n",
                    pl::Log::quoted(busy_).c_str());
        return 1;
    }
    auto steps = milestones();
    report_ = std::make_unique<DemoReport>(options_.outDir, static_cast<int>(steps.size()));
    if (!app_->valid()) {
        report_->milestone("content pack", false, app_->packProblem());
        return 1;
    }
    pl::Log::info("demo: resident " + std::to_string(residentMegabytes()) + " MB before the start-up");
    const auto started = std::chrono::steady_clock::now();
    for (auto& m : steps) {
        std::string detail;
        // Two clocks are read for each step: the virtual one tells how much of the course it
        // covered, the steady one how long the computer took.
        const double courseStart = now();
        const auto wallStart = std::chrono::steady_clock::now();
        const bool ok = m.reach(detail);
        // Some steps end with the result of screen() and give no reason of their own. The report's
        // last write error then stands in, so a full disk is named on the milestone's line.
        if (!ok && detail.empty()) detail = report_->writeError();
        pl::Log::info(
            "demo: " + m.name + " took " + std::to_string(now() - courseStart) + " s of the course in " +
            std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count()) +
            " s, resident " + std::to_string(residentMegabytes()) + " MB");
        report_->milestone(m.name, ok, detail);
        if (!ok) break;
    }
    // Made after a miss as well, from the screens taken up to then.
    report_->contactSheet();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The factor is course time over wall time: 120 s of the course in 30 s prints 4.0x.
    std::printf("demo: %.1f s of the course in %.1f s (%.1fx real time); screens, log and record in %s\n", now(), wall,
                wall > 0 ? now() / wall : 0.0, options_.outDir.c_str());
    if (!report_->allReached()) {
        std::printf("demo: FAILED at \"%s\"\n", report_->firstFailed().c_str());
        return 1;
    }
    return 0;
}

// Script steps.

bool DemoRun::waitFor(const std::function<bool()>& cond, double seconds) {
    // The cast drops the fraction, and the added frame makes up for it: 0.01 s is 0.6 of a frame,
    // which becomes 0 + 1 = 1 frame.
    return engine_->runUntil(cond, static_cast<int>(seconds / demoFrameSeconds) + 1);
}

// Rounds to the nearest frame: 0.2 s runs 12 frames. Unlike waitFor() it has no condition and runs
// them all.
void DemoRun::wait(double seconds) { engine_->runFrames(static_cast<int>(seconds / demoFrameSeconds + 0.5)); }

bool DemoRun::reachScene(const std::string& scene, double seconds) {
    return waitFor([&] { return engine_->sceneName() == scene; }, seconds);
}

// Runs one frame after a tap that landed, so the app can react before the caller looks at the
// result. On a miss no frame runs and `detail` names the object and the scene.
bool DemoRun::tap(const std::string& objectName, std::string& detail) {
    if (app_->events().tap(objectName)) {
        engine_->frame();
        return true;
    }
    detail = "nothing to tap named \"" + objectName + "\" in " + engine_->sceneName();
    return false;
}

// Returns at once: the picture is only scheduled from now for `seconds` of course time, and the
// caller's waits run the frames in which it is seen. A picture that does not load shows nothing
// and is not reported here; the wait for its recognition then fails.
void DemoRun::hold(const std::string& pictureAsset, double seconds, const pl::CardPose& pose) {
    auto picture = app_->loader().loadPicture(pictureAsset);
    if (!picture) return;
    devices_->back->show(*picture, now(), now() + seconds, pose);
}

bool DemoRun::screen(const std::string& name) {
    auto shot = pl::ScreenCapture::captureScreenshotAsPicture(*engine_);
    // The hook runs even when the picture could not be taken or written. Callers that ignore the
    // result treat the screen as an extra; those that return it make the written file part of the
    // milestone.
    const bool written = shot && report_->screen(name, *shot);
    if (options_.onScreen) options_.onScreen(name, *engine_);
    return written;
}

pl::MainmenuManager* DemoRun::readyMenu(double seconds) {
    pl::MainmenuManager* menu = nullptr;
    const bool ready = waitFor(
        [&] {
            // Looked up again at each check, so the wait can begin before the menu exists and does
            // not hold on to an earlier one.
            menu = engine_->findComponent<pl::MainmenuManager>();
            return menu && menu->ready();
        },
        seconds);
    return ready ? menu : nullptr;
}

// The milestones.

bool DemoRun::startUp(std::string& detail) {
    app_->start();
    if (!reachScene("Intro", 20)) {
        detail = "the start-up screens did not open \"Intro\" (now in " + engine_->sceneName() + ")";
        return false;
    }
    // Opening the scene is not enough: the progress store must exist too.
    return pl::ProgressStore::instance != nullptr;
}

bool DemoRun::intro(std::string& detail) {
    wait(1.5);
    screen("intro_film");
    // Skipping works without a film; the milestone is the film.
    const pl::VideoPlayer* film = pl::IntroManager::instance ? pl::IntroManager::instance->videoPlayerIntro : nullptr;
    // A frame number below zero counts as a film that has shown nothing. This is tested before the
    // tap on Skip, which would succeed either way.
    if (!film || film->frame() < 0) {
        detail = "the intro film did not play (see pagelens.log)";
        return false;
    }
    if (!tap("Skip", detail)) return false;
    if (!reachScene("LoadAndMemoryClear", 2)) {
        detail = "skip did not open the loader";
        return false;
    }
    wait(0.5);  // within its one-second wait
    screen("loader");
    if (!reachScene("Mainmenu", 10)) {
        detail = "the loader did not open the main menu";
        return false;
    }
    return true;
}

bool DemoRun::mainMenu(std::string& detail) {
    if (!readyMenu(5)) {
        detail = "the menu did not become ready";
        return false;
    }
    wait(0.5);
    return screen("main_menu");
}

bool DemoRun::unlockUnit(std::string& detail) {
    hold("Cards/Step1/unit01", 8, pl::CardPose{.distance = 1.6f, .tiltX = 15});
    if (!tap("Unit01", detail)) return false;
    wait(0.3);
    if (!tap("PopupOK", detail)) return false;  // the scan prompt
    auto* viewer = engine_->findComponent<pl::CardViewer>();
    if (!viewer) {
        detail = "no card viewer after the scan prompt";
        return false;
    }
    if (!waitFor([&] { return viewer->arObject && viewer->arObject->activeInHierarchy(); }, 4)) {
        detail = "the card was not recognised";
        return false;
    }
    wait(0.6);
    screen("card_recognised");
    auto* menu = engine_->findComponent<pl::MainmenuManager>();
    if (!menu || !waitFor([&] { return menu->popup->activeSelf(); }, 6)) {
        detail = "the scan did not complete";
        return false;
    }
    wait(0.35);  // the stars of the celebration on their way
    screen("unlock_popup");
    if (!tap("PopupOK", detail)) return false;
    wait(0.8);
    screen("unit_unlocked");
    // Parses the stored text again rather than trusting the popup, so the milestone also proves
    // that the unlock reached the preferences. The indices are the first step and its first unit.
    const auto saved = pl::parseClientData(app_->preferences().getString("ClientData"));
    if (!saved || !saved->data.stepDatas[0].unitsUnlock[0]) {
        detail = "the unlock was not saved";
        return false;
    }
    return true;
}

bool DemoRun::colourPage(std::string& detail) {
    if (!tap("Unit01", detail)) return false;  // now unlocked: its play menu
    wait(0.5);
    screen("play_menu");
    if (!tap("ColoringButton", detail)) return false;
    if (!reachScene("Coloring", 12)) {
        detail = "the colouring scene did not open";
        return false;
    }
    wait(0.5);
    // Tipped back as a page lies on a table before the camera: the figure stands up facing it.
    hold("Colouring/S1U01/page_coloured", 6, pl::CardPose{.distance = 1.4f, .tiltX = -25});
    // The page stays up for 6 s and the capture may take 5, so it is still before the camera for
    // the whole of this wait.
    auto* colouring = engine_->findComponent<pl::Colouring>();
    if (!colouring || !waitFor([&] { return colouring->textureCaptured; }, 5)) {
        detail = "the coloured page was not captured";
        return false;
    }
    wait(1.0);
    if (!modelShowsThePage(*colouring, detail)) return false;
    return screen("coloured_model");
}

// The milestone is what the child sees: the unit's model on screen, painted with the page
// just captured. The model's own pixels are those that change when it alone is hidden.
bool DemoRun::modelShowsThePage(pl::Colouring& colouring, std::string& detail) {
    pl::GameObject* model = colouring.spawnedARObject;
    auto* renderer = model ? model->get<pl::MeshRenderer>() : nullptr;
    if (!renderer || !renderer->mesh || renderer->mesh->triangleCount() == 0) {
        detail = "no colouring model was loaded";
        return false;
    }
    // Having a texture is not enough: it must be the very finalTexture of the colouring scene, so
    // a model still wearing another picture fails here.
    if (!model->activeInHierarchy() || !renderer->material.mainTexture ||
        renderer->material.mainTexture != colouring.finalTexture) {
        detail = "the model does not carry the captured page";
        return false;
    }
    // Takes the screen twice, with the renderer on and off. A frame has to run after each switch,
    // or the pixels read would still show the earlier state. The last switch and frame bring the
    // model back for the caller's screenshot.
    const int w = engine_->screen.width, h = engine_->screen.height;
    pl::Picture shown(w, h, pl::PictureFormat::RGB24), hidden(w, h, pl::PictureFormat::RGB24);
    engine_->frame();
    pl::ScreenCapture::readPixels(*engine_, 0, 0, w, h, shown, 0, 0);
    renderer->setEnabled(false);
    engine_->frame();
    pl::ScreenCapture::readPixels(*engine_, 0, 0, w, h, hidden, 0, 0);
    renderer->setEnabled(true);
    engine_->frame();
    // Drawn model pixels take their colour from the page: many of them, and not all one grey.
    int drawn = 0, coloured = 0;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            // A point belongs to the model when its three channel differences add up to at least
            // 0.25. It counts as coloured when its strongest and weakest channels lie more than
            // 0.2 apart: (0.8, 0.3, 0.2) has a spread of 0.6 and counts, an even grey has 0 and
            // does not.
            const pl::Color a = shown.getPixel(x, y), b = hidden.getPixel(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.25f) continue;
            ++drawn;
            if (std::max({a.r, a.g, a.b}) - std::min({a.r, a.g, a.b}) > 0.2f) ++coloured;
        }
    // Every second pixel is sampled both ways. At 1280 x 720 that is 640 * 360 = 230400 points, so
    // the model needs at least 1152 of them, and a tenth of its own points must be coloured.
    const int sampled = (w / 2) * (h / 2);
    if (drawn < sampled / 200 || coloured < drawn / 10) {
        detail = "the model is not on screen in the page's colours (" + std::to_string(drawn) + " model pixels of " +
                 std::to_string(sampled) + ", " + std::to_string(coloured) + " coloured)";
        return false;
    }
    return true;
}

// Each activity starts from here, whichever scene the last one ended in. Home is tapped only
// outside the main menu; after the quiz, which returns there by itself, the wait for the play menu
// is all that is left.
bool DemoRun::backToPlayMenu(std::string& detail) {
    if (engine_->sceneName() != "Mainmenu") {
        if (!tap("HomeButton", detail)) return false;
        if (!reachScene("Mainmenu", 12)) {
            detail = "home did not lead back to the main menu";
            return false;
        }
    }
    auto* menu = readyMenu(5);
    if (!menu || !waitFor([&] { return menu->playMenuView->activeInHierarchy(); }, 5)) {
        detail = "the menu did not come back to unit 1's play menu";
        return false;
    }
    return true;
}

// The helper that fails first has already filled `detail`, so it is replaced only when the scene
// does not open.
bool DemoRun::openActivity(const std::string& button, const std::string& scene, std::string& detail) {
    if (!backToPlayMenu(detail) || !tap(button, detail)) return false;
    if (!reachScene(scene, 12)) {
        detail = "\"" + scene + "\" did not open";
        return false;
    }
    return true;
}

bool DemoRun::readPages(std::string& detail) {
    if (!openActivity("ReadingButton", "Reading", detail)) return false;
    wait(0.5);
    // The child shows page 2 first, then turns back to page 1.
    const pl::CardPose pose{.distance = 1.3f, .tiltX = 8};
    // Whichever page is not there or cannot be read is named.
    auto page = [&](int n) -> pl::PictureRef {
        const std::string asset = "Reading/S1U01/page" + std::to_string(n);
        const bool there = app_->loader().findFile(asset, pl::AssetLoader::pictureEndings(), true).has_value();
        pl::PictureRef picture = there ? app_->loader().loadPicture(asset) : nullptr;
        if (!picture) {
            if (!detail.empty()) detail += "; ";
            detail += "unit 1's reading page " + std::to_string(n) + " " + pl::Log::quoted(asset) +
                      (there ? " cannot be read" : " is not in the pack");
        }
        return picture;
    };
    // page() appends to `detail`, so it must start empty. Both pages are loaded before either is
    // tested; when both fail, the message names both, joined by "; ".
    detail.clear();
    auto p2 = page(2), p1 = page(1);
    if (!p1 || !p2) return false;
    // Both showings are scheduled at once: page 2 from 0 to 3 s, half a second with neither, then
    // page 1 from 3.5 to 7 s.
    devices_->back->show(*p2, now(), now() + 3.0, pose);
    devices_->back->show(*p1, now() + 3.5, now() + 7.0, pose);
    // sentenceIndex counts from 0, so page 2 is index 1. Waiting for 1 first gives the later wait
    // for 0 its meaning: the index must have changed back when page 1 came into view.
    auto read = [&](int index) {
        return waitFor(
            [&] { return pl::ReadingManager::instance && pl::ReadingManager::instance->sentenceIndex == index; }, 4);
    };
    if (!read(1)) {
        detail = "page 2 was not announced";
        return false;
    }
    wait(1.5);
    screen("reading_page2");
    if (!read(0)) {
        detail = "page 1 was not announced after page 2";
        return false;
    }
    wait(2.0);
    screen("reading_page1");
    if (!tap("WordButton", detail)) return false;
    wait(0.5);
    return screen("word_card");
}

bool DemoRun::speakSentence(std::string& detail) {
    // The child's voice: the unit's first sentence, as a recording played into the microphone.
    if (auto* unit = pl::DatabaseUnitLevel::instance; unit && !unit->audioClipsSpeakingSentence.empty())
        devices_->microphone.voice = unit->audioClipsSpeakingSentence[0];
    if (!openActivity("SpeakingButton", "Speaking", detail)) return false;
    auto* speaking = engine_->findComponent<pl::SpeakingManager>();
    auto shown = [&](const char* name) {
        auto* o = engine_->find(name);
        return o && o->activeInHierarchy();
    };
    if (!speaking || !waitFor([&] { return shown("RecordButton"); }, 30)) {
        detail = "the record button never showed";
        return false;
    }
    screen("speaking");
    // The same button starts and stops the recording, with 2.5 s in between. Playback is tested
    // right after the second tap, whose one frame is all the time it gets to begin.
    if (!tap("RecordButton", detail)) return false;
    wait(2.5);
    if (!tap("RecordButton", detail)) return false;
    auto* playback = speaking->recordPlayer;
    if (!playback || !playback->clip || !playback->isPlaying()) {
        detail = "the recording is not played back";
        return false;
    }
    wait(0.5);
    screen("speaking_playback");
    return true;
}

bool DemoRun::playWordQuiz(std::string& detail) {
    if (!openActivity("WordQuizButton", "WordQuiz", detail)) return false;
    auto* quiz = pl::WordQuizManager::instance;
    // Seeded before its first frame: the same shuffle and bubbles, so the same screens, every run.
    if (quiz) quiz->random.seed(kWordQuizSeed);
    if (!quiz || !waitFor([&] { return quiz->spawning(); }, 15)) {
        detail = "no bubbles rose";
        return false;
    }
    bool shotTaken = false;
    // Called after every round of the quiz, but takes no more screens once one has been written.
    auto shot = [&] {
        if (!shotTaken) shotTaken = screen("word_quiz");
    };
    if (!answerWordQuiz(*engine_, app_->events(), *quiz, shot, detail)) return false;
    if (!reachScene("Mainmenu", 20)) {
        detail = "the quiz did not end back in the main menu";
        return false;
    }
    return true;
}

bool DemoRun::takePhoto(std::string& detail) {
    if (!openActivity("ChallengeCameraButton", "ChallengeCamera", detail)) return false;
    auto* camera = pl::ChallengeCameraManager::instance;
    if (!camera || !waitFor([&] { return !camera->loading->activeSelf() && camera->webCamTexture; }, 10)) {
        detail = "the camera did not start";
        return false;
    }
    // The toggle is tapped only while the panel is closed. The wait for it to stop moving comes in
    // both cases, so that the slot is tapped at rest.
    auto openPanel = [&] {
        if (!camera->showItems && !tap("ItemToggle", detail)) return false;
        return waitFor([&] { return !camera->panelMoving(); }, 3);
    };
    // The character of unit 1 is locked until its camera card is shown.
    if (!openPanel()) return false;
    hold("Cards/Step1/camera01", 7);
    if (!tap("ItemSlot1", detail)) return false;
    if (!camera->popup.shown() || !tap("PopupOK", detail)) {
        detail = "no scan prompt for the locked item";
        return false;
    }
    // The same popup serves twice: first as the scan prompt, just confirmed, and now as the sign
    // that the card was recognised.
    if (!waitFor([&] { return camera->popup.shown(); }, 7)) {
        detail = "the camera card was not recognised";
        return false;
    }
    screen("camera_item_unlocked");
    if (!tap("PopupOK", detail)) return false;
    const auto saved = pl::parseClientData(app_->preferences().getString("ClientData"));
    if (!saved || !saved->data.stepDatas[0].unitCameraUnlock[0]) {
        detail = "the camera item's unlock was not saved";
        return false;
    }
    wait(0.5);
    // The second tap on the same slot, now unlocked, puts the character in the picture.
    if (!openPanel() || !tap("ItemSlot1", detail)) return false;
    wait(1.0);
    screen("camera_with_character");
    if (!tap("ShutterButton", detail)) return false;
    wait(0.2);
    const std::string photo = camera->lastPhotoFile();
    wait(0.5);
    screen("photo_saved");
    std::error_code ec;
    // The album's photo is copied beside the other output, replacing one from an earlier run. With
    // `ec` a failed copy comes back as false instead of an exception, and the milestone fails with
    // its message.
    if (photo.empty() || !fs::is_regular_file(photo) ||
        !fs::copy_file(photo, fs::path(options_.outDir) / "photo.png", fs::copy_options::overwrite_existing, ec)) {
        detail = "no photo in the album";
        return false;
    }
    // Filled on success too: the report prints it after the milestone's name.
    detail = "saved as " + fs::path(photo).filename().string();
    return true;
}

bool DemoRun::writeRecord(std::string& detail) {
    // The same entry the two unlock checks parsed. An empty one fails the milestone instead of
    // leaving an empty file.
    const std::string text = app_->preferences().getString("ClientData");
    const std::string file = (fs::path(options_.outDir) / "progress.json").string();
    if (text.empty() || !pl::writeFileAtomically(file, text + "\n")) {
        detail = "could not write " + file;
        return false;
    }
    return true;
}

}  // namespace pagelens
