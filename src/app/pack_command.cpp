#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "app/command_list.h"
#include "app/commands.h"
#include "content/pack_check.h"
#include "platform/core/log.h"

namespace pagelens {

void addPackCommand(CLI::App& app) {
    auto* pack = app.add_subcommand("pack", "Content pack tools");
    pack->require_subcommand(1);
    auto* check = pack->add_subcommand("check", "Content problems, one line each");
    auto dir = std::make_shared<std::string>();
    check->add_option("DIR", *dir, "The content pack folder")->required();
    check->callback([dir] {
        pl::Log::setStderr(false);
        auto report = pl::checkPack(*dir);
        pl::Log::setStderr(true);
        if (!report.readable) {
            std::printf("pack check: %s cannot be read as a content pack\n", pl::Log::quoted(*dir).c_str());
            setCommandResult(2);
            return;
        }
        for (auto& line : report.problems) std::printf("%s\n", line.c_str());
        std::printf("pack check: %d records, %zu problems\n", report.records, report.problems.size());
        setCommandResult(report.problems.empty() ? 0 : 1);
    });
}

}  // namespace pagelens
