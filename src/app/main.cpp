#include <CLI/CLI.hpp>

#include "app/commands.h"

int main(int argc, char** argv) {
    CLI::App app{"pagelens: recognises printed cards and pages and runs the course around them"};
    app.require_subcommand(1);
    pagelens::addCommands(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return pagelens::commandResult();
}
