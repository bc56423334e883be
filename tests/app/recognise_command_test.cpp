/*
 * Drives the recognise command through run and judges it by its exit code and by searching the
 * printed text for JSON fragments. One test reads reference pictures from the shared folder and is
 * skipped without them; the other draws its own film into a temporary folder and runs the command
 * on it three ways, comparing how many frames report each source.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "app/commands.h"
#include <filesystem>
#include <opencv2/imgcodecs.hpp>

#include "support/command_line.h"
#include "support/paths.h"
#include "support/synthetic_pictures.h"

namespace {

// Runs one pagelens command line; the exit code and what it printed.
int run(std::vector<std::string> args, std::string& out) {
    const pltest::CommandRun done = pltest::runCommandLine(args);
    // Errors are joined on so that a refusal's message can be searched for in the same string;
    // each run replaces the previous text.
    out = done.out + done.err;
    return done.code;
}

TEST(RecogniseCommand, FindsTheGraffitiWallAndRefusesUnreadableInput) {
    const std::string graf = pltest::sharedDir() + "/datasets/oxford-affine/graf/";
    if (pltest::sharedDir().empty()) GTEST_SKIP() << "reference datasets not beside the repository";
    std::string out;
    ASSERT_EQ(run({"recognise", "--pattern", graf + "img1.png", graf + "img2.png"}, out), 0) << out;
    EXPECT_NE(out.find("\"found\":true"), std::string::npos) << out;
    EXPECT_NE(out.find("\"corners\""), std::string::npos);

    EXPECT_EQ(run({"recognise", "--pattern", graf + "img1.png", graf + "missing.png"}, out), 2);
    EXPECT_EQ(run({"recognise", "--pattern", graf + "nothing.png", graf + "img2.png"}, out), 2);
    EXPECT_NE(out.find("no such pattern picture"), std::string::npos) << out;
}

}  // namespace

namespace {

// A film of a card drifting across a busy table, written as numbered pictures: with --video the
// first frame is a detection and the ones after are followed; without, every frame is its own
// search; per-frame lines carry no source.
TEST(RecogniseCommand, AFilmIsDetectedOnceThenFollowed) {
    const std::string dir = pltest::tempDir("recognise-film");
    const cv::Mat card = rectest::texturedPicture(400, 300, 21), table = rectest::texturedPicture(640, 480, 77);
    cv::imwrite(dir + "/card.png", card);
    std::filesystem::create_directories(dir + "/film");
    for (int k = 0; k < 6; ++k) {
        cv::Mat h = rectest::perspectiveView(card.size(), {640, 480}, 0.8, 0, 0, k);
        // The x offset term grows by 4 a frame, from 0 at k = 0 to 20 at k = 5, which moves the
        // card to the right.
        h.at<double>(0, 2) += 4 * k;
        cv::Mat frame = table.clone();
        // A white card warped by the same matrix marks where the card lands; pixels at 128 or
        // below keep the table.
        cv::Mat mask = rectest::warped(cv::Mat(card.size(), CV_8UC1, cv::Scalar(255)), h, frame.size());
        rectest::warped(card, h, frame.size()).copyTo(frame, mask > 128);
        cv::imwrite(dir + "/film/f" + std::to_string(k) + ".png", frame);
    }
    auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    std::string out;
    ASSERT_EQ(run({"recognise", "--pattern", dir + "/card.png", "--refine", "--video", dir + "/film"}, out), 0) << out;
    // The two counts add up to the six frames: 1 detected, 5 followed.
    EXPECT_EQ(count(out, "\"source\":\"detected\""), 1u) << out;
    EXPECT_EQ(count(out, "\"source\":\"tracked\""), 5u) << out;
    ASSERT_EQ(run({"recognise", "--pattern", dir + "/card.png", "--refine", dir + "/film"}, out), 0) << out;
    EXPECT_EQ(count(out, "\"source\":\"detected\""), 6u) << out;
    ASSERT_EQ(run({"recognise", "--pattern", dir + "/card.png", "--recognition", "per-frame", dir + "/film"}, out), 0);
    EXPECT_EQ(count(out, "\"found\":true"), 6u) << out;
    // The six finds above show that lines were printed, so a count of 0 here means the field is
    // absent.
    EXPECT_EQ(count(out, "\"source\""), 0u) << out;
}

}  // namespace
