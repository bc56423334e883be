/*
 * Builds a content pack from parsed course tables: it places the author's files under asset names,
 * writes the JSON records that name them, and has missing clips spoken. The Maker does the placing
 * and remembers what it placed; makeStep, makeUnit, makeCatalogue and makeShell decide what goes
 * where. Data runs from the table rows through the Maker's calls, which hand back asset names,
 * into unit and step records and into per-step lists that become the catalogue. Problems are
 * gathered rather than thrown, so one run can name many. Work happens in a temporary folder that
 * becomes the pack only when no problem was reported.
 */
#include "content/pack_maker.h"

#include "content/guide_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "content/asset_paths.h"
#include "content/asset_text.h"
#include "content/guide_lines.h"
#include "platform/core/log.h"
#include "content/pack_layout.h"
#include "content/speech.h"

namespace pl {

namespace fs = std::filesystem;
using orderedJson = nlohmann::ordered_json;

// Turns marked text into words for the voice. Markers are dropped, but "[n]" and "_" become spaces
// so that the words around them do not run together: "[[red]][n]apple[;]" is spoken as "red
// apple?".
std::string spokenText(const std::string& assetName) {
    std::string t = nameText(assetName);
    for (const char* m : {"[[", "]]", "[cs]", "[ce]", "[']"}) t = replaceAll(t, m, "");
    t = replaceAll(t, "[n]", " ");
    t = replaceAll(t, "[;]", "?");
    return replaceAll(t, "_", " ");
}

namespace {

// Written in lower case with the dot, because endings are lowered before they are looked up here.
const std::vector<std::string> kPictureEndings{".png", ".jpg", ".jpeg"};
const std::vector<std::string> kClipEndings{".wav", ".ogg", ".flac"};

// What the catalogue shows of a reading sentence: no markers, a "[n]" stays a line break.
std::string readingData(const std::string& marked) {
    // Unlike spokenText, this keeps "[']" as a visible quotation mark and leaves "[n]" in place.
    std::string t = replaceAll(replaceAll(marked, "[[", ""), "]]", "");
    return replaceAll(replaceAll(t, "[']", "\""), "[;]", "?");
}

// Collects the words between "[[" and "]]" in reading order, repeats included. In "a [[red]] hat"
// the opening is at 2 and the closing at 7, so three characters from 4 are taken: "red".
std::vector<std::string> markedWords(const std::string& marked) {
    std::vector<std::string> words;
    for (size_t open = marked.find("[["); open != std::string::npos; open = marked.find("[[", open + 2)) {
        size_t close = marked.find("]]", open);
        // An opening without a closing ends the search, and the words found so far are kept.
        if (close == std::string::npos) break;
        words.push_back(marked.substr(open + 2, close - open - 2));
    }
    return words;
}

std::string starred(const std::string& sentence) {
    size_t a = sentence.find('*');
    size_t b = a == std::string::npos ? a : sentence.find('*', a + 1);
    return b == std::string::npos ? std::string() : sentence.substr(a + 1, b - a - 1);
}

// Both paths resolved, no links left.
bool inside(const fs::path& file, const fs::path& folder) {
    // An empty folder is what a failed lookup leaves behind. Without this test the loop would have
    // nothing to compare and any file would count as inside.
    if (folder.empty()) return false;
    auto f = file.begin();
    // Compares whole path components, so /a/bc is not inside /a/b as it would be by comparing
    // text. The folder itself counts as inside.
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f)
        if (f == file.end() || *d != *f) return false;
    return true;
}

// Table colours run from 0 to 255, record colours from 0 to 1 with full opacity: 255, 128, 0
// becomes 1.0, about 0.502, 0.0 and 1.0.
orderedJson colourJson(const int rgb[3]) {
    return orderedJson::array({rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 1.0});
}

// Puts files, records and spoken clips under one output folder. The placing calls return the asset
// name even when they fail, so records can go on being built; the failure is in the report, and
// makePack discards the folder for it. speak must come last, after the clips have been queued.
class Maker {
public:
    // Course, options and report are held by reference and must outlive the Maker; the output
    // folder is its own copy.
    Maker(const CourseSource& course, fs::path out, const MakeOptions& options, MakeReport& report)
        : course_(course), out_(std::move(out)), options_(options), report_(report) {}

    void problem(const std::string& line) { report_.problems.push_back(line); }

