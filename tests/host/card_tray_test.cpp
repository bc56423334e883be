#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <fstream>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "host/card_tray.h"
#include "host/card_tray_view.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/hostile_files.h"
#include "support/paths.h"

namespace {

using namespace pl;

// Pictures of distinct flat colours (BGR), so every held or drawn picture can be told apart.
std::vector<TrayItem> writeItems(const std::string& dir, int count) {
    std::vector<TrayItem> items;
    for (int i = 0; i < count; ++i) {
        const std::string file = dir + "/item" + std::to_string(i) + ".png";
        cv::imwrite(file, cv::Mat(120, 160, CV_8UC3, cv::Scalar(10 * i, 200, 250 - 10 * i)));
        items.push_back({"item " + std::to_string(i), file});
    }
    return items;
}

cv::Point centre(const cv::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

struct TrayFixture : ::testing::Test {
    std::shared_ptr<VirtualCamera> camera = std::make_shared<VirtualCamera>();
    CardTray tray{camera, writeItems(pltest::tempDir("card_tray"), 20)};
    void SetUp() override { tray.setScreen(1280, 720); }
};

TEST_F(TrayFixture, AClickPicksTheThumbnailUnderItAndTheArrowsAndWheelTurnPages) {
    const int perPage = tray.visibleCount();
    ASSERT_EQ(perPage, (1280 - 2 * CardTray::kArrowWidth) / CardTray::kSlotWidth);
    ASSERT_EQ(perPage, tray.pageSize());
    struct Case {
        const char* what;
        cv::Point at;
        int item;
    };
    const cv::Rect slot0 = tray.slotRect(0), slot3 = tray.slotRect(3);
    const Case cases[] = {
        {"first thumbnail", centre(slot0), 0},
        {"fourth thumbnail", centre(slot3), 3},
        {"thumbnail's corner", {slot3.x, slot3.y}, 3},
        {"gap between thumbnails", {slot0.x + slot0.width + 2, slot0.y + 10}, -1},
        {"caption row", {slot0.x + 5, tray.stripRect().y + 5}, -1},
        {"previous arrow", centre(tray.previousButton()), -1},
        {"above the strip", {slot0.x + 5, tray.stripRect().y - 1}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(tray.itemAt(c.at.x, c.at.y), c.item) << c.what;

    // The strip takes every press on it, the app keeps the ones above it.
    EXPECT_FALSE(tray.click(640, 100, 0));
    EXPECT_TRUE(tray.click(centre(tray.previousButton()).x, centre(tray.previousButton()).y, 0));
    EXPECT_EQ(tray.firstVisible(), 0);
    EXPECT_EQ(tray.held(), -1);

    // Next pages by a screenful, but never past the last full page.
    const cv::Point next = centre(tray.nextButton());
    tray.click(next.x, next.y, 0);
    EXPECT_EQ(tray.firstVisible(), 20 - perPage);
    EXPECT_EQ(tray.itemAt(centre(slot0).x, centre(slot0).y), 20 - perPage);
    tray.click(next.x, next.y, 0);
    EXPECT_EQ(tray.firstVisible(), 20 - perPage);

    // One wheel step over the strip turns a page; hidden, the strip is not there at all.
    EXPECT_TRUE(tray.wheel(centre(slot3).x, centre(slot3).y, 1, 0));
    EXPECT_EQ(tray.firstVisible(), 0);
    EXPECT_TRUE(tray.wheel(centre(slot3).x, centre(slot3).y, -1, 0));
    EXPECT_EQ(tray.firstVisible(), 20 - perPage);
    EXPECT_TRUE(tray.scrollTo("item 3"));
    EXPECT_EQ(tray.firstVisible(), 3);
    EXPECT_FALSE(tray.scrollTo("card"));
    tray.setVisible(false);
    EXPECT_EQ(tray.itemAt(centre(slot0).x, centre(slot0).y), -1);
    EXPECT_FALSE(tray.click(centre(slot0).x, centre(slot0).y, 0));
}

TEST(CardTray, LiesBelowALandscapeScreenAndBesideAPortraitOneNeverOverIt) {
    auto camera = std::make_shared<VirtualCamera>();
    CardTray tray(camera, writeItems(pltest::tempDir("card_tray_sides"), 30));
    struct Case {
        int w, h;
        bool beside;
        cv::Size window;
    };
    const Case cases[] = {{1280, 720, false, {1280, 720 + CardTray::kStripHeight}},
                          {720, 1280, true, {720 + CardTray::kSideWidth, 1280}},
                          {1080, 1920, true, {1080 + CardTray::kSideWidth, 1920}}};
    for (const Case& c : cases) {
        tray.setVisible(true);
        tray.setScreen(c.w, c.h);
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_EQ(tray.beside(), c.beside) << at;
        EXPECT_EQ(tray.windowSize(), c.window) << at;
        const cv::Rect screen{0, 0, c.w, c.h}, window{{0, 0}, c.window};
        EXPECT_EQ((tray.stripRect() & screen).area(), 0) << at;
        for (const cv::Rect& r : {tray.captionRect(), tray.previousButton(), tray.nextButton()}) {
            EXPECT_EQ((r & tray.stripRect()), r) << at;
            EXPECT_EQ((r & tray.nextButton()).area() + (r & tray.previousButton()).area(),
                      r == tray.nextButton() || r == tray.previousButton() ? r.area() : 0)
                << at;
        }
        // Every slot of a page lies in the strip, clear of the caption and arrows, and is hit.
        ASSERT_GT(tray.visibleCount(), c.beside ? 2 : 8) << at;
        for (int k = 0; k < tray.visibleCount(); ++k) {
            const cv::Rect slot = tray.slotRect(k);
            EXPECT_EQ(slot & tray.stripRect(), slot) << at << " slot " << k;
            EXPECT_EQ((slot & tray.captionRect()).area(), 0) << at << " slot " << k;
            EXPECT_EQ((slot & tray.nextButton()).area(), 0) << at << " slot " << k;
            EXPECT_EQ(tray.itemAt(centre(slot).x, centre(slot).y), k) << at << " slot " << k;
        }
        // Paging keeps the columns: the first thumbnail of a page starts a row.
        tray.scrollBy(tray.pageSize());
        EXPECT_EQ(tray.firstVisible() % (c.beside ? CardTray::kSideColumns : tray.pageSize()), 0) << at;
        tray.scrollBy(-100);
        tray.setVisible(false);
        EXPECT_EQ(tray.windowSize(), cv::Size(c.w, c.h)) << at;
    }
}

TEST_F(TrayFixture, HoldingShowsThePictureToTheCameraUnderThePoseOfKeysAndWheel) {
    const cv::Point slot2 = centre(tray.slotRect(2));
    ASSERT_TRUE(tray.click(slot2.x, slot2.y, 1.0));
    EXPECT_EQ(tray.held(), 2);
    ASSERT_EQ(camera->shots.size(), 1u);
    EXPECT_EQ(camera->shots[0].from, 1.0);

    // The camera films the held picture: its colour fills the middle of the frame.
    cv::Mat frame;
    camera->render(2.0, {320, 240}, frame);
    const cv::Vec4b mid = frame.at<cv::Vec4b>(120, 160);
    EXPECT_EQ(mid[0], 250 - 20);  // red of item 2 (written as BGR)
    EXPECT_EQ(mid[2], 20);

    tray.key(CardTray::Key::TiltUp, 2.0);
    tray.key(CardTray::Key::TiltUp, 2.0);
    tray.key(CardTray::Key::TiltRight, 2.0);
    EXPECT_TRUE(tray.wheel(640, 200, 3, 2.5));  // three steps nearer
    EXPECT_FLOAT_EQ(tray.pose().tiltX, -10);
    EXPECT_FLOAT_EQ(tray.pose().tiltY, 5);
    EXPECT_NEAR(tray.pose().distance, 1.5f * 0.9f * 0.9f * 0.9f, 1e-5f);
    ASSERT_EQ(camera->shots.size(), 1u);  // one shot, re-posed, not a pile of them
    EXPECT_FLOAT_EQ(camera->shots[0].start.tiltX, -10);
    EXPECT_FLOAT_EQ(camera->shots[0].end.distance, tray.pose().distance);
    EXPECT_EQ(camera->shots[0].from, 2.5);

    // Tilts and distance stop at their limits.
    for (int i = 0; i < 40; ++i) tray.key(CardTray::Key::TiltDown, 3.0);
    EXPECT_FLOAT_EQ(tray.pose().tiltX, CardTray::kMaxTilt);
    tray.wheel(640, 200, -100, 3.0);
    EXPECT_FLOAT_EQ(tray.pose().distance, CardTray::kMaxDistance);

    // Another thumbnail swaps the picture, held straight again; hiding the tray keeps it held.
    const cv::Point slot5 = centre(tray.slotRect(5));
    tray.click(slot5.x, slot5.y, 4.0);
    EXPECT_EQ(tray.held(), 5);
    ASSERT_EQ(camera->shots.size(), 1u);
    EXPECT_FLOAT_EQ(camera->shots[0].start.tiltX, 0);
    EXPECT_FLOAT_EQ(camera->shots[0].start.distance, CardPose{}.distance);
    EXPECT_TRUE(tray.key(CardTray::Key::Toggle, 4.0));
    EXPECT_FALSE(tray.visible());
    EXPECT_EQ(tray.held(), 5);
}

TEST_F(TrayFixture, ANewListKeepsWhatIsHeldWhereverItIsNowAndPutsDownWhatIsGone) {
    auto items = tray.items();
    ASSERT_TRUE(tray.hold(5, 1.0));
    // More arrived in front of it: the same picture, now the seventh.
    items.insert(items.begin(), {TrayItem{"new a", items[0].file}, TrayItem{"new b", items[1].file}});
    tray.setItems(items);
    EXPECT_EQ(tray.held(), 7);
    EXPECT_EQ(camera->shots.size(), 1u) << "still shown to the camera";
    items.erase(items.begin() + 7);
    tray.setItems(items);
    EXPECT_EQ(tray.held(), -1);
    EXPECT_TRUE(camera->shots.empty());
}

TEST_F(TrayFixture, NothingIsHeldAfterAPutDownAndTheCameraSeesOnlyTheBackground) {
    const cv::Point slot1 = centre(tray.slotRect(1));
    struct Case {
        const char* how;
        std::function<void()> putDown;
    };
    const Case cases[] = {
        {"second click", [&] { tray.click(slot1.x, slot1.y, 2.0); }},
        {"Space", [&] { EXPECT_TRUE(tray.key(CardTray::Key::PutDown, 2.0)); }},
    };
    for (const Case& c : cases) {
        tray.click(slot1.x, slot1.y, 1.0);
        ASSERT_EQ(tray.held(), 1) << c.how;
        c.putDown();
        EXPECT_EQ(tray.held(), -1) << c.how;
        EXPECT_TRUE(camera->shots.empty()) << c.how;
        cv::Mat frame;
        camera->render(3.0, {64, 48}, frame);
        EXPECT_EQ(frame.at<cv::Vec4b>(24, 32), cv::Vec4b(96, 104, 112, 255)) << c.how;
    }
    // With nothing held, Space and the wheel above the strip are the app's.
    EXPECT_FALSE(tray.key(CardTray::Key::PutDown, 3.0));
    EXPECT_FALSE(tray.wheel(640, 200, 1, 3.0));
}

TEST(CardTray, AnUnreadablePictureIsALogLineAndNothingIsHeld) {
    auto camera = std::make_shared<VirtualCamera>();
    CardTray tray(camera, {{"gone", pltest::tempDir("card_tray_gone") + "/missing.png"}});
    LogCapture log;
    EXPECT_FALSE(tray.hold(0, 1.0));
    EXPECT_FALSE(tray.hold(7, 1.0));
    EXPECT_EQ(tray.held(), -1);
    EXPECT_TRUE(camera->shots.empty());
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.contains("tray: picture not readable"));
}

SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event keyDown(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

Uint32 pixelAt(SDL_Surface* s, int x, int y) {
    return *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
}

TEST(CardTrayView, TakesThePressesAndKeysOfTheTrayAndDrawsOverTheFrame) {
    Engine engine;
    engine.screen.resize(640, 360);
    auto camera = std::make_shared<VirtualCamera>();
    auto items = writeItems(pltest::tempDir("card_tray_view"), 12);
    for (int i = 0; i < 12; ++i)
        items[i].caption = "Step " + std::to_string(1 + i / 10) + " Unit " + std::to_string(1 + i % 10) + " card";
    CardTray tray(camera, items);
    CardTrayView view(engine, tray);
    const cv::Point slot0 = centre(tray.slotRect(0));
    // Why the virtual camera films is said until a picture is held.
    view.setNotice("no webcam 3 on this machine: using the virtual camera");
    EXPECT_EQ(view.captionText().rfind("no webcam 3 on this machine", 0), 0u);

    // A press on a thumbnail holds it, and its release is the tray's too; presses above are the app's.
    EXPECT_TRUE(view.handle(mouse(SDL_MOUSEBUTTONDOWN, slot0.x, slot0.y)));
    EXPECT_TRUE(view.handle(mouse(SDL_MOUSEBUTTONUP, 320, 100)));
    EXPECT_EQ(tray.held(), 0);
    EXPECT_FALSE(view.handle(mouse(SDL_MOUSEBUTTONDOWN, 320, 100)));
    EXPECT_FALSE(view.handle(mouse(SDL_MOUSEBUTTONUP, slot0.x, slot0.y)));

    EXPECT_TRUE(view.handle(keyDown(SDLK_LEFT)));
    EXPECT_FLOAT_EQ(tray.pose().tiltY, -CardTray::kTiltStep);
    EXPECT_FALSE(view.handle(keyDown(SDLK_a)));
    EXPECT_NE(view.captionText().find("Holding Step 1 Unit 1 card"), std::string::npos);

    // Drawn: the strip below the frame shows the thumbnails and leaves the frame alone.
    const cv::Size size = view.windowSize();
    ASSERT_EQ(size.height, 360 + CardTray::kStripHeight);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(target);
    const Uint32 white = SDL_MapRGB(target->format, 255, 255, 255);
    SDL_FillRect(target, nullptr, white);
    view.draw(target);
    Uint8 r, g, b;
    SDL_GetRGB(pixelAt(target, 2, size.height - 1), target->format, &r, &g, &b);
    EXPECT_LT(r, 100);
    EXPECT_EQ(pixelAt(target, 2, 359), white);
    SDL_GetRGB(pixelAt(target, slot0.x, slot0.y), target->format, &r, &g, &b);
    EXPECT_EQ(r, 250);  // item 0
    EXPECT_EQ(b, 0);
    EXPECT_EQ(pixelAt(target, 320, 100), white);

    // A typed unit number jumps to the first picture whose caption names it.
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::strcpy(typed.text.text, "7");
    EXPECT_TRUE(view.handle(typed));
    EXPECT_EQ(tray.firstVisible(), 6);
    std::strcpy(typed.text.text, "x");
    EXPECT_FALSE(view.handle(typed));

    EXPECT_TRUE(view.handle(keyDown(SDLK_TAB)));
    EXPECT_EQ(view.windowSize().height, 360);
    SDL_FillRect(target, nullptr, white);
    view.draw(target);
    EXPECT_EQ(pixelAt(target, 2, size.height - 1), white);
    EXPECT_TRUE(view.handle(keyDown(SDLK_SPACE)));
    EXPECT_EQ(tray.held(), -1);
    EXPECT_FALSE(view.handle(keyDown(SDLK_SPACE)));
    SDL_FreeSurface(target);
}

// A caption longer than its box loses its last hints, whole clauses at a time, and keeps what
// is held; nothing of it runs to the box's edge. Below a narrow landscape screen (one line) and
// beside a portrait one (wrapped).
TEST(CardTrayView, ALongCaptionIsShortenedNeverCutOff) {
    for (const auto& [w, h] : {std::pair{640, 360}, std::pair{360, 640}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Engine engine;
        engine.screen.resize(w, h);
        auto items = writeItems(pltest::tempDir("card_tray_caption"), 3);
        for (auto& item : items) item.caption = "Step 1 Unit 10 colouring page, coloured in";
        CardTray tray(std::make_shared<VirtualCamera>(), items);
        CardTrayView view(engine, tray);
        const cv::Point slot0 = centre(tray.slotRect(0));
        ASSERT_TRUE(view.handle(mouse(SDL_MOUSEBUTTONDOWN, slot0.x, slot0.y)));
        const cv::Size size = view.windowSize();
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(target);
        view.draw(target);
        const std::string full = view.captionText(), drawn = view.drawnCaption();
        EXPECT_LT(drawn.size(), full.size());
        EXPECT_EQ(full.rfind(drawn, 0), 0u) << drawn;
        EXPECT_EQ(drawn.rfind("Holding Step 1 Unit 10 colouring page, coloured in", 0), 0u) << drawn;
        // Whole clauses: what follows the drawn part is a separator.
        const std::string rest = full.substr(drawn.size());
        EXPECT_TRUE(rest.rfind(", ", 0) == 0 || rest.rfind("  \xC2\xB7  ", 0) == 0) << rest;
        // The letters as drawn fit the box: the strip's edge cuts none off.
        const cv::Rect box = tray.captionRect();
        const cv::Size ink = view.drawnCaptionSize();
        EXPECT_GT(ink.width, 0);
        EXPECT_LE(ink.width, box.width - 16);
        if (tray.beside()) {
            EXPECT_LE(ink.height, box.height);
        }
        SDL_FreeSurface(target);
    }
}

}  // namespace

namespace {

// The tray reads its pictures as every picture is read: a header claiming 100000 x 100000 is a
// line, not an abort at start.
TEST(CardTray, APictureClaimingAHugeSizeIsALineAndNothingIsHeld) {
    const std::string dir = pltest::tempDir("card_tray_huge");
    std::ofstream(dir + "/huge.png", std::ios::binary) << pltest::pngClaiming(100000, 100000);
    auto camera = std::make_shared<VirtualCamera>();
    CardTray tray(camera, {{"huge", dir + "/huge.png"}});
    LogCapture log;
    EXPECT_FALSE(tray.hold(0, 1.0));
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.contains("too large"));
}

}  // namespace
