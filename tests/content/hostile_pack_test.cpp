// A content pack of missing, truncated, wrongly typed and hostile files: every record loads
// through the content layer and through `pagelens pack check` with one clear line per problem,
// and nothing crashes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>

#include "content/asset_paths.h"
#include "content/content_pack.h"
#include "content/pack_check.h"
#include "platform/devices/asset_loader.h"
#include "platform/core/log.h"
#include "platform/devices/virtual_camera.h"
#include "platform/devices/atomic_file.h"
#include "platform/media/sound_clip.h"
#include "support/hostile_files.h"
#include "support/paths.h"
#include "support/text_files.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

using pltest::jpegClaiming;
using pltest::pngClaiming;

using pltest::hasLine;
using pltest::writeFile;

namespace {

// Encodes 200 x 150 random pixels as PNG bytes, held in a std::string so that tests can cut them
// with substr. Noise hardly compresses: about 90,000 bytes of pixels stay near that size, so a cut
// at a half or a third lands deep in the pixel data, with the header and its size intact.
std::string goodPng() {
    cv::Mat m(150, 200, CV_8UC3);
    cv::randu(m, 0, 256);
    std::vector<unsigned char> bytes;
    cv::imencode(".png", m, bytes);
    return {bytes.begin(), bytes.end()};
}

// The JPEG counterpart of goodPng. Noise makes the scan long compared with the headers, so the
// half kept for cutshort.jpg still states its full size and lacks only picture data.
std::string goodJpeg() {
    cv::Mat m(150, 200, CV_8UC3);
    cv::randu(m, 0, 256);
    std::vector<unsigned char> bytes;
    cv::imencode(".jpg", m, bytes);
    return {bytes.begin(), bytes.end()};
}

// Builds WAV bytes by writing a mono clip at 8000 Hz to a scratch file and reading it back, so the
// bytes are what the program's own writer makes. wav(8000) is one second of sound; wav(0) is a
// well-formed file without a single sample. Each call reuses the same scratch name, so only the
// returned bytes outlive the next call.
std::string wav(int samples) {
    const std::string file = pltest::tempDir("hostile-wav") + "/clip.wav";
    pl::SoundClip clip("clip", samples, 1, 8000);
    EXPECT_TRUE(pl::writeWavFile(file, clip));
    std::string bytes;
    pl::readFile(file, bytes);
    return bytes;
}

// The hostile pack: each file is one kind of bad input.
fs::path makeHostilePack() {
    // Two tests build the pack under this same name, and create_symlink throws if its link already
    // exists, so tempDir has to hand back a folder without the last run's files.
    const fs::path root = pltest::tempDir("hostile-pack");
    const fs::path pack = root / "pack";
    const std::string png = goodPng();
    writeFile(pack / "Cards/good.png", png);
    writeFile(pack / "Cards/huge.png", pngClaiming(100000, 100000));
    // Only the width is over the limit: 60000 x 200 is 12 million pixels, far fewer than the 67
    // million of 8192 x 8192. A limit on area alone would let this one through.
    writeFile(pack / "Cards/wide.jpg", jpegClaiming(60000, 200));
    writeFile(pack / "Cards/truncated.png", png.substr(0, png.size() / 2));
    const std::string jpeg = goodJpeg();
    writeFile(pack / "Cards/cutshort.jpg", jpeg.substr(0, jpeg.size() / 2));
    writeFile(pack / "Cards/notapicture.png", "this is text, not a picture");
    // Unit 1's colouring page coloured in, which only the card tray reads.
    writeFile(pack / "Cards/huge_coloured.png", png.substr(0, png.size() / 3));
    // A real, readable picture beside the pack, so that Cards/link can be refused only for where
    // it leads, not for what it holds.
    writeFile(root / "outside.png", png);
    fs::create_symlink(root / "outside.png", pack / "Cards/link.png");
    // A valid file with no samples is reported as empty, not as unreadable, and still gives a clip
    // of length 0.
    writeFile(pack / "Sound/empty.wav", wav(0));
    const std::string second = wav(8000);
    // Cut to a third of one second of sound. kExpectedLines has no entry for this file, so the
    // tests do not fix how it is reported.
    writeFile(pack / "Sound/truncated.wav", second.substr(0, second.size() / 3));
    writeFile(pack / "Sound/notasound.wav", "RIFF????WAVEjunk");
    writeFile(pack / "Chant/chant_S1U01.wav", wav(0));

    // Nearly every field here has the wrong type or a bad path, yet the JSON itself is valid, so
    // the catalogue must still be read field by field. In unit_tex2d the good picture comes last,
    // at index 5, to show that the five bad entries before it neither stop the list nor shift it.
    // The 1e308 in colorsStep is a finite number, so it fails on the range 0 to 1, not on its
    // type.
    writeFile(pack / "Prefab/ImageDatabase.json", R"({
      "challengeCardList": {"step": "not a list"},
      "coloringPatternList": 7,
      "cameraCardList": {"step": [{"unit_tex2d": ["../../outside", "/etc/hostname", "Cards/huge", null, 5, "Cards/good"]}]},
      "readingPatternList": {"step": [{"unit": [{"data": [{"pattern": "Cards/notapicture", "readingData": 3,
          "clipReading": "Sound/empty", "wordData": [{"word": ["x"], "audioclip": "Sound/truncated"}]}]}]}]},
      "wordQuizList": {"step": [{"unit": [{"texture2DWords": [true], "texture2DWordsAddedString": {}, "words": [1],
          "audioClipWords": ["Sound/notasound"]}]}]},
      "speakingList": [],
      "cameraList": {"step": [{"unit": [{"sprShowItem": "x", "sprPictureItem": "Cards/link", "bFlipx": "yes"}]}]},
      "colorsStep": [[1, 2], "red", [0, 0, 0, "a"], [1e308, 0, 0, 1]],
      "readingWordTexturesStep": null
    })");
    // Eight cards of which only index 0 can load. The raw string holds the JSON escape of a
    // backslash, so the path after parsing is Cards\good with a single backslash, as the expected
    // line shows it.
    writeFile(pack / "Prefab/DB_StepLevel1.json", R"({
      "cardImages": ["Cards/good", "Cards/huge", "Cards/../../../outside", "/etc/hostname", "Cards/missing", 42,
                     "Cards\\good", "Cards/wide"],
      "cameraUnlockImages": "nope", "stepCharacter": 12, "colorStep": [1, "a", 3, 4]})");
    // Sound JSON until it is cut in half, which leaves the object open; the record for step 2 must
    // then fail as a whole, not load the part that was there.
    const std::string step2 = R"({"cardImages": ["Cards/good", "Cards/good"], "cameraUnlockImages": []})";
    writeFile(pack / "Prefab/DB_StepLevel2.json", step2.substr(0, step2.size() / 2));
    writeFile(pack / "Prefab/DB_StepLevel3.json", "this is not JSON");
    writeFile(pack / "Prefab/UnitDB/UnitDBS1U01.json", R"({
      "tex2DColoringPattern": "Cards/huge", "goColoringModel": "../Model/x",
      "tex2DReadingPatterns": ["Cards/good", "Cards/wide", "Cards/truncated", "Cards/cutshort"],
      "audioClipsReadingSentence": ["Sound/empty", "Sound/truncated"],
      "audioClipsSpeakingSentence": "x", "listStrWord": [1, null, "cat"], "spritesWord": {"a": 1},
      "spritesWordWithString": [], "audioClipsWord": [["nested"]]})");
    // Valid JSON, but the top level is a list. This has a line of its own, apart from the one for
    // text that does not parse.
    writeFile(pack / "Prefab/UnitDB/UnitDBS1U02.json", "[1, 2, 3]");
    writeFile(pack / "Prefab/UnitDB/UnitDBS1U03.json", "");
    // Opened 200,000 times and never closed, so it is expected as invalid JSON. The next file
    // closes each of its brackets, so depth is the only thing wrong with it and it gets the line
    // about 64 levels. Both would exhaust the stack of a parser that recursed without a limit.
    writeFile(pack / "Prefab/UnitDB/UnitDBS1U04.json", std::string(200000, '['));
    writeFile(pack / "Prefab/UnitDB/UnitDBS1U05.json", std::string(100000, '[') + std::string(100000, ']'));
    // The s suffix keeps the raw NUL in the string; without it the text would end there. The bytes
    // FF and FE can never occur in UTF-8, and a bare control character is not allowed inside a
    // JSON text either.
    writeFile(pack / "Prefab/UnitDB/UnitDBS1U06.json", "{\"listStrWord\": [\"\x00\xff\xfe\"]}"s);
    // Here the NUL is written as a JSON escape, since a raw string leaves the backslash alone. The
    // file therefore parses, and the NUL turns up only in the decoded path, where the path check
    // has to refuse it.
    writeFile(pack / "Prefab/UnitDB/UnitDBS1U07.json", R"({"tex2DColoringPattern": "Cards/\u0000/good"})");
    writeFile(pack / "Prefab/ARCameraDB/DB_ARCameraStep1.json",
              R"({"spritesPicture": ["Cards/good", "Cards/link"], "spritesSelectRealImage": null,
              "spriteSelectCharacterImage": [3], "bFlipX": [1, "true", true]})");
    writeFile(pack / "Prefab/ModelingDatabase.json",
              R"({"coloringModelList": {"step": [{"unit_prefabs": ["/abs/model", "Model/none", 9]}]}})");
    writeFile(pack / "Prefab/StepUI.json", R"({"listSpriteStep": null, "listSpriteUnit": "Cards/good"})");
    // Volumes are wrong at list positions 0 and 3, which pack check reports as players 1 and 4.
    // Those two lines are looked for only in the pack check test, because the other test never
    // reads this record.
    writeFile(
        pack / "Prefab/SoundMgr.json",
        R"({"audioSources": [{"clip": 5, "volume": -5}, {}, "x", {"clip": "Sound/truncated", "volume": 1e308}]})");
    // Callers get the pack folder itself; its parent also belongs to the test and is where output
    // can go without becoming part of the pack.
    return pack;
}