    // Copies (or moves) the author's file to the asset path, keeping its ending.
    std::string file(const std::string& source, const std::string& asset, const std::vector<std::string>& endings,
                     const std::string& what) {
        // The first source given for an asset wins. A word used in several units is placed once,
        // and later calls just get the name back.
        if (written_.count(asset)) return asset;
        if (source.empty()) {
            problem(what + ": no file given");
            return asset;
        }
        // Paths in the tables are relative to the folder the table lies in, not to the working
        // directory.
        const fs::path named = fs::path(source).is_absolute() ? fs::path(source) : fs::path(course_.baseDir) / source;
        // Lowered so that "Card.PNG" is accepted; the placed copy gets the lowered ending as well.
        std::string ending = toLower(named.extension().string());
        if (std::find(endings.begin(), endings.end(), ending) == endings.end()) {
            problem(what + ": file " + Log::quoted(source) + " is not one of " + joined(endings));
            return asset;
        }
        // Asset names are partly built from words and sentences of the tables, so they are tested
        // before a path is made of them.
        if (!assetLoaderSafe(asset)) {
            problem(what + ": the name " + Log::quoted(asset) + " cannot be a file name");
            return asset;
        }
        // A path the author wrote out whole may pass links on its way; a relative one stays in
        // the table's folder.
        const int fd = openSource(
            named, source, fs::path(source).is_absolute() ? named.parent_path() : fs::path(course_.baseDir), what);
        if (fd < 0) return asset;
        // The kind is read from the same descriptor that place receives, so the copy is made from
        // the very file that was looked at.
        if (kindOf(fd, ending))
            place(fd, named, asset + ending);
        else
            problem(what + ": file " + Log::quoted(source) + " is not a " + kindName(ending) + " file inside");
        ::close(fd);
        // Noted even when the content was of the wrong kind, so that later uses of the asset do
        // not repeat the problem.
        written_.insert(asset);
        return asset;
    }
    std::string picture(const std::string& source, const std::string& asset, const std::string& what) {
        // The asset name stays without an ending; the placed file has the ending of its source.
        return file(source, asset, kPictureEndings, what);
    }
    // The author's clip, or the text spoken when none is given.
    std::string clip(const std::string& source, const std::string& asset, const std::string& text,
                     const std::string& what) {
        // Speech is only for a clip with no file, not yet made, and with something to say. With
        // neither file nor text, the call to file reports that no file was given.
        if (!source.empty() || written_.count(asset) || text.empty()) return file(source, asset, kClipEndings, what);
        if (!assetLoaderSafe(asset)) {
            problem(what + ": the name " + Log::quoted(asset) + " cannot be a file name");
            return asset;
        }
        // Marked now, though the sound is written later, so a word that occurs again is queued
        // once.
        written_.insert(asset);
        // The folder is made here because the queue hands over just a path to write to.
        fs::create_directories((out_ / asset).parent_path());
        // The voice writes WAV, so the ending is fixed here, while an author's clip keeps its own.
        speech_.push_back({text, (out_ / (asset + ".wav")).string()});
        report_.generated.push_back(asset);
        return asset;
    }
    // An OBJ model with the material files it names and the pictures they name, beside it.
    std::string model(const std::string& source, const std::string& asset, const std::string& what) {
        if (written_.count(asset)) return asset;
        // file returns the name whether it worked or not, so a grown problem count is how a
        // failure shows. Reading on would look for material names in a model that was not placed.
        const size_t before = report_.problems.size();
        file(source, asset, {".obj"}, what);
        if (report_.problems.size() != before) return asset;
        // Read from the placed copies: a moved source is no longer where it was.
        const fs::path from = fs::path(source).is_absolute() ? fs::path(source) : fs::path(course_.baseDir) / source;
        // Materials go beside the placed model under the names it uses, since the OBJ text is not
        // rewritten.
        const fs::path toDir = (out_ / asset).parent_path();
        for (auto& mtl : references(out_ / (asset + ".obj"), "mtllib")) {
            // A material that could not be brought along has no text in the pack to search for
            // pictures.
            if (!companion(from.parent_path(), mtl, toDir, {".mtl"}, what)) continue;
            for (const char* map : {"map_Kd", "map_Ka", "map_Ks", "map_d", "map_bump", "bump"})
                for (auto& tex : references(toDir / mtl, map))
                    companion((from.parent_path() / mtl).parent_path(), tex, (toDir / mtl).parent_path(),
                              kPictureEndings, what);
        }
        return asset;
    }
    // Writes one JSON record at the asset's path, making its folders; the ordered JSON type keeps
    // the fields in the order they were listed.
    void record(const std::string& asset, const orderedJson& j) {
        fs::path to = out_ / (asset + ".json");
        fs::create_directories(to.parent_path());
        std::ofstream out(to, std::ios::binary | std::ios::trunc);
        // Texts come from file names and tables; a byte that is not UTF-8 must not stop the pack.
        out << j.dump(1, ' ', false, orderedJson::error_handler_t::replace) << "\n";
        if (!out) problem("cannot write the record " + Log::quoted(asset) + "");
        ++report_.records;
    }
    // Makes the queued clips in one go and then writes the list of assets that were spoken, one
    // name a line. Called once, when no more clips will be asked for.
    bool speak() {
        if (!speakAll(speech_, options_.speechWorkers, options_.speechTool)) {
            problem("cannot write the spoken clips");
            return false;
        }
        // The queued clips never pass through place, so they are added to the file count here.
        report_.files += static_cast<int>(speech_.size());
        std::ofstream list(out_ / kGeneratedSpeechList);
        for (auto& a : report_.generated) list << a << "\n";
        return true;
    }

private:
    // A "/" is allowed, as assets lie in subfolders. A ".." could lead out of the pack, a NUL
    // would cut the name short, and a line break would split an entry in the list of spoken clips.
    static bool assetLoaderSafe(const std::string& asset) {
        return asset.find("..") == std::string::npos && asset.find('\\') == std::string::npos &&
               asset.find('\0') == std::string::npos && asset.find('\n') == std::string::npos;
    }
    static std::string joined(const std::vector<std::string>& v) {
        std::string s;
        for (auto& e : v) s += (s.empty() ? "" : ", ") + e;
        return s;
    }
    // The author's file, opened only when it is what it says: a name without control characters
    // (a NUL would end it early and open another file), a regular file (never a device, a pipe or
    // a folder), reached through links only when they stay inside `root`, the table's folder.
    // The open descriptor, or -1 with the problem said.
    int openSource(const fs::path& named, const std::string& cell, const fs::path& root, const std::string& what) {
        if (std::any_of(cell.begin(), cell.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
            problem(what + ": file " + Log::quoted(cell) +
                    " holds a control character, which no file name of a course has");
            return -1;
        }
        // Resolving follows every link and fails when something on the way does not exist, so this
        // is also the test for a missing file.
        std::error_code ec;
        const fs::path resolved = fs::canonical(named, ec);
        if (ec) {
            problem(what + ": file " + Log::quoted(cell) + " not found");
            return -1;
        }
        // The same path made absolute and tidied as text, without following links. Where it
        // differs from the resolved one, a link led elsewhere, and the end of it must lie inside
        // root.
        const fs::path lexical = fs::absolute(named, ec).lexically_normal();
        if (resolved != lexical && !inside(resolved, fs::canonical(root, ec))) {
            problem(what + ": file " + Log::quoted(cell) + " is a link to a file outside the table's folder");
            return -1;
        }
        // Opens the resolved path. O_NOFOLLOW refuses a link put there since, and O_NONBLOCK keeps
        // a pipe without a writer from holding up the open; on a regular file it changes nothing.
        const int fd = ::open(resolved.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        // Asks the open descriptor rather than the path, so the answer is about the file that will
        // be read.
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            problem(what + ": file " + Log::quoted(cell) + (fd < 0 ? " cannot be read" : " is not a regular file"));
            // Callers close only what they receive, so a descriptor that is turned down has to be
            // closed here.
            if (fd >= 0) ::close(fd);
            return -1;
        }
        // From here the caller owns the descriptor and closes it.
        return fd;
    }
    // The file's first bytes say it is the kind its ending names; models and materials are text.
    static bool kindOf(int fd, const std::string& ending) {
        unsigned char head[4096];
        // Reads at a given offset and leaves the descriptor's position alone, so nothing has to be
        // rewound before the copy.
        const ssize_t n = ::pread(fd, head, sizeof head, 0);
        if (n < 0) return false;
        // Compares a signature at an offset; a file too short to hold it does not match. The cast
        // is needed where char is signed, as 0x89 would otherwise be negative and differ from the
        // byte read.
        auto is = [&](size_t at, std::string_view magic) {
            return static_cast<size_t>(n) >= at + magic.size() &&
                   std::equal(magic.begin(), magic.end(), head + at,
                              [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
        };
        if (ending == ".png") return is(0, "\x89PNG\r\n\x1a\n");
        if (ending == ".jpg" || ending == ".jpeg") return is(0, "\xff\xd8\xff");
        // WAV and AVI share the RIFF wrapper: four bytes of size follow "RIFF", and the form name
        // at 8 tells the two apart.
        if (ending == ".wav") return is(0, "RIFF") && is(8, "WAVE");
        if (ending == ".ogg" || ending == ".ogv") return is(0, "OggS");
        if (ending == ".flac") return is(0, "fLaC");
        if (ending == ".avi") return is(0, "RIFF") && is(8, "AVI ");
        // An MP4 starts with the length of its first box, so the box name is found at 4.
        if (ending == ".mp4") return is(4, "ftyp");
        if (ending == ".webm") return is(0, "\x1a\x45\xdf\xa3");
        // Counts as text when there is no NUL among the first bytes, 4096 at most; an empty file
        // passes too.
        if (ending == ".obj" || ending == ".mtl") return std::find(head, head + n, '\0') == head + n;
        // An ending without a signature above is turned down, so a kind added to a list of endings
        // needs its line here as well.
        return false;
    }
    // The ending as shown in messages: ".png" becomes "PNG", and ".jpeg" is called JPG like
    // ".jpg".
    static std::string kindName(const std::string& ending) {
        std::string k = ending.substr(1);
        std::transform(k.begin(), k.end(), k.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return k == "JPEG" ? "JPG" : k;
    }
    // Writes the open source to `rel` in the pack, or moves it there (the demo's staging files).
    void place(int fd, const fs::path& source, const std::string& rel) {
        fs::path to = out_ / rel;
        // The overload without an error code throws; makePack catches that and gives up the pack.
        fs::create_directories(to.parent_path());
        std::error_code ec;
        // A file used twice (one clip for two names) is moved once and copied from where it went.
        auto earlier = moved_.find(source);
        bool done = false;
        if (earlier != moved_.end()) {
            fs::copy_file(earlier->second, to, fs::copy_options::overwrite_existing, ec);
            done = !ec;
        } else if (options_.moveFiles) {
            // The resolved path is moved, so that for a link the file itself goes into the pack
            // and not the link.
            fs::rename(fs::canonical(source, ec), to, ec);
            done = !ec;
            if (done) moved_[source] = to;
        }
        // Reached for plain copying and also when a move did not work, for instance between two
        // file systems. The descriptor is still open, so the content can be read from it.
        if (!done) done = copyOpen(fd, to);
        if (!done) problem("cannot write " + Log::quoted(rel) + "");
        ++report_.files;
    }
    // Copies the whole file from its start, whatever the descriptor's position, and returns false
    // when reading, writing or closing fails. An existing target is emptied first; one that is a
    // link is refused.
    static bool copyOpen(int fd, const fs::path& to) {
        const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (out < 0) return false;
        bool ok = true;
        char buffer[1 << 16];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
            // An interrupted read has delivered nothing and is repeated at the same offset.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // Zero is the end of the file and a success; a negative count is a read error.
                ok = n == 0;
                break;
            }
            // A write may take fewer bytes than offered, so the rest of the block is offered again
            // until it is gone.
            for (ssize_t w = 0; w < n;) {
                const ssize_t k = ::write(out, buffer + w, static_cast<size_t>(n - w));
                if (k < 0 && errno == EINTR) continue;
                if (k <= 0) {
                    ok = false;
                    break;
                }
                w += k;
            }
            if (!ok) break;
            at += n;
        }
        // Closing stands first so that it happens after a failure too, and its own result counts
        // because some write errors show only then.
        return ::close(out) == 0 && ok;
    }
    // The files a model or material names after `key` ("mtllib a.mtl", "map_Kd tex.png").
    static std::vector<std::string> references(const fs::path& file, const std::string& key) {
        std::vector<std::string> names;
        // A file that cannot be opened yields no lines and so an empty list.
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            // The key has to start the line and be followed by a space, so "bump" does not pick up
            // "map_bump" lines.
            if (!line.starts_with(key + " ")) continue;
            std::string name = line.substr(key.size() + 1);
            while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
            // Takes the last word, which skips options in front of the name: "map_Kd -s 1 1 1
            // tex.png" gives "tex.png".
            if (auto space = name.find_last_of(' '); space != std::string::npos) name = name.substr(space + 1);
            if (!name.empty()) names.push_back(name);
        }
        return names;
    }
    // A file a model names, kept at the same place relative to it, of the kind its key names;
    // names reaching outside the model's folder stay out.
    bool companion(const fs::path& fromDir, const std::string& name, const fs::path& toDir,
                   const std::vector<std::string>& endings, const std::string& what) {
        // True means that the file is in the pack, so the caller can go on to read it there.
        fs::path rel(name);
        if (rel.is_absolute() || name.find("..") != std::string::npos) {
            problem(what + ": the model names " + Log::quoted(name) + " outside its folder");
            return false;
        }
        const std::string ending = toLower(rel.extension().string());
        if (std::find(endings.begin(), endings.end(), ending) == endings.end()) {
            problem(what + ": the model names " + Log::quoted(name) + ", which is not one of " + joined(endings));
            return false;
        }
        std::error_code ec;
        fs::path to = toDir / rel;
        // Tested before the source, because in a move the first model to name the file has taken
        // it away already.
        if (fs::exists(to, ec)) return true;  // a shared material or picture
        if (!fs::exists(fromDir / rel, ec)) {
            problem(what + ": the model names " + Log::quoted(name) + ", which is not there");
            return false;
        }
        // Here the links are held to the folder of the file that named it, which is narrower than
        // the table's folder used for the author's own entries.
        const int fd = openSource(fromDir / rel, name, fromDir, what + " (named by the model)");
        if (fd < 0) return false;
        bool ok = kindOf(fd, ending);
        if (!ok)
            problem(what + ": the model names " + Log::quoted(name) + ", which is not a " + kindName(ending) +
                    " file inside");
        if (ok) {
            fs::create_directories(to.parent_path());
            // The error code is shared by resolving and moving; whichever failed, the next line
            // falls back to copying from the open descriptor.
            if (options_.moveFiles) fs::rename(fs::canonical(fromDir / rel, ec), to, ec);
            if (!options_.moveFiles || ec) ok = copyOpen(fd, to);
            if (!ok) problem("cannot write \"" + to.filename().string() + "\"");
            ++report_.files;
        }
        ::close(fd);
        return ok;
    }

    const CourseSource& course_;
    fs::path out_;
    const MakeOptions& options_;
    MakeReport& report_;
    // Asset names without endings, holding both placed files and queued clips; this is what makes
    // the first source win.
    std::set<std::string> written_;
    std::map<fs::path, fs::path> moved_;
    // Clips to be spoken, gathered by clip and worked off by speak.
    std::vector<SpeechJob> speech_;
};

// The catalogue arrays of one step, despite the name. Most get one entry for each unit, in unit
// order; words gets one for each word of the step, and makeStep sets challenge and cameraCards
// whole at the end.
struct UnitLists {
    orderedJson challenge = orderedJson::array(), colouring = orderedJson::array(), reading = orderedJson::array(),
                cameraCards = orderedJson::array(), quiz = orderedJson::array(), speaking = orderedJson::array(),
                camera = orderedJson::array(), models = orderedJson::array(), words = orderedJson::array();
};

// One unit: its record, and its entries in the step's catalogue lists.
void makeUnit(Maker& m, const UnitSource& u, UnitLists& lists) {
    const int s = u.step, n = u.unit;
    const std::string where = std::string(kCourseTable) + " step " + std::to_string(s) + " unit " + std::to_string(n);
    // The returned name goes into the unit record and the catalogue list alike, which keeps the
    // two pointing at the same file.
    const std::string page = m.picture(u.colouring, colouringPageAsset(s, n), where + " colouring");
    // The coloured page is optional, so an empty cell is passed over instead of reported.
    if (!u.colouringColoured.empty())
        m.picture(u.colouringColoured, colouredPageAsset(colouringPageAsset(s, n)), where + " colouring_coloured");
    const std::string model = m.model(u.model, colouringModelAsset(s, n), where + " model");
    lists.colouring.push_back(page);
    lists.models.push_back(model);

    orderedJson wordPics = orderedJson::array(), writtenPics = orderedJson::array(), wordClips = orderedJson::array();
    // Word files are named after the word alone, without step or unit, so a word that returns in
    // another unit shares its files. The three arrays grow together and keep one index for each
    // word.
    for (auto& w : u.words) {
        wordPics.push_back(
            m.picture(w.picture, wordPictureAsset(w.word), where + " word " + Log::quoted(w.word) + " picture"));
        writtenPics.push_back(
            m.picture(w.written, writtenWordAsset(w.word), where + " word " + Log::quoted(w.word) + " written"));
        wordClips.push_back(
            m.clip(w.clip, wordClipAsset(w.word), w.word, where + " word " + Log::quoted(w.word) + " clip"));
        // A word that appears in two units of the step is entered twice, as the list is not
        // searched for repeats.
        lists.words.push_back(writtenWordAsset(w.word));
    }

    orderedJson pagePics = orderedJson::array(), readingClips = orderedJson::array(),
                catalogPages = orderedJson::array();
    for (size_t d = 0; d < u.pages.size(); ++d) {
        const auto& p = u.pages[d];
        // Pages are numbered from 1 in asset names and messages, while the arrays count from 0.
        const int number = static_cast<int>(d) + 1;
        const std::string marked = markedText(p.text);
        const std::string label = where + " page " + std::to_string(number);
        auto pic = m.picture(p.picture, readingPageAsset(s, n, number), label);
        auto clip = m.clip(p.clip, readingClipAsset(s, n, number, marked), spokenText("_" + marked), label + " clip");
        pagePics.push_back(pic);
        readingClips.push_back(clip);
        orderedJson words = orderedJson::array();
        // No file is passed for a marked word. If the unit's word list above has made its clip,
        // that one is used; otherwise the word is spoken. This is why the words are handled before
        // the pages.
        for (auto& w : markedWords(marked))
            words.push_back(
                orderedJson{{"word", ""}, {"audioclip", m.clip("", wordClipAsset(w), w, label + " word " + w)}});
        catalogPages.push_back(orderedJson{{"pattern", pic},
                                           {"readingData", readingData(marked)},
                                           {"clipReading", clip},
                                           {"clipReading_add", nullptr},
                                           {"wordData", words}});
    }

    orderedJson speakClips = orderedJson::array(), speakWords = orderedJson::array(), speakPics = orderedJson::array(),
                colourWords = orderedJson::array(), catalogClips = orderedJson::array();
    for (size_t i = 0; i < u.speaking.size(); ++i) {
        const auto& sp = u.speaking[i];
        const int number = static_cast<int>(i) + 1;
        const std::string label = where + " speak " + std::to_string(number);
        const std::string word = sp.word.empty() ? starred(sp.text) : sp.word;
        const std::string marked = markedText(sp.text), plain = catalogueText(sp.text);
        // Each sentence gets two clips, because the asset name carries the text: the unit record's
        // name is built from the marked form, the catalogue's from the plain one.
        speakClips.push_back(m.clip(sp.clip, speakingClipAsset(s, n, number, marked), spokenText("_" + marked), label));
        catalogClips.push_back(
            m.clip(sp.clip, speakingCatalogueClipAsset(s, n, number, plain), spokenText("_" + plain), label));
        speakWords.push_back(word);
        // Shares its asset with the word list, so for a word listed above the picture is there
        // already and this cell may be empty.
        speakPics.push_back(m.picture(sp.picture, wordPictureAsset(word), label + " picture"));
        // The part to colour is the word itself unless the row names another.
        colourWords.push_back(sp.colour.empty() ? word : sp.colour);
    }

    m.record(unitLevelAsset(s, n), orderedJson{{"tex2DColoringPattern", page},
                                               {"goColoringModel", model},
                                               {"tex2DReadingPatterns", pagePics},
                                               {"audioClipsReadingSentence", readingClips},
                                               {"audioClipsSpeakingSentence", speakClips},
                                               {"listStrWord", speakWords},
                                               {"spritesWord", wordPics},
                                               {"spritesWordWithString", writtenPics},
                                               {"audioClipsWord", wordClips}});
    // The catalogue entries are appended after the record, once for each unit; makeStep calls in
    // unit order, and that order is the unit's index in the catalogue.
    lists.reading.push_back(orderedJson{{"data", catalogPages}});
    lists.quiz.push_back(orderedJson{{"texture2DWords", wordPics},
                                     {"texture2DWordsAddedString", writtenPics},
                                     {"words", orderedJson::array()},
                                     {"audioClipWords", wordClips}});
    lists.speaking.push_back(orderedJson{{"spritesImage", speakPics},
                                         {"strsSpeakingWord", orderedJson::array()},
                                         {"strsColorWord", colourWords},
                                         {"audioClipsSentenceRead", catalogClips},
                                         {"strsSpeakingSentence", orderedJson::array()}});
    m.file(u.chant, chantAsset(s, n), kClipEndings, where + " chant");
}

// The character's frames: files animAA_F in its folder, grouped by animation, in frame order.
orderedJson characterFrames(Maker& m, const CourseSource& course, const StepSource& st, const std::string& where) {
    // Sorted by animation and then by frame number, since a folder is walked in no particular
    // order; as numbers, frame 10 comes after frame 9.
    std::map<int, std::map<int, fs::path>> frames;
    std::error_code ec;
    // Absolute: the frames found are named to `picture` by their whole path.
    const fs::path dir = fs::absolute(fs::path(course.baseDir) / st.character, ec);
    const bool control = std::any_of(st.character.begin(), st.character.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    const fs::path base = fs::canonical(course.baseDir, ec);
    const fs::path resolved = fs::canonical(dir, ec);
    // A folder that cannot be resolved is not called a link. The walk below then finds nothing,
    // and the line about missing frames says it.
    const bool linked = !ec && resolved != dir.lexically_normal();
    if (control || (!fs::path(st.character).is_absolute() && linked && !inside(resolved, base))) {
        m.problem(where + ": character folder " + Log::quoted(st.character) +
                  (control ? " holds a control character" : " is a link to a folder outside the table's folder"));
        return orderedJson::array();
    }
    // One or two digits for the animation and up to three for the frame, so the numbers always fit
    // an int. The whole stem must match: "anim03_12" is animation 3, frame 12, and "anim03_12b" is
    // passed over.
    static const std::regex name("anim([0-9]{1,2})_([0-9]{1,3})");
    for (auto& e : fs::directory_iterator(dir, ec)) {
        std::smatch match;
        const std::string stem = e.path().stem().string();
        const std::string ending = toLower(e.path().extension().string());
        if (!std::regex_match(stem, match, name) ||
            std::find(kPictureEndings.begin(), kPictureEndings.end(), ending) == kPictureEndings.end())
            continue;
        // Leading zeros drop out, so anim3_1 and anim03_01 mean the same frame and the one met
        // later stays.
        frames[std::stoi(match[1].str())][std::stoi(match[2].str())] = e.path();
    }
    if (frames.empty())
        m.problem(where + ": no character frames (animAA_F pictures) in " + Log::quoted(st.character) + "");
    orderedJson anims = orderedJson::array();
    const int last = frames.empty() ? -1 : frames.rbegin()->first;
    // An animation's position in the array is its number, so gaps are filled: with animations 0
    // and 2 there are three entries, the middle one empty. With no frames last is -1 and the loop
    // does not run.
    for (int a = 0; a <= last; ++a) {
        orderedJson list = orderedJson::array();
        for (auto& [f, file] : frames[a])
            list.push_back(m.picture(file.string(), characterFrameAsset(st.step, a, f), where + " character"));
        anims.push_back(orderedJson{{"sprites", list}});
    }
    return anims;
}

// Wraps one list for each step as {"step": [{field: list}, ...]}, the shape used for lists with
// one plain name for each unit; unitSteps does the same for lists whose units are objects.
orderedJson steps(const std::vector<orderedJson>& perStep, const char* field) {
    orderedJson out = orderedJson::array();
    for (auto& s : perStep) out.push_back(orderedJson{{field, s}});
    return orderedJson{{"step", out}};
}
orderedJson unitSteps(const std::vector<orderedJson>& perStep) {
    orderedJson out = orderedJson::array();
    for (auto& s : perStep) out.push_back(orderedJson{{"unit", s}});
    return orderedJson{{"step", out}};
}

// One step: its record, character, camera items and the catalogue lists of its units.
void makeStep(Maker& m, const CourseSource& course, const StepSource& st, std::vector<UnitLists>& catalogue) {
    const int s = st.step;
    const std::string where = std::string(kStepsTable) + " step " + std::to_string(s);
    // One slot for each unit, which puts table rows of any order into unit order. It relies on
    // unit numbers from 1 to kUnitsPerStep; a second row for the same unit replaces the first.
    std::vector<const UnitSource*> units(kUnitsPerStep, nullptr);
    for (auto& u : course.units)
        if (u.step == s) units[static_cast<size_t>(u.unit - 1)] = &u;
    // A missing unit is reported and the rest of the step is still made, so further problems come
    // out in the same run. The shifted positions this leaves in the lists do not matter, as the
    // pack is discarded.
    for (int n = 1; n <= kUnitsPerStep; ++n)
        if (!units[static_cast<size_t>(n - 1)])
            m.problem(std::string(kCourseTable) + ": no row for step " + std::to_string(s) + " unit " +
                      std::to_string(n));

    const std::string character = characterAsset(s);
    // The frames are placed while the arguments are built, so the character's pictures are in the
    // pack before its record.
    m.record(character, orderedJson{{"type", st.characterType},
                                    {"bSpriteAnim", true},
                                    {"unitAnimation", characterFrames(m, course, st, where)}});

    UnitLists lists;
    orderedJson cards = orderedJson::array(), camCards = orderedJson::array(), pictures = orderedJson::array(),
                real = orderedJson::array(), chars = orderedJson::array(), flips = orderedJson::array();
    for (int n = 1; n <= kUnitsPerStep; ++n) {
        const UnitSource* u = units[static_cast<size_t>(n - 1)];
        if (!u) continue;
        const std::string uw = std::string(kCourseTable) + " step " + std::to_string(s) + " unit " + std::to_string(n);
        // Each array gets one entry in this loop, so card, camera card, picture, thumb, pose and
        // flip of a unit share an index. A unit's camera item has the unit's own number.
        cards.push_back(m.picture(u->card, cardAsset(s, n), uw + " card"));
        camCards.push_back(m.picture(u->cameraCard, cameraCardAsset(s, n), uw + " camera_card"));
        auto pic = m.picture(u->cameraPicture, cameraItemAsset(s, n, "picture"), uw + " camera_picture");
        auto thumb = m.picture(u->cameraThumb, cameraItemAsset(s, n, "thumb"), uw + " camera_thumb");
        auto pose = m.picture(u->cameraCharacter, cameraItemAsset(s, n, "character"), uw + " camera_character");
        pictures.push_back(pic);
        real.push_back(thumb);
        chars.push_back(pose);
        flips.push_back(u->cameraFlip);
        // The catalogue repeats the camera item as one object, built from the names already
        // returned, so no file is placed again.
        lists.camera.push_back(orderedJson{
            {"sprShowItem", orderedJson::array({thumb, pose})}, {"sprPictureItem", pic}, {"bFlipx", u->cameraFlip}});
    }
    m.record(stepLevelAsset(s), orderedJson{{"cardImages", cards},
                                            {"cameraUnlockImages", camCards},
                                            {"stepCharacter", character},
                                            {"colorStep", colourJson(st.rgb)}});
    m.record(arCameraAsset(s), orderedJson{{"spritesPicture", pictures},
                                           {"spritesSelectRealImage", real},
                                           {"spriteSelectCharacterImage", chars},
                                           {"bFlipX", flips}});
    m.file(st.music, cameraMusicAsset(s), kClipEndings, where + " camera_music");
    // Follows the step's own files; makeUnit appends to the lists, so it must run in unit order.
    for (auto* u : units)
        if (u) makeUnit(m, *u, lists);
    // The catalogue takes the same card arrays as the step record, so the two cannot differ.
    lists.challenge = cards;
    lists.cameraCards = camCards;
    catalogue.push_back(std::move(lists));
}

void makeShell(Maker& m, const CourseSource& course) {
    std::map<std::string, const ShellSource*> given;
    // Pointers into the course's rows, valid while it is unchanged. For an asset listed twice the
    // later row counts.
    for (auto& s : course.shell) given[s.asset] = &s;
    // Finds the table row of an asset and places it by kind. Like the Maker's calls it returns the
    // name even when the row is missing, so the record around it can still be built.
    auto take = [&](const std::string& asset, AssetKind kind) {
        auto it = given.find(asset);
        const std::string where = std::string(kShellTable) + " " + Log::quoted(asset) + "";
        if (it == given.end()) {
            m.problem(std::string(kShellTable) + ": no row for " + Log::quoted(asset) + "");
            return asset;
        }
        const ShellSource& s = *it->second;
        switch (kind) {
            case AssetKind::Clip: return m.clip(s.file, asset, s.text, where);
            case AssetKind::Film: return m.file(s.file, asset, filmEndings(), where);
            default: return m.picture(s.file, asset, where);
        }
    };
    orderedJson players = orderedJson::array();
    // The order of the players is the order of the constant, and the players are later known by
    // that position.
    for (const char* a : kInterfaceSoundAssets) players.push_back(orderedJson{{"clip", take(a, AssetKind::Clip)}});
    m.record(kSoundManagerAsset, orderedJson{{"audioSources", players}});
    orderedJson unitButtons = orderedJson::array();
    for (int u = 1; u <= kUnitsPerStep; ++u) unitButtons.push_back(take(unitButtonAsset(u), AssetKind::Picture));
    orderedJson stepButtons = orderedJson::array();
    // One button for each row of the steps table, in its order; makePack passes the steps sorted,
    // so the position gives the step.
    for (auto& st : course.steps)
        stepButtons.push_back(m.picture(st.button, stepButtonAsset(st.step),
                                        std::string(kStepsTable) + " step " + std::to_string(st.step) + " button"));
    m.record(kStepUIAsset, orderedJson{{"listSpriteStep", stepButtons}, {"listSpriteUnit", unitButtons}});
    // Films and general clips come from this table. Clips under Chant/ and CameraShooting/ are
    // left out, while makeUnit and makeStep place chants and camera music from their own rows. An
    // asset taken above is not placed twice.
    for (const FixedAsset& a : fixedAssets())
        if (a.kind == AssetKind::Film ||
            (a.kind == AssetKind::Clip && !a.path.starts_with("Chant/") && !a.path.starts_with("CameraShooting/")))
            take(a.path, a.kind);
    // The camera screens' spoken guidance is the pack's choice: made when the table has it.
    for (auto& s : course.shell)
        if (isGuideClip(s.asset))
            m.clip(s.file, s.asset, s.text, std::string(kShellTable) + " " + Log::quoted(s.asset));
    // Goes through the rows the other way round: one that names no fixed asset, unit button, guide
    // clip or interface sound is reported, which catches a misspelt name that would otherwise go
    // unnoticed.
    for (auto& s : course.shell)
        if (std::find_if(fixedAssets().begin(), fixedAssets().end(), [&](auto& a) { return a.path == s.asset; }) ==
                fixedAssets().end() &&
            !s.asset.starts_with("UI/unit") && !isGuideClip(s.asset) &&
            std::find(std::begin(kInterfaceSoundAssets), std::end(kInterfaceSoundAssets), s.asset) ==
                std::end(kInterfaceSoundAssets))
            m.problem(std::string(kShellTable) + ": " + Log::quoted(s.asset) + " is no asset the app opens");
}

// Turns the lists gathered for each step into one record by field. lists[i] and course.steps[i]
// must be the same step, which holds because makePack fills the lists by walking the same sorted
// steps.
void makeCatalogue(Maker& m, const CourseSource& course, const std::vector<UnitLists>& lists) {
    std::vector<orderedJson> challenge, colouring, reading, cameraCards, quiz, speaking, camera, models, words;
    orderedJson colours = orderedJson::array();
    for (size_t i = 0; i < lists.size(); ++i) {
        auto& l = lists[i];
        challenge.push_back(l.challenge);
        colouring.push_back(l.colouring);
        reading.push_back(l.reading);
        cameraCards.push_back(l.cameraCards);
        quiz.push_back(l.quiz);
        speaking.push_back(l.speaking);
        camera.push_back(l.camera);
        models.push_back(l.models);
        colours.push_back(colourJson(course.steps[i].rgb));
    }
    orderedJson wordTextures = orderedJson::array();
    // Needs no "step" wrapper like the others: the record holds this as a bare array with one
    // object for each step.
    for (auto& l : lists) wordTextures.push_back(orderedJson{{"sprites", l.words}});
    m.record(kImageDatabaseAsset, orderedJson{{"challengeCardList", steps(challenge, "unit_tex2d")},
                                              {"coloringPatternList", steps(colouring, "unit_tex2d")},
                                              {"readingPatternList", unitSteps(reading)},
                                              {"cameraCardList", steps(cameraCards, "unit_tex2d")},
                                              {"wordQuizList", unitSteps(quiz)},
                                              {"speakingList", unitSteps(speaking)},
                                              {"cameraList", unitSteps(camera)},
                                              {"colorsStep", colours},
                                              {"readingWordTexturesStep", wordTextures}});
    // The models have a record of their own, with the same nesting by step and unit.
    m.record(kModelingDatabaseAsset, orderedJson{{"coloringModelList", steps(models, "unit_prefabs")}});
}

}  // namespace

MakeReport makePack(const CourseSource& course, const std::string& outFolder, const MakeOptions& options) {
    MakeReport report;
    std::error_code ec;
    // "OUT/" is the folder OUT.
    fs::path out = fs::path(outFolder).lexically_normal();
    if (out.filename().empty() && out.has_parent_path()) out = out.parent_path();
    const std::string outDir = out.string();
    // Looks at the entry itself without following it, so a link is turned down here even when it
    // leads to a folder.
    if (fs::exists(fs::symlink_status(out, ec)) && !fs::is_directory(fs::symlink_status(out, ec))) {
        report.problems.push_back(Log::quoted(outFolder) + " is a file, not a folder; give a new folder");
        return report;
    }
    // A folder that exists but is empty is accepted, with or without replace.
    if (!options.replace && fs::exists(out, ec) && !fs::is_empty(out, ec)) {
        report.problems.push_back(Log::quoted(outFolder) + " already holds files; give a new folder");
        return report;
    }
    // A folder of our own beside the pack: nothing already there is removed.
    const fs::path parent = out.has_parent_path() ? out.parent_path() : fs::path(".");
    fs::create_directories(parent, ec);
    // Lies beside the target so that the rename at the end stays within one file system. mkdtemp
    // writes the chosen letters over the six X, so pattern holds the real name afterwards.
    std::string pattern = (parent / (out.filename().string() + ".partial-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        report.problems.push_back("cannot make a folder beside " + Log::quoted(outFolder) + ": " +
                                  std::strerror(errno));
        return report;
    }
    const fs::path work = pattern;

    try {
        std::vector<StepSource> steps = course.steps;
        std::sort(steps.begin(), steps.end(), [](auto& a, auto& b) { return a.step < b.step; });
        // After sorting, step s must be at position s - 1. Rows 1, 2 and 4 leave 4 in the third
        // place, so step 3 is reported.
        for (int s = 1; s <= kSteps; ++s)
            if (static_cast<int>(steps.size()) < s || steps[static_cast<size_t>(s - 1)].step != s)
                report.problems.push_back(std::string(kStepsTable) + ": no row for step " + std::to_string(s));
        // With a step missing nothing is made at all, because the lists and the catalogue go by
        // position.
        if (report.problems.empty()) {
            CourseSource sorted = course;
            sorted.steps = steps;
            Maker m(sorted, work, options, report);
            std::vector<UnitLists> lists;
            // Order matters: the steps fill the lists that makeCatalogue reads, and the shell may
            // add clips to be spoken, so speech comes last.
            for (auto& st : sorted.steps) makeStep(m, sorted, st, lists);
            makeCatalogue(m, sorted, lists);
            makeShell(m, sorted);
            // Speaking is left out once a problem is known, since the pack would be thrown away
            // anyway.
            if (report.problems.empty()) m.speak();
        }
    } catch (const std::exception& e) {
        // Catches what the throwing file system calls and the JSON library raise, so the work
        // folder is still removed below.
        report.problems.push_back(std::string("cannot make the pack: ") + e.what());
    }
    // One problem is enough to drop the whole pack, so an existing folder is not touched by a run
    // that failed to make its files.
    if (!report.problems.empty()) {
        fs::remove_all(work, ec);
        return report;
    }
    // rename replaces an empty folder at once; a full one only when asked to.
    if (options.replace && fs::is_directory(out, ec) && !fs::is_empty(out, ec)) fs::remove_all(out, ec);
    // The finished pack appears under its name in one step; until then no half-made folder stands
    // there.
    fs::rename(work, out, ec);
    if (ec) {
        report.problems.push_back("cannot make the folder " + Log::quoted(outFolder) + ": " + ec.message());
        // The target could not be taken, so the work folder is removed rather than left beside it.
        fs::remove_all(work, ec);
    }
    return report;
}

}  // namespace pl
