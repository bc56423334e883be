/*
 * Writes sound files with libsndfile, loads them back through the platform's own readers and
 * compares name, format and samples. It also fills a clip made in memory, writes it as WAV and
 * reads it again. The clip's sample counts and offsets are in frames, one value for each channel,
 * while the data vectors hold interleaved floats.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <sndfile.h>

#include "platform/devices/asset_loader.h"
#include "platform/media/sound_clip.h"
#include "support/paths.h"

namespace {

using namespace pl;

// A stereo ramp written with libsndfile in the given container.
void writeRamp(const std::string& file, int format, int frames, int rate) {
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    // ASSERT_NE works only in a function returning void, and on failure it leaves this helper, not
    // the calling test.
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> data(static_cast<size_t>(frames) * 2);
    // The left channel climbs from 0 towards 0.5 and the right stays at -0.25, so swapped channels
    // or a wrong offset give wrong values.
    for (int i = 0; i < frames; ++i) {
        data[2 * i] = 0.5f * static_cast<float>(i) / frames;
        data[2 * i + 1] = -0.25f;
    }
    // The count is in frames, not in single floats, hence not data.size().
    sf_writef_float(f, data.data(), frames);
    sf_close(f);
}

TEST(SoundClip, WavOggAndFlacLoadByAssetPathWithTheirNameAndSamples) {
    const std::string pack = pltest::tempDir("sound_pack");
    std::filesystem::create_directories(pack + "/Chant");
    struct Case {
        const char* file;
        int format;
        // Vorbis is lossy and gets a wider margin; the two 16-bit formats lose only rounding.
        float tolerance;
    };
    const Case cases[] = {{"chant_S1U01.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1e-4f},
                          {"chant_S1U02.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.02f},
                          {"chant_S1U03.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1e-4f}};
    AssetLoader loader(pack);
    for (const Case& c : cases) {
        writeRamp(pack + "/Chant/" + c.file, c.format, 22050, 22050);
        // The asset path has no extension: "Chant/chant_S1U01" has to find the .wav file by
        // itself.
        const std::string asset = "Chant/" + std::filesystem::path(c.file).stem().string();
        SoundClipRef clip = loader.loadClip(asset);
        ASSERT_TRUE(clip) << c.file;
        EXPECT_EQ(clip->name, std::filesystem::path(c.file).stem().string());
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_EQ(clip->samples(), 22050) << c.file;
        EXPECT_NEAR(clip->length(), 1.0f, 1e-6f);
        // Four floats are two stereo frames. Frame 11025 of 22050 is half way up the ramp: 0.5 x
        // 11025 / 22050 = 0.25 on the left.
        std::vector<float> part(4);
        ASSERT_TRUE(clip->getData(part, 11025));
        EXPECT_NEAR(part[0], 0.25f, c.tolerance) << c.file;
        EXPECT_NEAR(part[1], -0.25f, c.tolerance) << c.file;
    }
}

TEST(SoundClip, MadeClipsTakeSamplesAtAnOffsetAndWriteBackAsWav) {
    SoundClip clip("RecordedSound", 101430, 1, 44100, false);
    EXPECT_NEAR(clip.length(), 2.3f, 1e-6f);
    std::vector<float> in(100, 0.5f);
    ASSERT_TRUE(clip.setData(in, 1000));
    std::vector<float> out(3);
    // Sample 999 lies just before the written range 1000 to 1099 and is still silent, so an offset
    // wrong by one would show here.
    clip.getData(out, 999);
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.5f, 0.5f}));
    EXPECT_FALSE(clip.getData(out, -1));

    const std::string file = pltest::tempDir("sound_write") + "/rec.wav";
    ASSERT_TRUE(writeWavFile(file, clip));
    SoundClipRef back = readSoundFile(file, "rec");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples(), 101430);
    // Sample 1050 is inside the filled range.
    EXPECT_NEAR(back->data()[1050], 0.5f, 1e-4f);
    // A missing file gives a null clip, not an exception.
    EXPECT_EQ(readSoundFile(file + ".missing", "x"), nullptr);
}

}  // namespace
