/*
 * Applies commandList's functions to the app in order; the exit code stays 0 until set.
 */
#include "app/commands.h"

#include <CLI/CLI.hpp>

#include "app/command_list.h"

namespace pagelens {
namespace {
int g_result = 0;
}

int commandResult() { return g_result; }
void setCommandResult(int code) { g_result = code; }

void addCommands(CLI::App& app) {
    for (auto add : commandList()) add(app);
}

}  // namespace pagelens
