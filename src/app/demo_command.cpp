/*
 * Registers the `demo` subcommand and its options and, when CLI11 calls back after parsing, runs
 * the demo and passes on its result as the command's. Option values land in shared objects that
 * the callback holds too, and it turns the textual ones into option fields before the run is
 * built.
 */
#include <CLI/CLI.hpp>
#include <memory>

#include "app/command_list.h"
#include "app/commands.h"
#include "app/demo/demo_run.h"
#include "arscenes/recognition_choice.h"

namespace pagelens {

void addDemoCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("demo", "The guided course run, headless, on the virtual camera");
    // Shared, because CLI11 writes through references to these objects while parsing, after this
    // function has returned; the callback's captures keep them alive.
    auto options = std::make_shared<DemoOptions>();
    cmd->add_option("--pack", options->pack,
                    "Content pack folder (default: $XDG_DATA_HOME/pagelens/pack, else the demo pack)");
    cmd->add_option("--out", options->outDir, "Folder for the screens, contact sheet, log, progress record and photo")
        ->capture_default_str();
    cmd->add_flag("--portrait", options->portrait, "a 720 x 1280 screen instead of 1280 x 720");
    auto size = std::make_shared<std::string>();
    addScreenSizeOption(*cmd, *size, "the screen as WIDTHxHEIGHT instead, e.g. 768x1024 for a tablet held upright");
    cmd->add_flag("--debug", options->debug, "show the camera tuning panel and read-outs in the colouring scene");
    auto recognition = std::make_shared<std::string>("tracked");
    cmd->add_option("--recognition", *recognition,
                    "tracked (follow a found card between searches) or per-frame (a plain search of every frame)")
        ->check(CLI::IsMember({"tracked", "per-frame"}))
        ->capture_default_str();
    cmd->callback([options, recognition, size] {
        pl::parseRecognitionMode(*recognition, options->recognition);
        // An empty size leaves width and height as the options hold them.
        if (!size->empty()) parseScreenSize(*size, options->width, options->height);
        DemoRun demo(*options);
        setCommandResult(demo.run());
    });
}

}  // namespace pagelens