// Each bad input and the line that must name it.
const std::vector<std::string> kExpectedLines = {
    "asset path refused: \"../../outside\"",
    "asset path refused: \"/etc/hostname\"",
    "asset path refused: \"Cards/../../../outside\"",
    "asset path refused: \"Cards\\good\"",
    "asset path refused (outside the pack): \"Cards/link\"",
    "asset path refused: \"Cards/",  // the path with a NUL inside
    "picture too large: \"Cards/huge\" (100000 x 100000)",
    "picture too large: \"Cards/wide\" (60000 x 200)",
    "picture unreadable: \"Cards/notapicture\"",
    "picture unreadable: \"Cards/truncated\"",
    "picture unreadable: \"Cards/cutshort\"",
    "asset not found: \"Cards/missing\"",
    "sound is empty: \"Sound/empty\"",
    "sound is empty: \"Chant/chant_S1U01\"",
    "sound unreadable: \"Sound/notasound\"",
    "asset is not valid JSON: \"Prefab/DB_StepLevel2\"",
    "asset is not valid JSON: \"Prefab/DB_StepLevel3\"",
    "asset is not valid JSON: \"Prefab/UnitDB/UnitDBS1U03\"",
    "asset is not valid JSON: \"Prefab/UnitDB/UnitDBS1U04\"",
    "asset is not valid JSON: \"Prefab/UnitDB/UnitDBS1U06\"",
    "record \"Prefab/UnitDB/UnitDBS1U02\" is not a JSON object",
    "asset is nested deeper than 64 levels: \"Prefab/UnitDB/UnitDBS1U05\"",
    "asset not found: \"Prefab/UnitDB/UnitDBS1U08\"",
    "record \"Prefab/ImageDatabase\": challengeCardList.step is not a list",
    "record \"Prefab/ImageDatabase\": coloringPatternList is not an object",
    "record \"Prefab/ImageDatabase\": cameraCardList.step[0].unit_tex2d[4] is not an asset path",
    "record \"Prefab/ImageDatabase\": readingPatternList.step[0].unit[0].data[0].readingData is not a text",
    "record \"Prefab/ImageDatabase\": cameraList.step[0].unit[0].bFlipx is not true or false",
    "record \"Prefab/ImageDatabase\": colorsStep[1] is not a colour of four numbers",
    "record \"Prefab/ImageDatabase\": colorsStep[3] is not a colour of four numbers from 0 to 1",
    "record \"Prefab/DB_StepLevel1\": cardImages[5] is not an asset path",
    "record \"Prefab/DB_StepLevel1\": cameraUnlockImages is not a list",
    "record \"Prefab/DB_StepLevel1\": stepCharacter is not an asset path",
    "record \"Prefab/UnitDB/UnitDBS1U01\": listStrWord[0] is not a text",
    "record \"Prefab/UnitDB/UnitDBS1U01\": audioClipsWord[0] is not an asset path",
    "record \"Prefab/ARCameraDB/DB_ARCameraStep1\": bFlipX[1] is not true or false",
    "asset path refused: \"/abs/model\"",
};


}  // namespace

