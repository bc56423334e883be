/*
 * Registers the subcommands, keeps the exit code the chosen one sets, and parses screen sizes for
 * the --size option.
 */
#include "app/commands.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/command_list.h"

namespace pagelens {
namespace {
int resultCode = 0;
}

int commandResult() { return resultCode; }
void setCommandResult(int code) { resultCode = code; }

void addCommands(CLI::App& app) {
    for (auto add : commandList()) add(app);
}

namespace {
constexpr int kMinScreenSide = 320, kMaxScreenSide = 4096;
}

bool parseScreenSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char end = 0;
    // Five characters at most keep each number within int. The final %c catches leftovers:
    // "768x1024" gives 2 matches, while "768x1024p" gives 3 and is refused.
    if (std::sscanf(text.c_str(), "%5dx%5d%c", &w, &h, &end) != 2) return false;
    if (w < kMinScreenSide || h < kMinScreenSide || w > kMaxScreenSide || h > kMaxScreenSide) return false;
    width = w;
    height = h;
    return true;
}

// The command must already have a --portrait option, since excludes() throws when it cannot find
// that name.
CLI::Option* addScreenSizeOption(CLI::App& cmd, std::string& size, const std::string& description) {
    return cmd.add_option("--size", size, description)
        ->check(
            [](const std::string& text) {
                int w = 0, h = 0;
                // CLI11 takes an empty string from a check as acceptance.
                if (parseScreenSize(text, w, h)) return std::string();
                return "takes WIDTHxHEIGHT, each from " + std::to_string(kMinScreenSide) + " to " +
                       std::to_string(kMaxScreenSide) + ", like 768x1024; not \"" + text + "\"";
            },
            "WIDTHxHEIGHT")
        ->excludes("--portrait");
}

}  // namespace pagelens
