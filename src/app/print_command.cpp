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

struct PrintOptions {
    std::string outDir;
    std::string pack;
};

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
    if (!std::filesystem::is_directory(o.outDir)) {
        std::fprintf(stderr, "print: cannot make the folder \"%s\"\n", o.outDir.c_str());
        return 2;
    }
    pl::AssetLoader loader(pack);
    const auto sheets = layOutSheets(collectPrintables(loader));
    if (sheets.empty()) {
        std::fprintf(stderr, "print: the pack \"%s\" has no cards or pages to print\n", pack.c_str());
        return 1;
    }
    std::vector<std::vector<unsigned char>> jpegs;
    std::vector<std::pair<int, int>> sizes;
    for (const Sheet& s : sheets) {
        const std::string file = (std::filesystem::path(o.outDir) / (s.name + ".png")).string();
        if (!cv::imwrite(file, s.image)) {
            std::fprintf(stderr, "print: cannot write \"%s\"\n", file.c_str());
            return 1;
        }
        jpegs.emplace_back();
        cv::imencode(".jpg", s.image, jpegs.back(), {cv::IMWRITE_JPEG_QUALITY, 92});
        sizes.emplace_back(s.image.cols, s.image.rows);
    }
    const std::string pdf = (std::filesystem::path(o.outDir) / "pagelens-print.pdf").string();
    if (!writeJpegPdf(pdf, jpegs, sizes)) {
        std::fprintf(stderr, "print: cannot write \"%s\"\n", pdf.c_str());
        return 1;
    }
    std::printf("print: %zu A4 sheets at 300 dpi in %s (PNG each, all in pagelens-print.pdf)\n", sheets.size(),
                o.outDir.c_str());
    return 0;
}

}  // namespace

void addPrintCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("print", "The pack's cards, reading and colouring pages as printable A4 sheets");
    auto o = std::make_shared<PrintOptions>();
    cmd->add_option("DIR", o->outDir, "Folder for the sheets")->required();
    cmd->add_option("--pack", o->pack,
                    "Content pack folder (default: $XDG_DATA_HOME/pagelens/pack, else the demo pack)");
    cmd->callback([o] { setCommandResult(runPrint(*o)); });
}

}  // namespace pagelens
