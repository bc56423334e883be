// The film reader on hostile files: a frame size past its limit, names that FFmpeg would take
// for protocols, a pipe.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <opencv2/videoio.hpp>

#include "platform/media/video_file.h"
#include "support/hostile_files.h"
#include "support/paths.h"

namespace fs = std::filesystem;

namespace {

// `frames` frames at 30 fps, frame i filled with grey 20 i.
void writeFilm(const fs::path& file, int w, int h, int frames = 10) {
    cv::VideoWriter writer(file.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30, cv::Size(w, h));
    ASSERT_TRUE(writer.isOpened());
    for (int i = 0; i < frames; ++i) writer.write(cv::Mat(h, w, CV_8UC3, cv::Scalar::all(20 * i)));
}

// The working folder for one test, restored after it.
class InFolder {
public:
    explicit InFolder(const fs::path& dir) : before_(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(before_); }

private:
    fs::path before_;
};

}  // namespace

TEST(FilmReader, ReadsEveryFrameAndRefusesFramesPastItsLimitBeforeDecoding) {
    const fs::path dir = pltest::tempDir("film-limit");
    writeFilm(dir / "film.avi", 64, 48);
    pl::FilmReader film;
    ASSERT_TRUE(film.open((dir / "film.avi").string())) << film.error();
    EXPECT_DOUBLE_EQ(film.fps(), 30);
    EXPECT_EQ(film.frameCount(), 10);
    cv::Mat frame;
    int frames = 0;
    while (film.read(frame)) {
        ASSERT_EQ(frame.size(), cv::Size(64, 48));
        EXPECT_NEAR(frame.at<cv::Vec3b>(5, 5)[1], 20 * frames, 4);
        ++frames;
    }
    EXPECT_EQ(frames, 10);

    EXPECT_FALSE(film.open((dir / "film.avi").string(), 32));
    EXPECT_EQ(film.error(), "has frames of 64 x 48, at most 32 a side");
    // A stream of JPEG frames, its size known only from the first frame's header.
    std::ofstream(dir / "huge.mjpeg", std::ios::binary) << pltest::jpegClaiming(16000, 16000);
    EXPECT_FALSE(film.open((dir / "huge.mjpeg").string()) && film.read(frame));
    EXPECT_FALSE(film.error().empty());
}

// "tcp://...", "concat:..." and a pipe are names of files here, read as files or refused.
TEST(FilmReader, NamesThatLookLikeAddressesAreFilesOnly) {
    const fs::path dir = pltest::tempDir("film-names");
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string tcp = "tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    writeFilm(dir / "a.avi", 64, 48);
    fs::create_directories(dir / "tcp:");
    // Written under plain names: the writer would take these names for protocols too.
    writeFilm(dir / "small.avi", 32, 24);
    fs::rename(dir / "small.avi", dir / ("tcp:/127.0.0.1:" + std::to_string(ntohs(address.sin_port))));
    writeFilm(dir / "other.avi", 48, 32);
    fs::rename(dir / "other.avi", dir / "concat:a.avi");
    ASSERT_EQ(::mkfifo((dir / "pipe.avi").c_str(), 0600), 0);
    InFolder in(dir);
    const struct {
        std::string name;
        int width;  // 0: refused
        const char* error;
    } cases[] = {{tcp, 32, ""}, {"concat:a.avi", 48, ""}, {"pipe.avi", 0, "is not a regular file"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        pl::FilmReader film;
        cv::Mat frame;
        const bool read = film.open(c.name) && film.read(frame);
        EXPECT_EQ(read, c.width > 0) << film.error();
        if (read) {
            EXPECT_EQ(frame.cols, c.width);
        }
        EXPECT_EQ(film.error(), c.error);
    }
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0) << "nothing connected to the port";
    ::close(listener);
}
