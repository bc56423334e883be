/*
 * Writes a short film with OpenCV, plays it with a VideoPlayer and checks the frame shown, its
 * colour and the end notice. The engine runs at 60 frames a second and the film at 30, so two
 * engine frames show one film frame and the ten-frame film lasts 20. The film frame's grey level
 * tells which one is shown.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/video_player.h"
#include "support/paths.h"

namespace {

using namespace pl;

// Ten frames at 30 fps: a third of a second; frame i is filled with grey 20 i.
std::string writeFilm(const std::string& name) {
    const std::string file = pltest::tempDir(name) + "/film.avi";
    cv::VideoWriter w(file, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30, cv::Size(64, 48));
    // An ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(w.isOpened());
    // The writer is destroyed when the function returns, which finishes the file before a player
    // opens it.
    for (int i = 0; i < 10; ++i) w.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(20 * i)));
    return file;
}

TEST(VideoPlayer, PlaysAtTheFilmsRateAndReportsTheEndOnce) {
    Engine engine;
    GameObject* o = engine.createObject("intro video");
    auto* v = o->add<VideoPlayer>();
    v->url = writeFilm("video_end");
    int ends = 0;
    std::int64_t endFrame = 0;
    v->loopPointReached.addListener([&](VideoPlayer& p) {
        EXPECT_EQ(&p, v);
        ++ends;
        endFrame = engine.frameCount();
    });
    v->play();
    // Read right after play, so the end is expected exactly 20 frames later.
    const auto start = engine.frameCount();
    ASSERT_TRUE(v->isPlaying());
    ASSERT_TRUE(v->targetPicture);
    EXPECT_EQ(v->targetPicture->width(), 64);
    EXPECT_DOUBLE_EQ(v->frameRate(), 30);
    engine.runFrames(10);  // 1/6 s: frame 5
    EXPECT_EQ(v->frame(), 5);
    // Film frame 5 is grey 20 x 5 = 100; the margin of 4 allows for JPEG loss.
    EXPECT_NEAR(v->targetPicture->getPixel(3, 3).r * 255, 100, 4);
    // 19 frames are 0.317 s, still inside the film; the 20th reaches 1/3 s and must report the
    // end.
    engine.runFrames(9);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(v->isPlaying());
    engine.runFrames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endFrame, start + 20);
    EXPECT_FALSE(v->isPlaying());
    // The end must not be reported again while the player stands idle.
    engine.runFrames(60);
    EXPECT_EQ(ends, 1);

    // Played again, from the start.
    v->play();
    EXPECT_EQ(v->frame(), 0);
    engine.runFrames(20);
    EXPECT_EQ(ends, 2);
}

TEST(VideoPlayer, DeactivationStopsAndABadFileIsLogged) {
    Engine engine;
    GameObject* o = engine.createObject("intro video");
    auto* v = o->add<VideoPlayer>();
    v->url = writeFilm("video_stop");
    int ends = 0;
    v->loopPointReached.addListener([&](VideoPlayer&) { ++ends; });
    v->play();
    // The film still has 16 engine frames to run when it is stopped.
    engine.runFrames(4);
    v->stop();
    o->setActive(false);
    // Well past the point where the film would have ended, so a player still counting would raise
    // ends.
    engine.runFrames(60);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(v->isPlaying());

    LogCapture log;
    auto* bad = engine.createObject("broken")->add<VideoPlayer>();
    bad->url = pltest::tempDir("video_bad") + "/missing.avi";
    // Opening fails inside play, which logs it and leaves the player stopped.
    bad->play();
    EXPECT_FALSE(bad->isPlaying());
    EXPECT_TRUE(log.contains("video could not be opened"));
}

}  // namespace
