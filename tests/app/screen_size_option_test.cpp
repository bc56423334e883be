/*
 * Runs the command line with each refused size under both commands and checks that it fails with a
 * one-line message naming an option, before the course has started.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "app/commands.h"
#include "support/command_line.h"

// A screen size the course cannot take is refused in one line before it starts.
TEST(ScreenSizeOption, ASizeItCannotTakeIsOneLineAndAFailure) {
    const std::vector<std::vector<std::string>> refused = {
        {"--size", "768"},     {"--size", "768x"},      {"--size", "768x1024x2"}, {"--size", "tablet"},
        {"--size", "100x100"}, {"--size", "768x99999"}, {"--size", "-768x1024"},  {"--size", "768x1024", "--portrait"},
    };
    for (const char* command : {"play", "demo"})
        for (const auto& args : refused) {
            std::vector<std::string> line{command};
            line.insert(line.end(), args.begin(), args.end());
            const pltest::CommandRun done = pltest::runCommandLine(line);
            const int code = done.code;
            const std::string& said = done.err;
            SCOPED_TRACE(std::string(command) + " " + args[1]);
            EXPECT_NE(code, 0);
            EXPECT_EQ(pagelens::commandResult(), -1) << "the course did not start";
            EXPECT_NE(said.find("--"), std::string::npos) << said;
            // find gives the first newline, so it can be the last character only when there is no
            // second line. Empty text would pass here too, as npos equals 0 - 1, but the check
            // above already needs a "--".
            EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        }
}
