// A content pack of missing, truncated, wrongly typed and hostile files: every record loads
// through the content layer and through `pagelens pack check` with one clear line per problem,
// and nothing crashes.
#include <gtest/gtest.h>

#include <sys/wait.h>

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
#include "support/paths.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

void be32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG whose header claims the size, with a token of data after it.
std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr = "IHDR";
    be32(ihdr, w);
    be32(ihdr, h);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    be32(png, 13);
    png += ihdr;
    be32(png, crc32(ihdr));
    std::string idat = std::string("IDAT\x78\x9c\x00\x00", 8);
    be32(png, 4);
    png += idat;
    be32(png, crc32(idat));
    return png;
}

// A JPEG start whose frame header claims the size.
std::string jpegClaiming(std::uint16_t w, std::uint16_t h) {
    std::string j = "\xFF\xD8";
    j += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    j += std::string("\xFF\xC0\x00\x11\x08", 5);
    j.push_back(static_cast<char>(h >> 8));
    j.push_back(static_cast<char>(h & 0xFF));
    j.push_back(static_cast<char>(w >> 8));
    j.push_back(static_cast<char>(w & 0xFF));
    j += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return j;
}

std::string goodPng() {
    cv::Mat m(150, 200, CV_8UC3);
    cv::randu(m, 0, 256);
    std::vector<unsigned char> bytes;
    cv::imencode(".png", m, bytes);
    return {bytes.begin(), bytes.end()};
}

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
    const fs::path root = pltest::tempDir("hostile-pack");
    const fs::path pack = root / "pack";
    const std::string png = goodPng();
    write(pack / "Cards/good.png", png);
    write(pack / "Cards/huge.png", pngClaiming(100000, 100000));
    write(pack / "Cards/wide.jpg", jpegClaiming(60000, 200));
    write(pack / "Cards/truncated.png", png.substr(0, png.size() / 2));
    write(pack / "Cards/notapicture.png", "this is text, not a picture");
    write(root / "outside.png", png);
    fs::create_symlink(root / "outside.png", pack / "Cards/link.png");
    write(pack / "Sound/empty.wav", wav(0));
    const std::string second = wav(8000);
    write(pack / "Sound/truncated.wav", second.substr(0, second.size() / 3));
    write(pack / "Sound/notasound.wav", "RIFF????WAVEjunk");
    write(pack / "Chant/chant_S1U01.wav", wav(0));

    write(pack / "Prefab/ImageDatabase.json", R"({
      "challengeCardList": {"step": "not a list"},
      "coloringPatternList": 7,
      "cameraCardList": {"step": [{"unit_tex2d": ["../../outside", "/etc/hostname", "Cards/huge", null, 5, "Cards/good"]}]},
      "readingPatternList": {"step": [{"unit": [{"data": [{"pattern": "Cards/notapicture", "readingData": 3,
          "clipReading": "Sound/empty", "wordData": [{"word": ["x"], "audioclip": "Sound/truncated"}]}]}]}]},
      "wordQuizList": {"step": [{"unit": [{"texture2DWords": [true], "texture2DWordsAddedString": {}, "words": [1],
          "audioClipWords": ["Sound/notasound"]}]}]},
      "speakingList": [],
      "cameraList": {"step": [{"unit": [{"sprShowItem": "x", "sprPictureItem": "Cards/link", "bFlipx": "yes"}]}]},
      "colorsStep": [[1, 2], "red", [0, 0, 0, "a"]],
      "readingWordTexturesStep": null
    })");
    write(pack / "Prefab/DB_StepLevel1.json", R"({
      "cardImages": ["Cards/good", "Cards/huge", "Cards/../../../outside", "/etc/hostname", "Cards/missing", 42,
                     "Cards\\good", "Cards/wide"],
      "cameraUnlockImages": "nope", "stepCharacter": 12, "colorStep": [1, "a", 3, 4]})");
    const std::string step2 = R"({"cardImages": ["Cards/good", "Cards/good"], "cameraUnlockImages": []})";
    write(pack / "Prefab/DB_StepLevel2.json", step2.substr(0, step2.size() / 2));
    write(pack / "Prefab/DB_StepLevel3.json", "this is not JSON");
    write(pack / "Prefab/UnitDB/UnitDBS1U01.json", R"({
      "tex2DColoringPattern": "Cards/huge", "goColoringModel": "../Model/x",
      "tex2DReadingPatterns": ["Cards/good", "Cards/wide", "Cards/truncated"],
      "audioClipsReadingSentence": ["Sound/empty", "Sound/truncated"],
      "audioClipsSpeakingSentence": "x", "listStrWord": [1, null, "cat"], "spritesWord": {"a": 1},
      "spritesWordWithString": [], "audioClipsWord": [["nested"]]})");
    write(pack / "Prefab/UnitDB/UnitDBS1U02.json", "[1, 2, 3]");
    write(pack / "Prefab/UnitDB/UnitDBS1U03.json", "");
    write(pack / "Prefab/UnitDB/UnitDBS1U04.json", std::string(200000, '['));
    write(pack / "Prefab/UnitDB/UnitDBS1U05.json", std::string(100000, '[') + std::string(100000, ']'));
    write(pack / "Prefab/UnitDB/UnitDBS1U06.json", "{\"listStrWord\": [\"\x00\xff\xfe\"]}"s);
    write(pack / "Prefab/UnitDB/UnitDBS1U07.json", R"({"tex2DColoringPattern": "Cards/\u0000/good"})");
    write(pack / "Prefab/ARCameraDB/DB_ARCameraStep1.json",
          R"({"spritesPicture": ["Cards/good", "Cards/link"], "spritesSelectRealImage": null,
              "spriteSelectCharacterImage": [3], "bFlipX": [1, "true", true]})");
    write(pack / "Prefab/ModelingDatabase.json",
          R"({"coloringModelList": {"step": [{"unit_prefabs": ["/abs/model", "Model/none", 9]}]}})");
    write(pack / "Prefab/StepUI.json", R"({"listSpriteStep": null, "listSpriteUnit": "Cards/good"})");
    write(pack / "Prefab/SoundMgr.json", R"({"audioSources": [{"clip": 5}, {}, "x", {"clip": "Sound/truncated"}]})");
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
    "record \"Prefab/UnitDB/UnitDBS1U05\" is not a JSON object",
    "asset not found: \"Prefab/UnitDB/UnitDBS1U08\"",
    "record \"Prefab/ImageDatabase\": challengeCardList.step is not a list",
    "record \"Prefab/ImageDatabase\": coloringPatternList is not an object",
    "record \"Prefab/ImageDatabase\": cameraCardList.step[0].unit_tex2d[4] is not an asset path",
    "record \"Prefab/ImageDatabase\": readingPatternList.step[0].unit[0].data[0].readingData is not a text",
    "record \"Prefab/ImageDatabase\": cameraList.step[0].unit[0].bFlipx is not true or false",
    "record \"Prefab/ImageDatabase\": colorsStep[1] is not a colour of four numbers",
    "record \"Prefab/DB_StepLevel1\": cardImages[5] is not an asset path",
    "record \"Prefab/DB_StepLevel1\": cameraUnlockImages is not a list",
    "record \"Prefab/DB_StepLevel1\": stepCharacter is not an asset path",
    "record \"Prefab/UnitDB/UnitDBS1U01\": listStrWord[0] is not a text",
    "record \"Prefab/UnitDB/UnitDBS1U01\": audioClipsWord[0] is not an asset path",
    "record \"Prefab/ARCameraDB/DB_ARCameraStep1\": bFlipX[1] is not true or false",
    "asset path refused: \"/abs/model\"",
};