TEST(HostilePack, EveryRecordLoadsWithOneClearLinePerBadFile) {
    const fs::path pack = makeHostilePack();
    // Declared outside the block below, so the capture is still running when the engine and the
    // loader are destroyed and takes in what they log until then.
    pl::LogCapture log;
    {
        pl::Engine engine;
        pl::AssetLoader loader(pack.string());
        auto* catalogue = pl::createImageDatabase(engine, loader);
        ASSERT_TRUE(catalogue) << "a catalogue with bad fields is still read";
        // A refused or unreadable entry keeps its place as an empty slot, so an index still means
        // the same unit: six entries in, six slots out.
        EXPECT_EQ(catalogue->cameraCardList.step.at(0).unitPictures.size(), 6u);
        EXPECT_TRUE(catalogue->cameraCardList.step[0].unitPictures[5]) << "the good picture among bad ones loads";
        for (int step = 1; step <= 3; ++step) {
            auto* rec = pl::createStepLevel(engine, loader, step);
            // Only step 1 has a record that parses; step 2 is cut in half and step 3 is plain
            // text, so both must give null.
            EXPECT_EQ(rec != nullptr, step == 1);
            if (rec) {
                ASSERT_EQ(rec->cardImages.size(), 8u);
                EXPECT_TRUE(rec->cardImages[0]);
                for (size_t i = 1; i < rec->cardImages.size(); ++i) EXPECT_FALSE(rec->cardImages[i]) << i;
            }
            // In step 1, units 1 to 7 have a file and unit 8 has none, which yields the expected
            // "asset not found" line. Steps 2 and 3 have no unit files at all, so each call there
            // must cope with a missing record.
            for (int unit = 1; unit <= 8; ++unit) pl::createUnitLevel(engine, loader, step, unit);
            pl::createARCamera(engine, loader, step);
            loader.loadClip(pl::chantAsset(step, 1));
            engine.frame();
        }
        pl::ModelingDatabase models;
        // The read succeeds although none of the listed models can be loaded: bad entries cost a
        // line each, not the whole record.
        EXPECT_TRUE(pl::readModelingDatabase(loader, models));
        pl::StepUIManager ui;
        EXPECT_TRUE(pl::readStepUI(loader, ui));
        auto clip = loader.loadClip("Sound/empty");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->length(), 0.0f);
    }
    std::vector<std::string> errors;
    for (auto& l : log.lines())
        if (l.level == pl::LogLevel::Error) errors.push_back(l.text);
    for (auto& expected : kExpectedLines) EXPECT_TRUE(hasLine(errors, expected)) << expected;
    // One line per problem: a picture refused for its size is not reported unreadable as well.
    EXPECT_FALSE(hasLine(errors, "picture unreadable: \"Cards/huge\""));
    // A bad value may be quoted in its line, but not at whatever length the file gives it.
    for (auto& line : errors) EXPECT_LT(line.size(), 300u) << "one short line per problem: " << line.substr(0, 300);
}

