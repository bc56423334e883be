// A course kit from someone else: tables and files made to take the pack maker out of its
// folder, to stop it, or to make it block. Each is one problem line; nothing is copied that
// the tables do not name as what it is, and nothing is left beside the pack.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <set>
#include <sstream>

#include "content/course_table.h"
#include "content/pack_maker.h"
#include "support/paths.h"
#include "support/text_files.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

using pltest::demoPack;
using pltest::fileText;
using pltest::hasLine;
using pltest::writeFile;

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
}

// The table as a spreadsheet saves it in Windows-1252: the demo's few non-ASCII characters.
std::string windows1252(std::string text) {
    for (auto [from, to] :
         {std::pair{"\xE2\x80\x9C", "\x93"}, {"\xE2\x80\x9D", "\x94"}, {"\xE2\x80\x99", "\x92"}, {"\xC3\xA9", "\xE9"}})
        for (size_t at; (at = text.find(from)) != std::string::npos;)
            text.replace(at, std::char_traits<char>::length(from), to);
    return text;
}

std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

pl::CourseSource demoCourse() {
    pl::CourseSource course;
    std::vector<std::string> problems;
    EXPECT_TRUE(pl::courseFromPack(demoPack(), course, problems)) << joined(problems);
    return course;
}

int run(const std::string& args, const fs::path& cwd, std::string* output = nullptr) {
    const fs::path out = cwd / "command-output.txt";
    std::string cmd = "cd '" + cwd.string() + "' && '" + pltest::binaryDir() + "/pagelens' " + args + " > '" +
                      out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    if (output) *output = fileText(out);
    fs::remove(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Cells that name files other than the ones they seem to: a NUL before the ending, links out of
// the table's folder (a picture, a chant, a model's material), a pipe, a device, a text posing as
// a picture. Each is its own line; nothing from outside reaches the pack, and none is made.
TEST(HostileCourse, PackNewCopiesOnlyTheRegularFilesNamedByTheirKind) {
    ASSERT_TRUE(fs::is_directory(demoPack()));
    const fs::path root = pltest::tempDir("hostile-copies");
    const fs::path kit = root / "kit", outside = root / "outside";
    const std::string secret = "SECRET-BYTES-NOT-FOR-THE-PACK";
    // Outside files of the very kinds named, so only the link rule can keep them out.
    cv::Mat picture(40, 40, CV_8UC3, cv::Scalar(10, 200, 30));
    fs::create_directories(outside);
    fs::create_directories(kit / "Cards");
    cv::imwrite((outside / "shadow.png").string(), picture);
    writeFile(outside / "shadow.wav", "RIFF\x10\0\0\0WAVE"s + secret);
    writeFile(outside / "shadow.mtl", "newmtl " + secret + "\n");
    fs::create_symlink(outside / "shadow.png", kit / "Cards" / "card.png");
    fs::create_symlink(outside / "shadow.wav", kit / "chant.wav");
    fs::create_directories(kit / "model");
    writeFile(kit / "model/page.obj", "mtllib shadow.mtl\nmtllib notes.txt\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    fs::create_symlink(outside / "shadow.mtl", kit / "model/shadow.mtl");
    writeFile(kit / "model/notes.txt", secret);
    ASSERT_EQ(::mkfifo((kit / "pipe.png").c_str(), 0600), 0);
    writeFile(kit / "text.jpg", "not a picture: " + secret);
    fs::create_symlink("/dev/zero", kit / "zero.wav");
    // A link that stays inside the kit is only another name.
    cv::imwrite((kit / "inside.png").string(), picture);
    fs::create_symlink(kit / "inside.png", kit / "also.png");

    pl::CourseSource course = demoCourse();
    course.baseDir = kit.string();
    const struct {
        std::string cell;
        std::function<void(pl::CourseSource&, const std::string&)> set;
        std::string line;  // empty: accepted
    } cases[] = {
        {"/etc/passwd\0.png"s, [](auto& c, auto& v) { c.units[0].card = v; },
         "step 1 unit 1 card: file \"/etc/passwd\\x00.png\" holds a control character"},
        {"/etc/shadow\0.wav"s, [](auto& c, auto& v) { c.units[1].chant = v; },
         "step 1 unit 2 chant: file \"/etc/shadow\\x00.wav\" holds a control character"},
        {"Cards/card.png", [](auto& c, auto& v) { c.units[2].card = v; },
         "step 1 unit 3 card: file \"Cards/card.png\" is a link to a file outside the table's folder"},
        {"chant.wav", [](auto& c, auto& v) { c.units[3].chant = v; },
         "step 1 unit 4 chant: file \"chant.wav\" is a link to a file outside"},
        {"model/page.obj", [](auto& c, auto& v) { c.units[4].model = v; },
         "step 1 unit 5 model (named by the model): file \"shadow.mtl\" is a link to a file outside"},
        {"model/page.obj", [](auto& c, auto& v) { c.units[4].model = v; },
         "step 1 unit 5 model: the model names \"notes.txt\", which is not one of .mtl"},
        {"pipe.png", [](auto& c, auto& v) { c.units[5].card = v; },
         "step 1 unit 6 card: file \"pipe.png\" is not a regular file"},
        {"zero.wav", [](auto& c, auto& v) { c.units[6].chant = v; },
         "step 1 unit 7 chant: file \"zero.wav\" is a link to a file outside"},
        {"text.jpg", [](auto& c, auto& v) { c.units[7].card = v; },
         "step 1 unit 8 card: file \"text.jpg\" is not a JPG file inside"},
        {"also.png", [](auto& c, auto& v) { c.units[8].card = v; }, ""},
    };
    for (auto& c : cases) c.set(course, c.cell);
    const fs::path out = root / "pack";
    const pl::MakeReport report = pl::makePack(course, out.string());
    for (auto& c : cases) {
        if (c.line.empty())
            EXPECT_FALSE(hasLine(report.problems, c.cell)) << c.cell << "\n" << joined(report.problems);
        else
            EXPECT_TRUE(hasLine(report.problems, c.line)) << c.line << "\n" << joined(report.problems);
    }
    EXPECT_EQ(report.problems.size(), 9u) << joined(report.problems);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(entries(root), (std::set<std::string>{"kit", "outside"})) << "no half-made pack beside";
}

// Tables that would stop the reader or make it wait: a header past any regex's stack, a column
// number past int, a link to an endless device, a pipe, a cp1252 table, a byte of no encoding,
// a unit written twice; and a formula is written back so that no spreadsheet runs it.
TEST(HostileCourse, TablesAreReadWithOneLinePerProblem) {
    ASSERT_TRUE(fs::is_directory(demoPack()));
    const pl::CourseSource demo = demoCourse();
    const fs::path tables = pltest::tempDir("hostile-tables");
    std::string error;
    pl::CourseSource withFormula = demo;
    ASSERT_GE(withFormula.units[0].words.size(), 2u);
    withFormula.units[0].words[0].word = "=HYPERLINK(\"x\")";
    withFormula.units[0].words[1].word = "placeholder";
    ASSERT_TRUE(pl::writeCourse(withFormula, tables.string(), error)) << error;
    const std::string course = fileText(tables / "course.csv"), steps = fileText(tables / "steps.csv");
    EXPECT_NE(course.find(",\"'=HYPERLINK(\"\"x\"\")\","), std::string::npos)
        << "quoted with the apostrophe spreadsheets take as text";
    pl::CourseSource read;
    std::vector<std::string> problems;
    ASSERT_TRUE(pl::readCourse(tables.string(), read, problems)) << joined(problems);
    EXPECT_EQ(read.units[0].words[0].word, withFormula.units[0].words[0].word) << "read back as it was";

    const size_t firstRow = course.find('\n') + 1;
    const std::string header = course.substr(0, firstRow - 1);
    const std::string word = "placeholder";
    auto twice = [&](bool unit) {
        pl::CourseSource again = withFormula;
        if (unit)
            again.units.push_back(again.units[0]);
        else
            again.steps.push_back(again.steps[0]);
        ASSERT_TRUE(pl::writeCourse(again, tables.string(), error)) << error;
    };
    const struct {
        const char* name;
        std::function<void()> make;
        std::string line;  // empty: read without a problem
    } cases[] = {
        {"a header cell of 40,000 characters",
         [&] {
             writeFile(tables / "course.csv",
                       header + ",page1_" + std::string(40000, 'x') + course.substr(firstRow - 1));
         },
         "course.csv: unknown column \"page1_" + std::string(54, 'x') + "...\""},
        {"a column number past int",
         [&] { writeFile(tables / "course.csv", header + ",page99999999999" + course.substr(firstRow - 1)); },
         "course.csv: column \"page99999999999\" is numbered past 99"},
        {"a table that is a link to an endless device",
         [&] {
             fs::remove(tables / "course.csv");
             fs::create_symlink("/dev/zero", tables / "course.csv");
         },
         "course.csv: is not a regular file"},
        {"a table that is a pipe",
         [&] {
             fs::remove(tables / "steps.csv");
             ASSERT_EQ(::mkfifo((tables / "steps.csv").c_str(), 0600), 0);
         },
         "steps.csv: is not a regular file"},
        {"a table saved as Windows-1252",
         [&] {
             std::string text = course;
             text.replace(text.find(word), word.size(), "caf\xE9 \x93quoted\x94");
             writeFile(tables / "course.csv", windows1252(text));
         },
         ""},
        {"a byte neither UTF-8 nor Windows-1252",
         [&] {
             std::string text = course;
             text.replace(text.find(word), word.size(), "caf\x81");
             writeFile(tables / "course.csv", windows1252(text));
         },
         "is neither UTF-8 nor Windows-1252 text"},
        {"one unit on two rows", [&] { twice(true); }, "course.csv row 32: step 1 unit 1 is on row 2 already"},
        {"one step on two rows", [&] { twice(false); }, "steps.csv row 5: step 1 is on row 2 already"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(tables / "course.csv");
        fs::remove(tables / "steps.csv");
        writeFile(tables / "course.csv", course);
        writeFile(tables / "steps.csv", steps);
        c.make();
        problems.clear();
        const bool ok = pl::readCourse(tables.string(), read, problems);
        if (c.line.empty()) {
            ASSERT_TRUE(ok) << joined(problems);
            EXPECT_EQ(read.units[0].words[1].word, "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D")
                << "as the spreadsheet meant it";
        } else {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(hasLine(problems, c.line)) << joined(problems);
        }
        for (auto& p : problems) EXPECT_LT(p.size(), 200u) << "one short line";
    }
}

// A character type past int is a problem line, not another number.
TEST(HostileCourse, PackTableRefusesACharacterTypePastInt) {
    ASSERT_TRUE(fs::is_directory(demoPack()));
    const fs::path pack = fs::path(pltest::tempDir("hostile-type")) / "pack";
    fs::copy(demoPack(), pack, fs::copy_options::recursive);
    const fs::path character = pack / "Character/Step1/character.json";
    ASSERT_TRUE(fs::exists(character));
    std::string text = fileText(character);
    const size_t at = text.find("\"type\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find(',', at) - at, "\"type\": 99999999999");
    writeFile(character, text);
    pl::CourseSource course;
    std::vector<std::string> problems;
    EXPECT_FALSE(pl::courseFromPack(pack.string(), course, problems));
    EXPECT_TRUE(hasLine(problems, "type 99999999999 is not a whole number 0 to 999999")) << joined(problems);
}

// The command around the maker: "OUT/" is the folder OUT; a file kept at "OUT.partial" stays;
// a table in Windows-1252 makes its pack; a failed run leaves the folder as it found it.
TEST(HostileCourse, PackNewLeavesWhatItDidNotMake) {
    if (!pltest::pagelensBuilt()) GTEST_SKIP() << "the pagelens program is not built";
    ASSERT_TRUE(fs::is_directory(demoPack()));
    const fs::path root = pltest::tempDir("hostile-beside");
    pl::CourseSource course = demoCourse();
    course.units[0].words[0].word = "cafe";
    std::string error;
    ASSERT_TRUE(pl::writeCourse(course, (root / "tables").string(), error)) << error;
    std::string table = fileText(root / "tables/course.csv");
    table.replace(table.find(",cafe,"), 6, ",caf\xE9,");
    table = windows1252(table);
    writeFile(root / "tables/course.csv", table);
    writeFile(root / "OUT.partial", "kept by someone");
    fs::create_directories(root / "OUT");

    std::string output;
    EXPECT_EQ(run("pack new OUT/ --from tables/course.csv", root, &output), 0) << output;
    EXPECT_NE(fileText(root / "OUT/Prefab/UnitDB/UnitDBS1U01.json").find("Words/Picture/caf\xC3\xA9"),
              std::string::npos)
        << output;
    EXPECT_EQ(fileText(root / "OUT.partial"), "kept by someone");
    EXPECT_EQ(entries(root), (std::set<std::string>{"tables", "OUT", "OUT.partial"}));

    table.replace(table.find("caf\xE9"), 4, "caf\x81");
    writeFile(root / "tables/course.csv", table);
    EXPECT_EQ(run("pack new NEW --from tables/course.csv", root, &output), 1);
    EXPECT_NE(output.find("pack new: course.csv: line "), std::string::npos) << output;
    EXPECT_EQ(entries(root), (std::set<std::string>{"tables", "OUT", "OUT.partial"}));
}

// A folder deeper than espeak-ng's file names: every clip is spoken under its whole name, a
// sentence that begins with "-" is spoken, not taken as the tool's option, and the pack checks.
TEST(HostileCourse, PackNewAndCheckInAFolderDeeperThan250Characters) {
    if (!pltest::pagelensBuilt()) GTEST_SKIP() << "the pagelens program is not built";
    ASSERT_TRUE(fs::is_directory(demoPack()));
    fs::path deep = pltest::tempDir("hostile-deep");
    while (deep.string().size() < 260) deep /= "a-long-folder-name-for-a-course";
    pl::CourseSource course = demoCourse();
    course.units[0].pages[0].text = "My \"cat\" can jump.";
    course.units[0].pages[0].clip.clear();
    course.units[0].pages[1].text = "-wEVIL.wav \"cat\"";
    course.units[0].pages[1].clip.clear();
    std::string error;
    ASSERT_TRUE(pl::writeCourse(course, (deep / "tables").string(), error)) << error;
    std::string output;
    // Data waiting on stdin, which the tool must not read.
    EXPECT_EQ(run("pack new '" + (deep / "pack").string() + "' --from '" + (deep / "tables/course.csv").string() +
                      "' < '" + (deep / "tables/steps.csv").string() + "'",
                  deep, &output),
              0)
        << output;
    EXPECT_NE(output.find("0 problems"), std::string::npos) << output;
    const std::string clip = (deep / "pack/Reading/S1U01/r1_My [[cat]] can jump.wav").string();
    ASSERT_GT(clip.size(), 250u);
    EXPECT_TRUE(fs::is_regular_file(clip));
    EXPECT_TRUE(fs::is_regular_file(deep / "pack/Reading/S1U01/r2_-wEVIL.wav [[cat]].wav"));
    EXPECT_FALSE(fs::exists(deep / "EVIL.wav"));
    EXPECT_EQ(run("pack check --no-recognition '" + (deep / "pack").string() + "'", deep, &output), 0) << output;
    EXPECT_NE(output.find(" records, 0 problems"), std::string::npos) << output;
}
