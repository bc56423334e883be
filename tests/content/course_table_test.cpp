/*
 * Exercises the conversion between a course held as spreadsheet tables and a pack of records, in
 * both directions, along with the refusal of bad input. The text and CSV functions are tried on
 * literals. The other tests load the demo pack into a CourseSource, write it out as tables, read
 * those back and, where a pack is wanted, build one from what was read. Mistakes are planted by
 * changing a field of the loaded course or the written table, so the tests depend on the demo pack
 * being present.
 */
#include "content/course_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "content/pack_check.h"
#include "content/pack_maker.h"
#include "support/paths.h"
#include "support/text_files.h"

namespace fs = std::filesystem;

using pltest::demoPack;
using pltest::fileText;

namespace {

// Paths are relative to the pack, so two packs in different folders can be compared with a plain
// ==.
std::set<std::string> records(const fs::path& pack) {
    std::set<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(pack))
        if (e.path().extension() == ".json") out.insert(e.path().lexically_relative(pack).string());
    return out;
}

// The command goes through a shell, so callers must quote their own paths inside args. Gives -1
// when the program did not exit normally, which no expected exit code matches.
int run(const std::string& args) {
    std::string cmd = "'" + pltest::binaryDir() + "/pagelens' " + args + " > /dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// What an author types, what the file names hold, and back.
TEST(CourseTable, SentencesBecomeMarkedNamesAndBack) {
    // Each pair must hold in both directions. A closing full stop is dropped from the marked form
    // and put back by sentenceOf, while a closing "!" or quotation mark stays and gets no full
    // stop added.
    const struct {
        const char* sentence;
        const char* marked;
    } cases[] = {
        {"It is a \"cat\".", "It is a [[cat]]"},
        {"I see a \"cat\"\nand a \"dog\".", "I see a [[cat]][n]and a [[dog]]"},
        {"Is it a \"cat\"?", "Is it a [[cat]][;]"},
        {"Yes! It is a \"cat\"!", "Yes! It is a [[cat]]!"},
        {"Tom says \xE2\x80\x9CI like a \"cat\"!\xE2\x80\x9D", "Tom says [']I like a [[cat]]![']"},
        {"Do you like a *cat*?", "Do you like a [cs]cat[ce][;]"},
        {"I like a *cat*.", "I like a [cs]cat[ce]"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(pl::markedText(c.sentence), c.marked) << c.sentence;
        EXPECT_EQ(pl::sentenceOf(c.marked), c.sentence) << c.marked;
    }
    // Kept out of the table because it works one way only: without a full stop, and with trailing
    // blanks, the text gives the same marked form as the first case, which turns back into the
    // sentence with its full stop.
    EXPECT_EQ(pl::markedText("It is a \"cat\"  \r\n"), "It is a [[cat]]");
    EXPECT_EQ(pl::catalogueText("Do you like a *cat*?"), "Do you like a cat[;]");
    EXPECT_EQ(pl::spokenText("r1_Tom says [']I like a [[cat]]![']"), "Tom says I like a cat!");
}

TEST(CourseTable, CsvAsSpreadsheetsWriteIt) {
    pl::CsvTable t;
    std::string error;
    // One input holds a byte order mark, CRLF line ends, a quoted field with doubled quotes, a
    // comma and a line break, a blank line and an empty last field. The blank line yields no row,
    // hence two rows, and "2," still yields two fields.
    ASSERT_TRUE(
        pl::parseCsv("\xEF\xBB\xBFstep,page1_text\r\n1,\"It is a \"\"cat\"\", and\r\na dog\"\r\n\r\n2,\n", t, error));
    ASSERT_EQ(t.header, (std::vector<std::string>{"step", "page1_text"}));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0][1], "It is a \"cat\", and\r\na dog");
    EXPECT_EQ(t.rows[1], (std::vector<std::string>{"2", ""}));
    pl::CsvTable back;
    ASSERT_TRUE(pl::parseCsv(pl::formatCsv(t), back, error));
    EXPECT_EQ(back.rows, t.rows);
    EXPECT_FALSE(pl::parseCsv("a,b\n1,\"never closed\n", t, error));
    EXPECT_NE(error.find("never closed"), std::string::npos);
}

// The demo pack written out as tables and made again: the same records, byte for byte.
TEST(CourseTable, DemoPackRoundTripsThroughTheTables) {
    ASSERT_TRUE(fs::is_directory(demoPack()));
    pl::CourseSource course;
    std::vector<std::string> problems;
    ASSERT_TRUE(pl::courseFromPack(demoPack(), course, problems)) << (problems.empty() ? "" : problems[0]);
    fs::path tables = pltest::tempDir("course-tables");
    std::string error;
    ASSERT_TRUE(pl::writeCourse(course, tables.string(), error)) << error;

    pl::CourseSource read;
    ASSERT_TRUE(pl::readCourse(tables.string(), read, problems)) << (problems.empty() ? "" : problems[0]);
    fs::path made = tables / "pack";
    pl::MakeReport report = pl::makePack(read, made.string());
    for (auto& p : report.problems) ADD_FAILURE() << p;
    EXPECT_TRUE(report.generated.empty()) << "every clip was given";

    // The sets of names are compared first, since the byte comparison walks the demo pack's names
    // alone and would not notice an extra record.
    const auto names = records(demoPack());
    EXPECT_EQ(records(made), names);
    for (auto& r : names) EXPECT_EQ(fileText(made / r), fileText(fs::path(demoPack()) / r)) << r;
    EXPECT_TRUE(pl::checkPack(made.string()).problems.empty());
}