TEST(HostilePack, PackCheckNamesEveryProblemAndExitsNonZero) {
    if (!pltest::pagelensBuilt()) GTEST_SKIP() << "the pagelens program is not built";
    const fs::path pack = makeHostilePack();
    // The output goes beside the pack, not into it, so the check never meets its own report among
    // the files.
    const std::string out = (pack.parent_path() / "check.txt").string();
    std::string cmd = "'";
    cmd += pltest::binaryDir() + "/pagelens' pack check --no-recognition '" + pack.string() + "' > '" + out + "' 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "pack check died";
    // A program killed by a signal can come back through the shell as an ordinary exit code, for
    // instance 139 for signal 11. Asking for exactly 1 tells problems found from a crash that the
    // check above lets pass.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string text;
    ASSERT_TRUE(pl::readFile(out, text));
    std::vector<std::string> lines;
    // Splits at newlines and keeps a last line that has none. Text ending in a newline adds no
    // empty line: for "a\nb\n" the start moves 0, 2, 4 and stops at the size, 4. That is what
    // makes lines.back() the summary further down.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // Lines naming the step-2 and step-3 records and the catalogue's are the same as above.
    for (auto& expected : kExpectedLines) EXPECT_TRUE(hasLine(lines, expected)) << expected << "\n" << text;
    for (const char* line :
         {"player 1 volume -5 is not a number from 0 to 1", "player 4 volume 1e+308 is not a number from 0 to 1",
          "picture unreadable: \"Cards/huge_coloured\""})
        EXPECT_TRUE(hasLine(lines, line)) << line << "\n" << text;
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("pack check: "), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(" problems"), std::string::npos);
}

