/*
 * Adds the "print" subcommand, which writes a pack's printable sheets to a folder as one PDF and,
 * on request, a PNG of each sheet. runPrint checks pack, folder and selection before it loads any
 * picture, then collects, filters, lays out and writes. Exit code 2 means that the input could not
 * be used, 1 that nothing was left to print or a file could not be written.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <opencv2/imgcodecs.hpp>

#include "app/command_list.h"
#include "app/commands.h"
#include "app/print/pdf_writer.h"
#include "app/print/print_sheets.h"
#include "content/asset_paths.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"

namespace pagelens {

namespace {

// Empty units or kinds mean no restriction; an empty pack leaves the choice to findPack.
struct PrintOptions {
    std::string outDir;
    std::string pack;
    bool png = false;
    std::string units, kinds;
};

// The pictures go in at their own size, so a high quality costs little and keeps every feature.
constexpr int kPdfJpegQuality = 90;

int runPrint(const PrintOptions& o) {
    const pl::PackChoice choice = pl::findPack(o.pack);
    const std::string& pack = choice.dir;
    pl::Log::info(pl::packLogLine(choice));
    if (pack.empty() || !std::filesystem::is_directory(pack)) {
        std::fprintf(stderr, "print: no content pack at \"%s\"\n", pack.c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.outDir, ec);
    // The folder itself is tested instead of the error code, so one that already exists is as good
    // as a new one.
    if (!std::filesystem::is_directory(o.outDir)) {
        std::fprintf(stderr, "print: cannot make the folder \"%s\"\n", o.outDir.c_str());
        return 2;
    }
    PrintSelection selection;
    std::string error;
    if (!parsePrintSelection(o.units, o.kinds, selection, error)) {
        std::fprintf(stderr, "print: %s\n", error.c_str());
        return 2;
    }
    pl::AssetLoader loader(pack);
    std::vector<Printable> items = collectPrintables(loader);
    // Must come before the layout: the sheets hold pointers into this vector, and erasing later
    // would shift the items under them.
    std::erase_if(items, [&](const Printable& p) { return !selection.takes(p); });
    const auto sheets = layOutSheets(items);
    if (sheets.empty()) {
        std::fprintf(stderr, "print: nothing to print from %s with this choice\n", pl::Log::quoted(pack).c_str());
        return 1;
    }
    // The PNG files come first, so a failure further on leaves those already written in the
    // folder.
    if (o.png)
        for (const Sheet& s : sheets) {
            const std::string file = (std::filesystem::path(o.outDir) / (s.name + ".png")).string();
            if (!cv::imwrite(file, renderSheet(s))) {
                std::fprintf(stderr, "print: cannot write %s\n", pl::Log::quoted(file).c_str());
                return 1;
            }
        }
    const std::string pdf = (std::filesystem::path(o.outDir) / "pagelens-print.pdf").string();
    if (!writeSheetsPdf(pdf, sheets, kPdfJpegQuality)) {
        std::fprintf(stderr, "print: cannot write %s\n", pl::Log::quoted(pdf).c_str());
        return 1;
    }
    // The size is only for the message; passing the error code keeps file_size from throwing after
    // the work is done.
    std::printf("print: %zu A4 sheets in %s (%.1f MB)%s\n", sheets.size(), pl::Log::quoted(pdf).c_str(),
                static_cast<double>(std::filesystem::file_size(pdf, ec)) / 1e6,
                o.png ? ", a PNG at 300 dpi each beside it" : "");
    return 0;
}

}  // namespace

void addPrintCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("print", "The pack's cards, reading and colouring pages as printable A4 sheets");
    // Shared with the callback, because CLI11 fills the fields during parsing, after this function
    // has returned.
    auto o = std::make_shared<PrintOptions>();
    cmd->add_option("DIR", o->outDir, "Folder for the sheets")->required();
    cmd->add_option("--pack", o->pack,
                    "Content pack folder (default: $XDG_DATA_HOME/pagelens/pack, else the demo pack)");
    cmd->add_flag("--png", o->png, "Also a PNG file of each sheet at 300 dpi");
    cmd->add_option("--units", o->units, "Only these: S1 (a step) or S1U03 (a unit), separated by commas");
    cmd->add_option("--kinds", o->kinds, "Only these kinds: cards, reading, colouring, separated by commas");
    cmd->callback([o] { setCommandResult(runPrint(*o)); });
}

}  // namespace pagelens
