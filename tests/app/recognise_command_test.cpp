/*
 * Runs the recognise command inside the test process, through the same addCommands the program's
 * command tests use, and checks its exit code and printed text.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "app/commands.h"
#include "support/paths.h"

namespace {

// Runs one pagelens command line; the exit code and what it printed.
int run(std::vector<std::string> args, std::string& out) {
    CLI::App app;
    pagelens::addCommands(app);
    // CLI11 takes a vector of arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // The result is kept outside the app and would carry over from the run before; -1 shows that
    // no command set it.
    pagelens::setCommandResult(-1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = 0;
    try {
        app.parse(reversed);
        code = pagelens::commandResult();
    } catch (const CLI::ParseError& e) {
        // Prints the parse error and gives its exit code, so it must come before the captures end.
        code = app.exit(e);
    }
    out = testing::internal::GetCapturedStdout();
    out += testing::internal::GetCapturedStderr();
    return code;
}

TEST(RecogniseCommand, FindsTheGraffitiWallAndRefusesUnreadableInput) {
    const std::string graf = pltest::sharedDir() + "/datasets/oxford-affine/graf/";
    // Without the shared datasets there is nothing to recognise, so the test is skipped, not
    // failed.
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
