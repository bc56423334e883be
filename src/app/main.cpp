#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <functional>
#include <opencv2/core/utility.hpp>
#include <string>

#include "app/commands.h"

int main(int argc, char** argv) {
    CLI::App app{"pagelens: recognises printed cards and pages and runs the course around them"};
    app.require_subcommand(1);
    // Bad input is one clear line, not a line and a pointer to the help.
    app.failure_message([](const CLI::App*, const CLI::Error& e) { return std::string(e.what()) + "\n"; });
    // The OpenCV in use, which may be newer than the one built against.
    app.set_version_flag(
        "--version", [] { return std::string("pagelens ") + PAGELENS_VERSION + "\nOpenCV " + cv::getVersionString(); });
    pagelens::addCommands(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const std::exception& e) {
        // Nothing a library throws (an OpenCV error on a hostile input) ends in an abort: one
        // line, first line of its message only, and a failure code.
        std::string what = e.what();
        what = what.substr(0, what.find('\n'));
        std::fprintf(stderr, "pagelens: stopped: %s\n", what.c_str());
        return 70;
    }
    return pagelens::commandResult();
}