bool hasLine(const std::vector<std::string>& lines, const std::string& part) {
    for (auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(HostilePack, EveryRecordLoadsWithOneClearLinePerBadFile) {
    const fs::path pack = makeHostilePack();
    pl::LogCapture log;
    {
        pl::Engine engine;
        pl::AssetLoader loader(pack.string());
        auto* catalogue = pl::createImageDatabase(engine, loader);
        ASSERT_TRUE(catalogue) << "a catalogue with bad fields is still read";
        EXPECT_EQ(catalogue->cameraCardList.step.at(0).unit_tex2d.size(), 6u);
        EXPECT_TRUE(catalogue->cameraCardList.step[0].unit_tex2d[5]) << "the good picture among bad ones loads";
        for (int step = 1; step <= 3; ++step) {
            auto* rec = pl::createStepLevel(engine, loader, step);
            EXPECT_EQ(rec != nullptr, step == 1);
            if (rec) {
                ASSERT_EQ(rec->cardImages.size(), 8u);
                EXPECT_TRUE(rec->cardImages[0]);
                for (size_t i = 1; i < rec->cardImages.size(); ++i) EXPECT_FALSE(rec->cardImages[i]) << i;
            }
            for (int unit = 1; unit <= 8; ++unit) pl::createUnitLevel(engine, loader, step, unit);
            pl::createARCamera(engine, loader, step);
            loader.loadClip(pl::chantAsset(step, 1));
            engine.frame();
        }
        pl::ModelingDatabase models;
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
    for (auto& line : errors) EXPECT_LT(line.size(), 300u) << "one short line per problem: " << line.substr(0, 300);
}

TEST(HostilePack, PackCheckNamesEveryProblemAndExitsNonZero) {
    const fs::path pack = makeHostilePack();
    const std::string out = (pack.parent_path() / "check.txt").string();
    std::string cmd = "'";
    cmd += pltest::binaryDir() + "/pagelens' pack check '" + pack.string() + "' > '" + out + "' 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "pack check died";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string text;
    ASSERT_TRUE(pl::readFile(out, text));
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // Lines naming the step-2 and step-3 records and the catalogue's are the same as above.
    for (auto& expected : kExpectedLines) EXPECT_TRUE(hasLine(lines, expected)) << expected << "\n" << text;
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("pack check: "), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(" problems"), std::string::npos);
}

TEST(HostilePack, PictureFilesOutsideThePackRefuseAHugeHeaderToo) {
    const fs::path dir = pltest::tempDir("hostile-files");
    write(dir / "good.png", goodPng());
    write(dir / "huge.png", pngClaiming(100000, 100000));
    std::string tooLarge;
    EXPECT_TRUE(pl::readImageFile((dir / "huge.png").string(), cv::IMREAD_COLOR, 8192, &tooLarge).empty());
    EXPECT_EQ(tooLarge, "(100000 x 100000)");
    EXPECT_FALSE(pl::readImageFile((dir / "good.png").string(), cv::IMREAD_COLOR).empty());

    pl::VirtualCamera camera;
    EXPECT_FALSE(camera.showFile((dir / "huge.png").string(), 0, 1, {}));
    // The command line says so in one line and exits with its error code.
    for (const char* args : {"--pattern '%s/good.png' '%s/huge.png'", "--pattern '%s/huge.png' '%s/good.png'"}) {
        char line[1024];
        std::snprintf(line, sizeof line, args, dir.c_str(), dir.c_str());
        std::string cmd = "'";
        cmd += pltest::binaryDir() + "/pagelens' recognise " + line + " > /dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << "recognise died: " << args;
        EXPECT_EQ(WEXITSTATUS(status), 2) << args;
    }
}