TEST(HostilePack, PictureFilesOutsideThePackRefuseAHugeHeaderToo) {
    const fs::path dir = pltest::tempDir("hostile-files");
    writeFile(dir / "good.png", goodPng());
    writeFile(dir / "huge.png", pngClaiming(100000, 100000));
    std::string tooLarge;
    // With a limit given, an oversized picture comes back as an empty Mat and its claimed size is
    // written to the last argument, which is how a caller can tell it from an unreadable one.
    EXPECT_TRUE(pl::readImageFile((dir / "huge.png").string(), cv::IMREAD_COLOR, 8192, &tooLarge).empty());
    EXPECT_EQ(tooLarge, "(100000 x 100000)");
    EXPECT_FALSE(pl::readImageFile((dir / "good.png").string(), cv::IMREAD_COLOR).empty());

    pl::VirtualCamera camera;
    EXPECT_FALSE(camera.showFile((dir / "huge.png").string(), 0, 1, {}));
    // The checks above need only the library, so they have already run by the time the test skips
    // for want of the program.
    if (!pltest::pagelensBuilt()) GTEST_SKIP() << "the pagelens program is not built";
    // The command line says so in one line and exits with its error code.
    for (const char* args : {"--pattern '%s/good.png' '%s/huge.png'", "--pattern '%s/huge.png' '%s/good.png'"}) {
        // Each pattern has exactly two %s and both take the same folder. Anything past 1023
        // characters is cut off by snprintf, so the temporary folder's path has to stay short.
        char line[1024];
        std::snprintf(line, sizeof line, args, dir.c_str(), dir.c_str());
        std::string cmd = "'";
        cmd += pltest::binaryDir() + "/pagelens' recognise " + line + " > /dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << "recognise died: " << args;
        EXPECT_EQ(WEXITSTATUS(status), 2) << args;
    }
}

