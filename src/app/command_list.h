#pragma once
// The subcommands, one registration function each (defined in their own files).
#include <vector>

namespace CLI {
class App;
}

namespace pagelens {

using AddCommand = void (*)(CLI::App&);

void addDemoCommand(CLI::App& app);
void addPackCommand(CLI::App& app);
void addPlayCommand(CLI::App& app);
void addPrintCommand(CLI::App& app);
void addRecogniseCommand(CLI::App& app);

inline std::vector<AddCommand> commandList() {
    return {
        addDemoCommand, addPackCommand, addPlayCommand, addPrintCommand, addRecogniseCommand,
    };
}

}  // namespace pagelens
