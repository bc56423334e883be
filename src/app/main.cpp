#include <CLI/CLI.hpp>
#include <functional>
#include <opencv2/core/utility.hpp>
#include <string>

#include "app/commands.h"

int main(int argc, char** argv) {
    CLI::App app{"pagelens: recognises printed cards and pages and runs the course around them"};
    app.require_subcommand(1);
    // The OpenCV in use, which may be newer than the one built against.
    app.set_version_flag("--version", [] {
        return std::string("pagelens ") + PAGELENS_VERSION + "\nOpenCV " + cv::getVersionString();
    });
    pagelens::addCommands(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return pagelens::commandResult();
}
