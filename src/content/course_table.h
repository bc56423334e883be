#pragma once
// A course as an author writes it: three plain tables beside the author's pictures and clips.
//
//   course.csv  one row per unit: its card, camera item, colouring page and model, chant, reading
//               pages with their sentences, speaking sentences and quiz words
//   steps.csv   one row per step: colour, character frames, photo music, step button
//   shell.csv   one row per asset the app opens by a fixed path: the intro film and sound, the
//               interface sounds, the introductions, the unit buttons
//
// File cells are paths relative to the tables' folder. A clip cell left empty is spoken from the
// text by espeak-ng when the pack is made. Sentences are written as they are read: a word in
// double quotes is a word button (`It is a "cat".`), a part in stars takes the step colour
// (`I like a *cat*.`), a line break in a cell breaks the line, curly quotes are shown quotes.
#include <string>
#include <vector>

namespace pl {

struct CsvTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// RFC 4180: commas, double quotes doubled inside quoted cells, line breaks inside quoted cells.
bool parseCsv(const std::string& text, CsvTable& table, std::string& error);
std::string formatCsv(const CsvTable& table);

struct ReadingPageSource {
    std::string picture, text, clip;
};
struct SpeakingSource {
    std::string text;    // `I like a *cat*.`
    std::string word;    // the word under the picture; empty: the part in stars
    std::string colour;  // what the catalogue colours; empty: the word
    std::string picture, clip;
};
struct WordSource {
    std::string word, picture, written, clip;
};
struct UnitSource {
    int step = 0, unit = 0;
    std::string card, cameraCard, cameraPicture, cameraThumb, cameraCharacter;
    bool cameraFlip = false;
    std::string colouring, colouringColoured, model, chant;
    std::vector<ReadingPageSource> pages;
    std::vector<SpeakingSource> speaking;
    std::vector<WordSource> words;
};
struct StepSource {
    int step = 0;
    int rgb[3] = {255, 255, 255};
    std::string character;  // a folder of frames named animAA_F (animation AA, frame F)
    int characterType = 0;
    std::string music, button;
};
struct ShellSource {
    std::string asset, file, text;  // a file, or for a clip a text to speak
};
struct CourseSource {
    std::string baseDir;  // what relative file cells are relative to
    std::vector<StepSource> steps;
    std::vector<UnitSource> units;
    std::vector<ShellSource> shell;
};

inline constexpr const char* kCourseTable = "course.csv";
inline constexpr const char* kStepsTable = "steps.csv";
inline constexpr const char* kShellTable = "shell.csv";

// Reads the three tables of a folder; every problem is a line (false when any).
bool readCourse(const std::string& dir, CourseSource& course, std::vector<std::string>& problems);
// Writes the three tables; file cells relative to `dir` where they can be.
bool writeCourse(const CourseSource& course, const std::string& dir, std::string& error);
// The course of a pack made by `makePack` (or laid out the same way), its files in the pack.
bool courseFromPack(const std::string& packDir, CourseSource& course, std::vector<std::string>& problems);

// `It is a "cat".` -> `It is a [[cat]]`; `I like a *cat*?` -> `I like a [cs]cat[ce][;]`.
std::string markedText(const std::string& sentence);
// The inverse: the sentence as an author writes it.
std::string sentenceOf(const std::string& marked);
// The sentence as the catalogue's speaking clip names read it: no word or colour markers, and a
// question mark as "[;]", which every file system takes.
std::string catalogueText(const std::string& sentence);

}  // namespace pl
