#pragma once
// Each subcommand of the pagelens program registers itself here.
namespace CLI {
class App;
}

namespace pagelens {

void addCommands(CLI::App& app);
// The exit code the chosen subcommand set.
int commandResult();
void setCommandResult(int code);

}  // namespace pagelens