// A JPEG cut short decodes in libjpeg with its missing rows grey; it is refused as a cut PNG is,
// wherever the cut falls, while a whole one reads with or without bytes after its end.
TEST(HostilePack, AJpegCutShortIsUnreadable) {
    const fs::path dir = pltest::tempDir("hostile-cut-jpeg");
    cv::Mat m(240, 320, CV_8UC3);
    cv::randu(m, 0, 256);
    for (const bool progressive : {false, true}) {
        std::vector<unsigned char> bytes;
        // A restart marker after every 4 blocks fills the scan with two-byte markers, FF D0 to FF
        // D7, that resemble the end marker FF D9. Progressive files add several scans. Neither may
        // be taken for the end of the picture.
        ASSERT_TRUE(cv::imencode(
            ".jpg", m, bytes, {cv::IMWRITE_JPEG_PROGRESSIVE, progressive ? 1 : 0, cv::IMWRITE_JPEG_RST_INTERVAL, 4}));
        const std::string whole(bytes.begin(), bytes.end());
        // Dropping 2 bytes removes just the end marker FF D9, so every pixel is present and the
        // file must still be refused. The accepted trailer adds 64 NULs and 7 letters, so the end
        // marker need not be the last thing in the file.
        const struct {
            std::string bytes;
            bool reads;
        } cases[] = {
            {whole, true},
            {whole + std::string(64, '\0') + "trailer", true},
            {whole.substr(0, whole.size() / 2), false},
            {whole.substr(0, whole.size() - 2), false},  // all but the end-of-image marker
        };
        for (const auto& c : cases) {
            writeFile(dir / "page.jpg", c.bytes);
            EXPECT_EQ(!pl::readImageFile((dir / "page.jpg").string(), cv::IMREAD_COLOR).empty(), c.reads)
                << (progressive ? "progressive, " : "") << c.bytes.size() << " of " << whole.size() << " bytes";
        }
    }
}

// A PNG cut short is unreadable wherever the cut falls, and says so in our one line alone: none
// of libpng's own lines on stderr; a whole one reads with bytes after its end.
TEST(HostilePack, APngCutShortIsUnreadableWithoutTheCodecsOwnLine) {
    const fs::path dir = pltest::tempDir("hostile-cut-png");
    const std::string whole = goodPng();
    // The end chunk is 12 bytes: 4 of length, 4 of type, no data and 4 of checksum. The cut at 40
    // keeps the signature (8) and the whole size chunk (25), 33 bytes together, so the size can be
    // read and the file fails only for what follows.
    const struct {
        std::string bytes;
        bool reads;
    } cases[] = {
        {whole, true},
        {whole + "trailer", true},
        {whole.substr(0, whole.size() / 2), false},
        {whole.substr(0, whole.size() - 12), false},  // all but the end chunk
        {whole.substr(0, 40), false},                 // inside the header chunks
    };
    for (const auto& c : cases) {
        writeFile(dir / "page.png", c.bytes);
        // The capture redirects the stderr descriptor itself, so lines printed by C code inside
        // libpng are caught as well. It has to be ended by GetCapturedStderr in the same round,
        // before the next one starts.
        testing::internal::CaptureStderr();
        const bool read = !pl::readImageFile((dir / "page.png").string(), cv::IMREAD_COLOR).empty();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read, c.reads) << c.bytes.size() << " of " << whole.size() << " bytes";
        EXPECT_EQ(said, "") << c.bytes.size() << " of " << whole.size() << " bytes";
    }
}

