/*
 * Opens a film through its own file descriptor, lets FFmpeg demux and decode it, and converts
 * frames to packed BGR. open() builds a State step by step and hands it to state_ only when every
 * step has succeeded, so a set state_ means a decoder ready for use. grab() then leaves one
 * decoded frame in the State, and retrieve() converts that frame until the next grab() replaces
 * it. The side limit is checked on the container's sizes, again after probing, and on each decoded
 * frame.
 */
#include "platform/media/video_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace pl {

namespace {

constexpr int kIoBufferBytes = 1 << 16;
// Two decoding threads: a film plays in real time; a thread per core holds a frame each.
constexpr int kDecoderThreads = 2;

// The log level is global to FFmpeg, so this silences its other users in the process too.
void quietFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// Nested opens (playlists, concatenation lists, external references) are never made.
int refuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

std::string sizeText(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

}  // namespace

// Owns everything one open film needs. Its address is given to FFmpeg as the callbacks' opaque
// pointer, so it must stay in place; moving the unique_ptr does not move it.
struct FilmReader::State {
    int fd = -1;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scale = nullptr;
    int stream = -1;
    int maxSide = kMaxFilmSide;
    bool draining = false, haveFrame = false;

    // The free calls accept null, so open() can return at any step and leave the cleanup to this.
    // The format goes before the I/O context it reads through, and the descriptor goes last. The
    // buffer is freed through io->buffer because FFmpeg may have replaced the one it was given.
    ~State() {
        sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
        if (fd >= 0) ::close(fd);
    }

