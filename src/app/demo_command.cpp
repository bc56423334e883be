#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/command_list.h"
#include "app/commands.h"

namespace pagelens {

void addDemoCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("demo", "The guided course run, headless");
    cmd->callback([] {
        std::puts("pagelens demo: the engine is being built; nothing to run yet");
        setCommandResult(0);
    });
}

}  // namespace pagelens