// The size check reads the header as the codecs do: fill bytes and stray bytes between JPEG
// segments no longer hide a frame header; a kind we do not read is not decoded at all.
TEST(HostilePack, EveryPictureIsSizedByItsCodecHeaderBeforeDecoding) {
    const fs::path dir = pltest::tempDir("hostile-headers");
    const std::string jpeg = jpegClaiming(30000, 30000);
    struct Case {
        const char* name;
        std::string bytes;
        const char* tooLarge;  // empty: unreadable
    };
    // Offset 2 is just behind the start marker. Offset 20 has to be a boundary between segments in
    // what jpegClaiming builds, so a change to that helper's layout means changing it here too.
    // The 9000 x 10 case is small in area and fails on one side alone.
    const Case cases[] = {
        {"JPEG with a fill byte after its start", jpeg.substr(0, 2) + "\xFF" + jpeg.substr(2), "(30000 x 30000)"},
        {"JPEG with fill bytes before its frame header", jpeg.substr(0, 20) + "\xFF\xFF\xFF" + jpeg.substr(20),
         "(30000 x 30000)"},
        {"JPEG with stray bytes between segments", jpeg.substr(0, 20) + "\x00\x01" + jpeg.substr(20),
         "(30000 x 30000)"},
        {"JPEG wider than the limit", jpegClaiming(9000, 10), "(9000 x 10)"},
        {"PNG claiming 100000 x 100000", pngClaiming(100000, 100000), "(100000 x 100000)"},
        {"PNG with no frame at all", "\x89PNG\r\n\x1a\n"s, ""},
        {"not a picture", "hello", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name comes from the case's index, since c refers to an element of the array. All of
        // them end in .jpg, the PNG cases too, so it is the bytes and not the ending that must
        // decide how the size is read.
        const fs::path file = dir / (std::to_string(&c - cases) + ".jpg");
        writeFile(file, c.bytes);
        std::string tooLarge;
        // Every case gives an empty picture, so the size text is what separates them: filled when
        // a header claimed too much, empty when no size could be read. The string is new in each
        // round, so nothing is left over from the case before.
        EXPECT_TRUE(pl::readImageFile(file.string(), cv::IMREAD_COLOR, 8192, &tooLarge).empty());
        EXPECT_EQ(tooLarge, c.tooLarge);
    }
    // A TIFF named as a PNG: the decoder would read it, our header reader does not know it.
    std::vector<unsigned char> tiff;
    cv::imencode(".tiff", cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3)), tiff);
    writeFile(dir / "tiff.png", std::string(tiff.begin(), tiff.end()));
    EXPECT_TRUE(pl::readImageFile((dir / "tiff.png").string(), cv::IMREAD_COLOR).empty());
    // Pictures of every kind we read still read.
    for (const char* ending : {".png", ".jpg", ".bmp", ".ppm", ".pgm"}) {
        std::vector<unsigned char> bytes;
        // A PGM file holds grey only, hence the single channel. Mat takes rows first and Size
        // takes width first, so 31 rows by 45 columns must read back as Size(45, 31); the unequal
        // sides would show a swap.
        cv::Mat picture(31, 45, std::string(ending) == ".pgm" ? CV_8UC1 : CV_8UC3, cv::Scalar::all(90));
        ASSERT_TRUE(cv::imencode(ending, picture, bytes)) << ending;
        writeFile(dir / (std::string("good") + ending), std::string(bytes.begin(), bytes.end()));
        cv::Mat read = pl::readImageFile((dir / (std::string("good") + ending)).string(), cv::IMREAD_COLOR);
        EXPECT_EQ(read.size(), cv::Size(45, 31)) << ending;
    }
}

