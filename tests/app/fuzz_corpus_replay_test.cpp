// The fuzz corpus replayed through the same readers as the libFuzzer targets, so every build
// (and the sanitizer pass) covers them without clang.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../fuzz/inputs.h"
#include "platform/core/log.h"
#include "platform/devices/atomic_file.h"
#include "support/paths.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> corpus(const std::string& folder) {
    std::vector<std::string> files;
    for (auto& e : fs::directory_iterator(fs::path(pltest::sourceDir()) / "fuzz/corpus" / folder))
        if (e.is_regular_file()) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

const std::uint8_t* bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

}  // namespace

TEST(FuzzCorpus, RecordFilesReadWithoutFaultsAndSayWhatIsWrong) {
    const auto files = corpus("records");
    ASSERT_GE(files.size(), 10u);
    pl::LogCapture log;
    plfuzz::RecordInput input(plfuzz::makeFuzzPack(pltest::tempDir("fuzz-replay-pack")));
    for (auto& file : files) {
        SCOPED_TRACE(file);
        std::string data;
        ASSERT_TRUE(pl::readFile(file, data));
        const int before = log.errorCount();
        input.run(bytes(data), data.size());
        const bool clean = fs::path(file).filename().string().find('_') == std::string::npos;
        // Files named for a fault must be reported; the plain ones are sound records.
        if (clean) {
            EXPECT_EQ(log.errorCount(), before);
        } else {
            EXPECT_GT(log.errorCount(), before);
        }
    }
    EXPECT_TRUE(log.contains("asset path refused: \"../../etc/passwd\""));
    EXPECT_TRUE(log.contains("asset is not valid JSON: \"Prefab/Fuzz\""));
}

TEST(FuzzCorpus, ProgressRecordsSurviveTheirRoundTrip) {
    const auto files = corpus("progress");
    ASSERT_GE(files.size(), 5u);
    int parsed = 0;
    for (auto& file : files) {
        std::string data;
        ASSERT_TRUE(pl::readFile(file, data));
        EXPECT_TRUE(plfuzz::runProgressInput(bytes(data), data.size())) << file;
        parsed += pl::parseClientData(data).has_value();
    }
    EXPECT_GE(parsed, 3);
}

// The corpus of the decoders' fuzz targets, which the fault tests gave: every file passes its
// target's oracle here too.
TEST(FuzzCorpus, DecoderInputsPassTheirTargetsChecks) {
    pl::LogCapture quiet;
    const std::string dir = pltest::tempDir("fuzz-replay-decoders");
    struct Target {
        const char* folder;
        bool (*run)(const std::string&, const std::uint8_t*, std::size_t);
    };
    for (const Target t : {Target{"preferences", plfuzz::runPreferenceInput}, Target{"obj", plfuzz::runObjInput},
                           Target{"pictures", plfuzz::runPictureInput}, Target{"sounds", plfuzz::runSoundInput}}) {
        const auto files = corpus(t.folder);
        EXPECT_GE(files.size(), 5u) << t.folder;
        for (auto& file : files) {
            std::string data;
            ASSERT_TRUE(pl::readFile(file, data));
            EXPECT_TRUE(t.run(dir + "/" + t.folder, bytes(data), data.size())) << file;
        }
    }
    plfuzz::RecogniseInput recognise;
    for (auto& file : corpus("recognise")) {
        std::string data;
        ASSERT_TRUE(pl::readFile(file, data));
        recognise.run(bytes(data), data.size());
    }
}

// The course tables' corpus through its target's oracle (a pack made of the clean one), and the
// films through the film reader's.
TEST(FuzzCorpus, CourseTablesAndFilmsPassTheirTargetsChecks) {
    pl::LogCapture quiet;
    plfuzz::CourseTableInput tables(pltest::tempDir("fuzz-replay-tables"));
    const auto files = corpus("course_table");
    EXPECT_GE(files.size(), 4u);
    for (auto& file : files) {
        std::string data;
        ASSERT_TRUE(pl::readFile(file, data));
        EXPECT_TRUE(tables.run(bytes(data), data.size())) << file;
    }
    EXPECT_GE(tables.packsMade(), 1) << "the oracle looks inside a made pack";
    const std::string dir = pltest::tempDir("fuzz-replay-films");
    for (auto& file : corpus("films")) {
        std::string data;
        ASSERT_TRUE(pl::readFile(file, data));
        EXPECT_TRUE(plfuzz::runFilmInput(dir, bytes(data), data.size())) << file;
    }
}
