/*
 * Builds the pack command with its check, new and table subcommands. Each callback runs one
 * function here and hands its return value to setCommandResult as the exit code. printCheck runs
 * the pack check, adds predicted recognition when asked, prints both and can write a web report.
 * runNew makes a pack from tables and ends in the same printCheck, without recognition; runTable
 * goes the other way, from a pack to tables.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/command_list.h"
#include "app/commands.h"
#include "app/pack_recognition.h"
#include "app/pack_report.h"
#include "content/course_table.h"
#include "content/pack_check.h"
#include "content/pack_maker.h"
#include "content/speech.h"
#include "platform/core/log.h"

namespace pagelens {

namespace {

// The defaults are also the command line's: an option that is not given leaves its field as it is
// here.
struct CheckOptions {
    bool recognition = true, strict = false;
    int views = 48;      // 24 left a card's score up to 11 points from its rate over 120 views
    std::string report;  // a folder for the HTML report, or none
};

// Every card's score, then the lines worth acting on.
void printRecognition(const RecognitionPrediction& prediction, const CheckOptions& o) {
    for (auto& c : prediction.cards)
        std::printf("recognition: %s %s: %d (%d of %d views, %s)\n", c.where.c_str(), pl::Log::quoted(c.asset).c_str(),
                    c.score, c.found, c.views, c.rule.c_str());
    for (auto& p : prediction.problems) std::printf("%s\n", p.c_str());
    // Under strict a warning counts as a problem in printCheck, so its line loses the prefix.
    for (auto& w : prediction.warnings) std::printf("%s%s\n", o.strict ? "" : "warning: ", w.c_str());
    std::printf("recognition: %zu cards and pages, %zu warnings, %.1f s\n", prediction.cards.size(),
                prediction.warnings.size(), prediction.seconds);
}

// Prints the check's lines; the exit code: 0 clean, 1 problems, 2 no pack at all or no report written.
int printCheck(const std::string& dir, const CheckOptions& o = {}) {
    // The check's findings come back in the report, so the log is quiet only for this call and on
    // again before the first return.
    pl::Log::setStderr(false);
    auto report = pl::checkPack(dir);
    pl::Log::setStderr(true);
    if (!report.readable) {
        std::printf("pack check: %s cannot be read as a content pack\n", pl::Log::quoted(dir).c_str());
        return 2;
    }
    for (auto& line : report.problems) std::printf("%s\n", line.c_str());
    // Stays empty without recognition, so it adds nothing to the count below.
    RecognitionPrediction prediction;
    if (o.recognition) {
        prediction = predictRecognition(dir, o.views, 4);
        printRecognition(prediction, o);
    }
    // With 2 pack problems, 1 recognition problem and 3 warnings the total is 3, or 6 under
    // strict.
    const size_t more = prediction.problems.size() + (o.strict ? prediction.warnings.size() : 0);
    std::printf("pack check: %d records, %zu problems\n", report.records, report.problems.size() + more);
    if (!o.report.empty()) {
        std::string error;
        // Null sets a check without recognition apart from one that found no cards.
        const PackReportInput input{dir, report.records, report.problems, o.recognition ? &prediction : nullptr,
                                    o.strict};
        // A report that cannot be written gives 2 even when the pack itself has problems, whose
        // lines are already printed.
        if (!writePackReport(o.report, input, error)) {
            std::printf("pack check: no report written: %s\n", error.c_str());
            return 2;
        }
        std::printf("pack check: report in %s\n",
                    pl::Log::quoted((std::filesystem::path(o.report) / "index.html").string()).c_str());
    }
    return report.problems.empty() && more == 0 ? 0 : 1;
}

// Gives 2 for a wrong table name and 1 when the tables or the pack have problems; otherwise the
// check's own code is returned.
int runNew(const std::string& dir, const std::string& table) {
    const std::string folder = std::filesystem::path(table).parent_path().string();
    // readCourse gets only the folder, so a table by another name would be silently passed over
    // for the one named kCourseTable.
    if (std::filesystem::path(table).filename() != pl::kCourseTable) {
        std::printf("pack new: --from names the table \"%s\" (with \"%s\" and \"%s\" beside it)\n", pl::kCourseTable,
                    pl::kStepsTable, pl::kShellTable);
        return 2;
    }
    pl::CourseSource course;
    std::vector<std::string> problems;
    // A bare file name has an empty parent path, which here stands for the current folder.
    if (!pl::readCourse(folder.empty() ? "." : folder, course, problems)) {
        for (auto& p : problems) std::printf("pack new: %s\n", p.c_str());
        return 1;
    }
    const pl::MakeReport made = pl::makePack(course, dir);
    for (auto& p : made.problems) std::printf("pack new: %s\n", p.c_str());
    if (!made.problems.empty()) {
        std::printf("pack new: %zu problems, no pack made\n", made.problems.size());
        return 1;
    }
    // No newline yet: the clips, if any were generated, go on the same line.
    std::printf("pack new: %d records and %d files in %s", made.records, made.files, pl::Log::quoted(dir).c_str());
    if (!made.generated.empty())
        std::printf("; %zu clips %s (listed in %s)", made.generated.size(),
                    pl::speechAvailable() ? "spoken by espeak-ng" : "made as tones, espeak-ng is not installed",
                    pl::kGeneratedSpeechList);
    std::printf("\n");
    CheckOptions structural;
    structural.recognition = false;  // quick here; `pack check` predicts recognition
    return printCheck(dir, structural);
}

// Problems are printed even when the pack could be read, and by themselves do not fail the
// command: only an unreadable pack or a failed write gives 1.
int runTable(const std::string& pack, const std::string& dir) {
    pl::CourseSource course;
    std::vector<std::string> problems;
    pl::Log::setStderr(false);
    const bool read = std::filesystem::is_directory(pack) && pl::courseFromPack(pack, course, problems);
    pl::Log::setStderr(true);
    for (auto& p : problems) std::printf("pack table: %s\n", p.c_str());
    if (!read) {
        std::printf("pack table: %s cannot be read as a content pack\n", pl::Log::quoted(pack).c_str());
        return 1;
    }
    std::string error;
    if (!pl::writeCourse(course, dir, error)) {
        std::printf("pack table: %s\n", error.c_str());
        return 1;
    }
    std::printf("pack table: %zu units, %zu steps in %s (%s, %s and %s)\n", course.units.size(), course.steps.size(),
                pl::Log::quoted(dir).c_str(), pl::kCourseTable, pl::kStepsTable, pl::kShellTable);
    return 0;
}

}  // namespace

void addPackCommand(CLI::App& app) {
    auto* pack = app.add_subcommand("pack", "Content pack tools");
    pack->require_subcommand(1);
    auto* check = pack->add_subcommand("check", "Content problems, one line each");
    // Parsing fills these after this function has returned, so the callback shares ownership of
    // them and keeps them alive.
    auto dir = std::make_shared<std::string>();
    check->add_option("DIR", *dir, "The content pack folder")->required();
    auto opts = std::make_shared<CheckOptions>();
    // The name after the exclamation mark sets the field to false; with neither flag it stays
    // true.
    check->add_flag("--recognition,!--no-recognition", opts->recognition,
                    "Predict recognition (the default; about half a minute for the demo pack): every card and page "
                    "shown to the realistic camera in seeded views");
    check->add_flag("--strict", opts->strict, "Low recognition scores and confusions are problems (exit 1)");
    // A number outside 6 to 600 fails the parse, so the check does not run. Without recognition
    // the value is unused.
    check->add_option("--views", opts->views, "Views per card for --recognition (default 48)")
        ->check(CLI::Range(6, 600));
    check
        ->add_option("--report", opts->report,
                     "Also write the check as a web page, REPORT/index.html: every card's thumbnail, its features "
                     "as a heat map, its score and reason, the confusion tables and every problem line")
        ->type_name("REPORT");
    check->callback([dir, opts] { setCommandResult(printCheck(*dir, *opts)); });

    auto* make = pack->add_subcommand("new", "Make a content pack from a course table, then check it");
    auto out = std::make_shared<std::string>();
    auto from = std::make_shared<std::string>();
    make->add_option("DIR", *out, "The new pack's folder (new or empty)")->required();
    make->add_option("--from", *from, "The course table (course.csv, with steps.csv and shell.csv beside it)")
        ->required();
    make->callback([out, from] { setCommandResult(runNew(*out, *from)); });

    auto* table = pack->add_subcommand("table", "Write a pack's course tables, to start a course from");
    auto source = std::make_shared<std::string>();
    auto tableDir = std::make_shared<std::string>();
    table->add_option("PACK", *source, "The content pack folder")->required();
    table->add_option("DIR", *tableDir, "Folder for course.csv, steps.csv and shell.csv")->required();
    table->callback([source, tableDir] { setCommandResult(runTable(*source, *tableDir)); });
}

}  // namespace pagelens
