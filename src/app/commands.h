#pragma once
// Each subcommand of the pagelens program registers itself here.
#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace pagelens {

void addCommands(CLI::App& app);
// The exit code the chosen subcommand set.
int commandResult();
void setCommandResult(int code);

// A screen's size from "WIDTHxHEIGHT" ("768x1024"), each side from 320 to 4096; false otherwise.
bool parseScreenSize(const std::string& text, int& width, int& height);
// The --size option of a command that shows the course, refusing what parseScreenSize refuses.
CLI::Option* addScreenSizeOption(CLI::App& cmd, std::string& size, const std::string& description);

}  // namespace pagelens
