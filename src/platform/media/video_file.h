#pragma once
// The one film reader: a regular file, decoded by FFmpeg frame by frame into BGR matrices.
//
// The file is read through our own descriptor, never by name through FFmpeg's protocols, so a
// file called "tcp://host:1" or "concat:a.mp4" is that file, and a film that names other files
// or addresses (playlists, references) opens none of them. Frames larger than the reader's
// side limit are refused before any is decoded, as a picture's are. FFmpeg's own log lines stay
// quiet; `error()` says in a few words what is wrong.
#include <memory>
#include <string>

#include <opencv2/core.hpp>

namespace pl {

// Films are held to a picture's size; a camera's stream to what a 4K camera sends.
inline constexpr int kMaxFilmSide = 8192;
inline constexpr int kMaxCameraFilmSide = 4096;

class FilmReader {
public:
    FilmReader();
    ~FilmReader();
    FilmReader(const FilmReader&) = delete;
    FilmReader& operator=(const FilmReader&) = delete;

    // False, with error() set, when the file is no film this reader takes.
    bool open(const std::string& path, int maxSide = kMaxFilmSide);
    bool isOpened() const;
    void release();
    // Decodes the next frame; false at the end or on a frame that cannot be decoded.
    bool grab();
    // The frame grab() decoded, as 8-bit blue, green, red.
    bool retrieve(cv::Mat& bgr);
    bool read(cv::Mat& bgr) { return grab() && retrieve(bgr); }

    // Frames a second as the file gives them, 0 when it gives none.
    double fps() const;
    // As the file gives it, or estimated from its length; 0 when unknown.
    long long frameCount() const;
    int width() const;
    int height() const;
    // Why open() or grab() failed ("frames of 16000 x 16000, at most 8192 a side").
    const std::string& error() const { return error_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string error_;
};

}  // namespace pl
