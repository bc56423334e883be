#pragma once
// One pagelens command line run in the test's own process, parsed as the program's main parses it.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "app/commands.h"

namespace pltest {

struct CommandRun {
    int code = 0;
    std::string out;
    std::string err;
};

inline CommandRun runCommandLine(const std::vector<std::string>& args) {
    CLI::App app;
    app.failure_message([](const CLI::App*, const CLI::Error& e) { return std::string(e.what()) + "\n"; });
    pagelens::addCommands(app);
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    pagelens::setCommandResult(-1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CommandRun run;
    try {
        app.parse(reversed);
        run.code = pagelens::commandResult();
    } catch (const CLI::ParseError& e) {
        run.code = app.exit(e);
    }
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

}  // namespace pltest
