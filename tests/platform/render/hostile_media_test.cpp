// Model and sound files written to break their readers: every one is refused with one line
// (or read within its limits), never read past its arrays or allowed to allocate what its
// header claims.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/media/sound_clip.h"
#include "platform/render/mesh.h"
#include "support/paths.h"

namespace {

using namespace pl;

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a reader opens it. Binary mode keeps each newline as the single byte given.
void writeText(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(HostileModel, EveryFaceIndexIsCheckedAndABadModelIsNoneWithOneLine) {
    const std::string dir = pltest::tempDir("hostile_obj");
    // Three positions, two texture coordinates and one normal: the three counts differ, so an
    // index checked against the wrong list would be noticed.
    const std::string head = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvn 0 0 1\n";
    struct Case {
        const char* name;
        std::string faces;
        bool readable;
    };
    // Positive indices count from 1 and negative ones back from the last entry, so with three
    // positions -3 is the first and -9 lies before the start. Zero names nothing in either scheme.
    // Each refused case has a single kind of bad index, so each check is exercised by itself.
    const Case cases[] = {
        {"in range", "f 1/1/1 2/2/1 3/1/1\n", true},
        {"relative in range", "f -3/-2 -2/-1 -1/-1\n", true},
        {"position past the end", "f 1 2 9\n", false},
        {"position far past the end", "f 1 2 2000000000\n", false},
        {"texture coordinate past the end", "f 1/1 2/2 3/3\n", false},
        {"normal past the end", "f 1//1 2//1 3//2\n", false},
        {"relative position before the start", "f -1 -2 -9\n", false},
        {"relative texture coordinate before the start", "f 1/-4 2/1 3/1\n", false},
        {"index zero", "f 0 1 2\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop variable is a reference into the array, so the pointer difference is the case's
        // position and gives every case its own file.
        const std::string file = dir + "/model" + std::to_string(&c - cases) + ".obj";
        writeText(file, head + c.faces);
        LogCapture logs;
        MeshRef mesh = loadObjMesh(file);
        EXPECT_EQ(static_cast<bool>(mesh), c.readable);
        EXPECT_EQ(logs.errorCount(), c.readable ? 0 : 1);
        if (mesh) {
            // The cast turns a negative index into a huge number, so this one comparison catches
            // both ends of the range.
            for (int i : mesh->indices) EXPECT_LT(static_cast<size_t>(i), mesh->positions.size());
        }
    }
}

TEST(HostileModel, AModelPastTheVertexOrTriangleLimitIsRefusedWithOneLine) {
    const std::string dir = pltest::tempDir("hostile_obj_size");
    std::string manyVertices;
    // Running up to and including the limit gives one vertex more than is allowed. The face added
    // afterwards is valid, which leaves the count as the only reason to refuse.
    for (int i = 0; i <= kMaxModelVertices; ++i) manyVertices += "v 0 0 0\n";
    manyVertices += "f 1 2 3\n";
    std::string manyTriangles = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (int i = 0; i <= kMaxModelTriangles; ++i) manyTriangles += "f 1 2 3\n";
    for (const std::string& text : {manyVertices, manyTriangles}) {
        writeText(dir + "/big.obj", text);
        LogCapture logs;
        EXPECT_FALSE(loadObjMesh(dir + "/big.obj"));
        EXPECT_EQ(logs.errorCount(), 1);
        EXPECT_TRUE(logs.contains("too large"));
    }
    {
        // Seeking to the limit and writing one byte makes a file one byte too long without
        // producing its contents here.
        std::ofstream huge(dir + "/huge.obj", std::ios::binary);
        huge.seekp(static_cast<std::streamoff>(kMaxModelFileBytes));
        huge << "\n";
    }
    LogCapture logs;
    EXPECT_FALSE(loadObjMesh(dir + "/huge.obj"));
    EXPECT_TRUE(logs.contains("too large"));
}

// A small real FLAC whose STREAMINFO then claims `claimedFrames` frames.
void writeFlac(const std::string& file, int channels, int frames, std::uint64_t claimedFrames) {
    // Writes a valid file of 0.25 samples through the library first and then overwrites only the
    // header's frame count, so everything else in the file stays well formed.
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = 48000;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> data(static_cast<size_t>(frames) * channels, 0.25f);
    sf_writef_float(f, data.data(), frames);
    sf_close(f);
    if (claimedFrames == static_cast<std::uint64_t>(frames)) return;
    std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
    unsigned char b[8];
    // The total sits behind the 4-byte marker, the 4-byte block header and 10 bytes of block and
    // frame sizes, which makes 18.
    io.seekg(18);
    io.read(reinterpret_cast<char*>(b), 8);
    // Bytes 18..25: 20 bits rate, 3 bits channels, 5 bits sample size, 36 bits total frames.
    b[3] = static_cast<unsigned char>((b[3] & 0xF0) | ((claimedFrames >> 32) & 0x0F));
    // The low 32 bits go in with the highest byte first: 172800000 is 0x0A4CB800 and is stored as
    // 0A 4C B8 00. The four bits above them share b[3] with the sample size, whose bits are kept.
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<unsigned char>(claimedFrames >> (8 * (3 - i)));
    // A file stream needs a seek between reading and writing, and the position has moved on by 8
    // bytes anyway.
    io.seekp(18);
    io.write(reinterpret_cast<char*>(b), 8);
}

TEST(HostileSound, AClipIsCappedByDecodedBytesAndChannelsBeforeAllocating) {
    const std::string dir = pltest::tempDir("hostile_flac");
    struct Case {
        const char* name;
        int channels;
        std::uint64_t claimed;
        bool readable;
    };
    // Each file really holds 4800 frames. An hour of stereo at 4 bytes a sample is 172.8 M x 2 x
    // 4, about 1.38 GB, and the mono claim is still 691 MB. The eight-channel file has an honest
    // header, so it is its channel count that gets it refused.
    const Case cases[] = {
        {"honest stereo", 2, 4800, true},
        {"stereo claiming an hour (1.4 GB of samples)", 2, 48000ull * 3600, false},
        {"mono claiming 172.8 M frames", 1, 172800000ull, false},
        {"eight channels", 8, 4800, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir + "/clip" + std::to_string(&c - cases) + ".flac";
        writeFlac(file, c.channels, 4800, c.claimed);
        SoundClipRef clip = readSoundFile(file, "clip");
        EXPECT_EQ(static_cast<bool>(clip), c.readable);
        if (clip) {
            EXPECT_EQ(clip->samples(), 4800);
        }
    }
}

// Within the caps a header's claim is still only a claim: the clip holds what decodes.
TEST(HostileSound, AHeaderClaimingMoreThanTheFileHoldsAllocatesOnlyWhatDecodes) {
    const std::string file = pltest::tempDir("hostile_flac_claim") + "/clip.flac";
    writeFlac(file, 1, 4800, 40000000);  // 160 MB claimed, under the cap
    SoundClipRef clip = readSoundFile(file, "clip");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 4800);
    // Capacity counts samples. The bound of about one million leaves room for a growing buffer
    // around 4800 samples, yet lies far below the 40 million claimed.
    EXPECT_LT(clip->data().capacity(), 1u << 20);
}

}  // namespace
