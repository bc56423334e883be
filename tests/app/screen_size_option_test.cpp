#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "app/commands.h"

// A screen size the course cannot take is refused in one line before it starts.
TEST(ScreenSizeOption, ASizeItCannotTakeIsOneLineAndAFailure) {
    const std::vector<std::vector<std::string>> refused = {
        {"--size", "768"},     {"--size", "768x"},      {"--size", "768x1024x2"}, {"--size", "tablet"},
        {"--size", "100x100"}, {"--size", "768x99999"}, {"--size", "-768x1024"},  {"--size", "768x1024", "--portrait"},
    };
    for (const char* command : {"play", "demo"})
        for (const auto& args : refused) {
            CLI::App app;
            app.failure_message([](const CLI::App*, const CLI::Error& e) { return std::string(e.what()) + "\n"; });
            pagelens::addCommands(app);
            std::vector<std::string> line{command};
            line.insert(line.end(), args.begin(), args.end());
            std::vector<std::string> reversed(line.rbegin(), line.rend());
            pagelens::setCommandResult(-1);
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            int code = 0;
            try {
                app.parse(reversed);
                code = pagelens::commandResult();
            } catch (const CLI::ParseError& e) {
                code = app.exit(e);
            }
            testing::internal::GetCapturedStdout();
            const std::string said = testing::internal::GetCapturedStderr();
            SCOPED_TRACE(std::string(command) + " " + args[1]);
            EXPECT_NE(code, 0);
            EXPECT_EQ(pagelens::commandResult(), -1) << "the course did not start";
            EXPECT_NE(said.find("--"), std::string::npos) << said;
            EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        }
}