// `recognise` says what is wrong in one line of its own, before any of OpenCV's, and a picture
// of one pixel a side is a featureless picture, not an abort.
TEST(HostilePack, RecogniseSaysWhatIsWrongInOneLine) {
    if (!pltest::pagelensBuilt()) GTEST_SKIP() << "the pagelens program is not built";
    const fs::path dir = pltest::tempDir("hostile-recognise");
    writeFile(dir / "good.png", goodPng());
    writeFile(dir / "huge.jpg", jpegClaiming(30000, 30000));
    cv::imwrite((dir / "thin.png").string(), cv::Mat(1, 300, CV_8UC3, cv::Scalar(20, 200, 40)));
    cv::imwrite((dir / "dot.png").string(), cv::Mat(1, 1, CV_8UC3, cv::Scalar(20, 200, 40)));
    // The literal is split because an f straight after \x18 would be read as another hex digit.
    // The first four bytes give the length of the opening box, 24, which is what runs up to
    // "isom"; the s suffix keeps the NULs.
    writeFile(dir / "broken.mp4",
              "\0\0\0\x18"
              "ftypmp42\0\0\0\0mp42isom, and no film after it"s);
    // The limit holds for video frames as well: 16000 is past 8192 a side, so the only frame is
    // never delivered and the file counts as a video without frames.
    writeFile(dir / "huge.mjpeg", jpegClaiming(16000, 16000));
    struct Case {
        std::string args;
        // 0 is a finished run, 2 an input that cannot be used, and 105 an option value refused
        // while the command line is parsed.
        int exitCode;
        const char* says;  // the whole of stderr holds this, on one line
    };
    const std::string d = dir.string();
    const Case cases[] = {
        {"--pattern '" + d + "/good.png' '" + d + "/huge.jpg'", 2,
         "image too large (30000 x 30000), at most 8192 a side"},
        {"--pattern '" + d + "/huge.jpg' '" + d + "/good.png'", 2, "pattern picture too large (30000 x 30000)"},
        {"--min-matches -1 --pattern '" + d + "/good.png' '" + d + "/good.png'", 105,
         "--min-matches: Value -1 not in range 0 to 100000"},
        {"--pattern '" + d + "/thin.png' '" + d + "/good.png' '" + d + "/dot.png'", 0, ""},
        {"--pattern '" + d + "/dot.png' --pattern '" + d + "/thin.png' '" + d + "/good.png' '" + d + "/thin.png'", 0,
         ""},
        {"--pattern '" + d + "/good.png' '" + d + "/nothing.mp4'", 2, "no such input"},
        // FFmpeg's own lines ("moov atom not found") stay out of stderr.
        {"--pattern '" + d + "/good.png' '" + d + "/broken.mp4'", 2, "cannot read input as image or video"},
        {"--pattern '" + d + "/good.png' '" + d + "/huge.mjpeg'", 2, "video has no frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string err = d + "/stderr.txt";
        std::string cmd = "'";
        cmd += pltest::binaryDir() + "/pagelens' recognise " + c.args + " > /dev/null 2> '" + err + "'";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        std::string text;
        pl::readFile(err, text);
        // An empty text would be found in any output, so the silent cases need their own check
        // that nothing at all was written to stderr.
        if (*c.says == 0) {
            EXPECT_EQ(text, "");
            continue;
        }
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        // Exactly one newline means one line in total, so a codec's own message next to ours fails
        // the case even when ours is right.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}

// A record nested far deeper than any record is refused at parse time with one line.
TEST(HostilePack, ARecordNestedTooDeepIsRefusedWithOneLine) {
    const fs::path pack = pltest::tempDir("hostile-deep-pack");
    writeFile(pack / "Prefab/Deep.json", "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}");
    // The outer object counts as a level: 1 plus 63 lists makes 64, the deepest nesting still
    // accepted. One more bracket pair here would be refused.
    writeFile(pack / "Prefab/Limit.json", "{\"a\":" + std::string(63, '[') + std::string(63, ']') + "}");
    pl::AssetLoader loader(pack.string());
    pl::LogCapture log;
    EXPECT_FALSE(loader.loadJson("Prefab/Deep"));
    EXPECT_TRUE(log.contains("asset is nested deeper than 64 levels: \"Prefab/Deep\""));
    EXPECT_TRUE(loader.loadJson("Prefab/Limit"));
    // The single error belongs to Deep, so this also shows that Limit loaded without logging one.
    EXPECT_EQ(log.errorCount(), 1);
}