    static int readPacket(void* opaque, std::uint8_t* buffer, int size) {
        auto* s = static_cast<State*>(opaque);
        for (;;) {
            const ssize_t n = ::read(s->fd, buffer, static_cast<size_t>(size));
            // A signal can interrupt the read before any byte arrives; that is no error of the
            // file.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return AVERROR(errno);
            // FFmpeg wants the end of the file as AVERROR_EOF, not as a count of 0.
            return n == 0 ? AVERROR_EOF : static_cast<int>(n);
        }
    }
    static std::int64_t seekPacket(void* opaque, std::int64_t offset, int whence) {
        auto* s = static_cast<State*>(opaque);
        // FFmpeg asks for the file's size through the seek callback; the position must not move
        // then.
        if (whence == AVSEEK_SIZE) {
            struct stat st {};
            return ::fstat(s->fd, &st) == 0 ? st.st_size : -1;
        }
        // AVSEEK_FORCE is FFmpeg's own flag and means nothing to lseek, so it is masked out.
        return ::lseek(s->fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    }
    // A size of 0 passes, since a container may not give one before probing; retrieve() turns such
    // a frame down.
    bool tooLarge(int w, int h) const { return w > maxSide || h > maxSide || w < 0 || h < 0; }
};

FilmReader::FilmReader() = default;
// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
FilmReader::~FilmReader() = default;

bool FilmReader::isOpened() const { return state_ != nullptr; }

void FilmReader::release() { state_.reset(); }

bool FilmReader::open(const std::string& path, int maxSide) {
    quietFfmpeg();
    release();
    error_.clear();
    auto s = std::make_unique<State>();
    s->maxSide = maxSide;
    // No wait on a pipe, no endless read of a device: regular files only.
    s->fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    // fstat asks about the open descriptor, not the path, so the answer holds for the very file
    // that is read.
    if (s->fd < 0 || ::fstat(s->fd, &st) != 0) {
        error_ = "cannot be read";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error_ = "is not a regular file";
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    s->io =
        buffer ? avio_alloc_context(buffer, kIoBufferBytes, 0, s.get(), &State::readPacket, nullptr, &State::seekPacket)
               : nullptr;
    s->format = avformat_alloc_context();
    if (!s->io || !s->format) {
        // Without an I/O context nothing else owns the buffer; once there is one, ~State frees it.
        if (!s->io) av_free(buffer);
        error_ = "no memory to read it";
        return false;
    }
    s->format->pb = s->io;
    // Tells FFmpeg that the I/O context is the caller's, so closing the format leaves it for
    // ~State to free.
    s->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    s->format->io_open = &refuseOpen;
    AVDictionary* formatOptions = nullptr;
    av_dict_set(&formatOptions, "protocol_whitelist", "file", 0);
    // No name at all: the format is told by the bytes, which come from our descriptor.
    const int opened = avformat_open_input(&s->format, nullptr, nullptr, &formatOptions);
    av_dict_free(&formatOptions);
    if (opened < 0) {
        s->format = nullptr;  // freed by the failed open
        error_ = "is no film FFmpeg reads";
        return false;
    }
    // The container's sizes, before anything is decoded.
    for (unsigned i = 0; i < s->format->nb_streams; ++i) {
        const AVCodecParameters* p = s->format->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && s->tooLarge(p->width, p->height)) {
            error_ =
                "has frames of " + sizeText(p->width, p->height) + ", at most " + std::to_string(maxSide) + " a side";
            return false;
        }
    }
    // max_pixels limits the area, not the sides: with a limit of 8192 it is 67108864, which a
    // 16384 x 4096 frame just meets. tooLarge() is what refuses that frame.
    const std::string maxPixels = std::to_string(static_cast<long long>(maxSide) * maxSide);
    // avformat_find_stream_info takes an array with one dictionary per stream; what it leaves in
    // them is freed below.
    std::vector<AVDictionary*> probeOptions(s->format->nb_streams, nullptr);
    for (auto& d : probeOptions) {
        av_dict_set(&d, "max_pixels", maxPixels.c_str(), 0);
        av_dict_set(&d, "threads", "1", 0);
    }
    const int found = avformat_find_stream_info(s->format, probeOptions.empty() ? nullptr : probeOptions.data());
    for (auto& d : probeOptions) av_dict_free(&d);
    // A failed probe passes its negative code on, so one test covers both failures.
    s->stream = found < 0 ? found : av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s->stream < 0) {
        error_ = "holds no picture stream";
        return false;
    }
    AVStream* stream = s->format->streams[s->stream];
    const AVCodecParameters* p = stream->codecpar;
    // Probing may have filled in a size the container did not give, so the limit is applied again.
    if (s->tooLarge(p->width, p->height)) {
        error_ = "has frames of " + sizeText(p->width, p->height) + ", at most " + std::to_string(maxSide) + " a side";
        return false;
    }
    for (unsigned i = 0; i < s->format->nb_streams; ++i)
        if (static_cast<int>(i) != s->stream) s->format->streams[i]->discard = AVDISCARD_ALL;
    const AVCodec* decoder = avcodec_find_decoder(p->codec_id);
    s->codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (!s->codec || avcodec_parameters_to_context(s->codec, p) < 0) {
        error_ = "is in a format FFmpeg cannot decode";
        return false;
    }
    s->codec->max_pixels = static_cast<std::int64_t>(maxSide) * maxSide;
    s->codec->thread_count = kDecoderThreads;
    s->codec->pkt_timebase = stream->time_base;
    s->packet = av_packet_alloc();
    s->frame = av_frame_alloc();
    if (avcodec_open2(s->codec, decoder, nullptr) < 0 || !s->packet || !s->frame) {
        error_ = "is in a format FFmpeg cannot decode";
        return false;
    }
    state_ = std::move(s);
    return true;
}

// Asks the decoder for a frame first and feeds it a packet only when it wants more, since one
// packet need not yield one frame. A plain end returns false without setting error_; a frame that
// is too large or cannot be decoded sets it.
bool FilmReader::grab() {
    if (!state_) return false;
    State& s = *state_;
    s.haveFrame = false;
    for (;;) {
        const int got = avcodec_receive_frame(s.codec, s.frame);
        if (got == 0) {
            // A stream can change its frame size midway, so the sizes checked in open() do not
            // settle this.
            if (s.tooLarge(s.frame->width, s.frame->height)) {
                error_ = "has frames of " + sizeText(s.frame->width, s.frame->height) + ", at most " +
                         std::to_string(s.maxSide) + " a side";
                return false;
            }
            s.haveFrame = true;
            return true;
        }
        if (got == AVERROR_EOF) return false;
        if (got != AVERROR(EAGAIN)) {
            error_ = "has a frame that cannot be decoded";
            return false;
        }
        // Nothing is left to feed once draining has begun, so asking again would loop for ever.
        if (s.draining) return false;
        const int read = av_read_frame(s.format, s.packet);
        // Any read failure counts as the end of the film; the null packet makes the decoder give
        // up the frames it still holds.
        if (read < 0) {
            s.draining = true;
            avcodec_send_packet(s.codec, nullptr);  // the frames still inside the decoder
            continue;
        }
        if (s.packet->stream_index == s.stream && avcodec_send_packet(s.codec, s.packet) < 0) {
            av_packet_unref(s.packet);
            error_ = "has a frame that cannot be decoded";
            return false;
        }
        av_packet_unref(s.packet);
    }
}

bool FilmReader::retrieve(cv::Mat& bgr) {
    if (!state_ || !state_->haveFrame) return false;
    State& s = *state_;
    const AVFrame* f = s.frame;
    if (f->width <= 0 || f->height <= 0) return false;
    // The converter is reused while size and pixel format stay the same and rebuilt when either
    // changes.
    s.scale = sws_getCachedContext(s.scale, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                   f->height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.scale) return false;
    bgr.create(f->height, f->width, CV_8UC3);
    // BGR24 is packed, so only the first plane is filled; the matrix's own step is used as the row
    // stride.
    std::uint8_t* dst[4] = {bgr.data, nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(bgr.step[0]), 0, 0, 0};
    return sws_scale(s.scale, f->data, f->linesize, 0, f->height, dst, dstStride) == f->height;
}

double FilmReader::fps() const {
    if (!state_) return 0;
    const AVStream* stream = state_->format->streams[state_->stream];
    // The average rate is preferred, then FFmpeg's guess at the base rate. A rate of 30000/1001
    // gives about 29.97.
    for (AVRational r : {stream->avg_frame_rate, stream->r_frame_rate})
        if (r.num > 0 && r.den > 0) return av_q2d(r);
    return 0;
}

long long FilmReader::frameCount() const {
    if (!state_) return 0;
    const AVStream* stream = state_->format->streams[state_->stream];
    if (stream->nb_frames > 0) return stream->nb_frames;
    // The stream's duration counts in its own time base, the container's in AV_TIME_BASE units. A
    // duration of 900000 at 1/90000 is 10 s, which at 25 frames a second gives 250; an unknown
    // rate gives 0.
    const double seconds =
        stream->duration != AV_NOPTS_VALUE           ? static_cast<double>(stream->duration) * av_q2d(stream->time_base)
        : state_->format->duration != AV_NOPTS_VALUE ? static_cast<double>(state_->format->duration) / AV_TIME_BASE
                                                     : 0.0;
    return static_cast<long long>(seconds * fps() + 0.5);
}

int FilmReader::width() const { return state_ ? state_->codec->width : 0; }
int FilmReader::height() const { return state_ ? state_->codec->height : 0; }

}  // namespace pl
