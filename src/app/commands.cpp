#include "app/commands.h"

#include <CLI/CLI.hpp>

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

}  // namespace pagelens