// A hand-written course: sentences only, no clips; a missing picture and a typo are lines of
// their own and no pack is left behind.
TEST(CourseTable, PackNewFromATableSpeaksAndRefusesMistakes) {
    ASSERT_TRUE(fs::is_directory(demoPack()));
    pl::CourseSource course;
    std::vector<std::string> problems;
    ASSERT_TRUE(pl::courseFromPack(demoPack(), course, problems));
    // With no clips given, the pack maker has to generate the speech for these pages and speaking
    // items.
    for (auto& u : course.units) {
        for (auto& p : u.pages) p.clip.clear();
        for (auto& s : u.speaking) s.clip.clear();
    }
    course.units[0].pages[0].text = "My \"cat\" can jump.";
    fs::path tables = pltest::tempDir("course-new");
    std::string error;
    ASSERT_TRUE(pl::writeCourse(course, tables.string(), error));

    // Skipping leaves the test here, so the missing card and misspelt column checks below do not
    // run either without the program.
    if (!pltest::pagelensBuilt()) GTEST_SKIP() << "the pagelens program is not built";
    fs::path pack = tables / "pack";
    EXPECT_EQ(run("pack new '" + pack.string() + "' --from '" + (tables / "course.csv").string() + "'"), 0);
    EXPECT_TRUE(fs::exists(pack / "Reading/S1U01/r1_My [[cat]] can jump.wav"));
    // Entries are paths without extension, one to a line; the newline in each search ties the
    // match to the end of an entry.
    const std::string generated = fileText(pack / pl::kGeneratedSpeechList);
    EXPECT_NE(generated.find("Reading/S1U01/r1_My [[cat]] can jump\n"), std::string::npos);
    EXPECT_NE(generated.find("Speaking/S3U10/Catalogue/sp3_Do you like a plane[;]\n"), std::string::npos);
    // A second run into the same folder is refused rather than mixing two courses.
    EXPECT_EQ(run("pack new '" + pack.string() + "' --from '" + (tables / "course.csv").string() + "'"), 1);

    // Index 4 is unit 5 of step 1 in the message. Reading the tables still succeeds; the absent
    // file is reported only when the pack is made.
    course.units[4].card = (tables / "no-such-card.png").string();
    ASSERT_TRUE(pl::writeCourse(course, tables.string(), error));
    pl::CourseSource read;
    ASSERT_TRUE(pl::readCourse(tables.string(), read, problems));
    fs::path second = tables / "second";
    auto report = pl::makePack(read, second.string());
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0], "course.csv step 1 unit 5 card: file \"no-such-card.png\" not found");
    EXPECT_FALSE(fs::exists(second));

    std::string text = fileText(tables / "course.csv");
    // 12 is the length of "camera_thumb". The temporary stream on the next line closes at the end
    // of its statement, so the text is on disk before it is read again.
    text.replace(text.find("camera_thumb"), 12, "camera_thunb");
    std::ofstream(tables / "course.csv", std::ios::trunc) << text;
    problems.clear();
    EXPECT_FALSE(pl::readCourse(tables.string(), read, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "course.csv: unknown column \"camera_thunb\"");
}

// Texts become file names: none may make a folder or climb out of the pack.
TEST(CourseTable, TextsThatWouldLeaveTheirFolderAreRefused) {
    ASSERT_TRUE(fs::is_directory(demoPack()));
    pl::CourseSource demo;
    std::vector<std::string> problems;
    ASSERT_TRUE(pl::courseFromPack(demoPack(), demo, problems));
    fs::path tables = pltest::tempDir("course-unsafe");
    std::string error;
    for (const std::string bad : {"It is a ../../cat.", "a/b", "..", "It is\ta cat."}) {
        SCOPED_TRACE(bad);
        for (int field = 0; field < 3; ++field) {
            // A fresh copy each time keeps to one mistake per read, so exactly one problem is
            // expected.
            pl::CourseSource course = demo;
            if (field == 0) course.units[0].pages[0].text = bad;
            if (field == 1) course.units[0].speaking[0].word = bad;
            if (field == 2) course.units[0].words[0].word = bad;
            ASSERT_TRUE(pl::writeCourse(course, tables.string(), error));
            pl::CourseSource read;
            problems.clear();
            EXPECT_FALSE(pl::readCourse(tables.string(), read, problems));
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find("file names cannot carry"), std::string::npos) << problems[0];
            // Only the unit with the bad text is left out; the others are still read.
            EXPECT_EQ(read.units.size(), demo.units.size() - 1);
        }
    }
    pl::CourseSource course = demo;
    ASSERT_FALSE(course.shell.empty());
    // An asset is itself a path, so it is judged by whether it stays inside the pack and has its
    // own message.
    course.shell[0].asset = "../outside";
    ASSERT_TRUE(pl::writeCourse(course, tables.string(), error));
    pl::CourseSource read;
    problems.clear();
    EXPECT_FALSE(pl::readCourse(tables.string(), read, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "shell.csv: asset \"../outside\" is not a path inside the pack");
}
