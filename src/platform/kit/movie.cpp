// Movies through FFmpeg: the file is read through the kit's file operations
// with a custom I/O context, only the video stream is decoded, and each frame
// due by the kit's clock is converted into the movie's picture. FFmpeg's
// libraries (and the many they pull in) are loaded when the first movie is
// opened, not at program start; without them a movie does not open.
#include "platform/kit/movie.h"

#include "platform/kit/file_layer.h"
#include "platform/kit/file_read.h"
#include "platform/kit/image_table.h"
#include "platform/kit/movie_internal.h"

#include "platform/sys/clock.h"
#include "platform/sys/file_ops.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <mutex>
#include <type_traits>

namespace {

// The FFmpeg functions this file calls, looked up in the libraries of the
// major versions it was compiled against.
struct Ffmpeg {
// X-macro list of the FFmpeg functions: each name becomes both a pointer member and a dlsym
// lookup. A function called through av() must be listed here.
#define KH_FFMPEG_FUNCTIONS(X)                                                                                     \
    X(av_malloc) X(av_free) X(av_freep) X(av_frame_alloc) X(av_frame_free) X(avcodec_receive_frame)               \
    X(avcodec_send_packet) X(avcodec_free_context) X(avcodec_flush_buffers) X(avcodec_alloc_context3)             \
    X(avcodec_parameters_to_context) X(avcodec_open2) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref)     \
    X(av_read_frame) X(av_seek_frame) X(avformat_close_input) X(avformat_alloc_context) X(avformat_open_input)    \
    X(avformat_find_stream_info) X(av_find_best_stream) X(avio_alloc_context) X(avio_context_free)                \
    X(sws_getCachedContext) X(sws_scale) X(sws_freeContext)
// Each pointer has the exact type of the function in the headers compiled against, so calls
// through av() are checked against those declarations.
#define KH_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    KH_FFMPEG_FUNCTIONS(KH_FFMPEG_POINTER)
#undef KH_FFMPEG_POINTER
};

// The extra macro level expands LIBAVUTIL_VERSION_MAJOR and the others to their numbers before #
// turns them into text, giving names of the form "libavutil.so.<major>".
#define KH_SONAME(lib, major) KH_SONAME2(lib, major)
#define KH_SONAME2(lib, major) "lib" #lib ".so." #major

// Loads the libraries once; nullptr when one of them or a function is missing.
const Ffmpeg* ffmpeg() {
    // call_once makes concurrent first calls wait for a single load; afterwards, loaded alone
    // decides the result.
    static Ffmpeg api;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        // Each library before those that need it; the handles stay open for
        // the program's life.
        void* libs[4] = {dlopen(KH_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), RTLD_NOW),
                         dlopen(KH_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR), RTLD_NOW),
                         dlopen(KH_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR), RTLD_NOW),
                         dlopen(KH_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR), RTLD_NOW)};
        // If any library fails to open, loaded stays false, so every later call returns nullptr.
        for (void* lib : libs)
            if (!lib) return;
        bool all = true;
        // Searches the four handles in order and takes the first match. Each missing symbol clears
        // all, and the remaining lookups still run.
        auto find = [&](auto* slot, const char* name) {
            void* f = nullptr;
            for (void* lib : libs)
                if (!f) f = dlsym(lib, name);
            *slot = reinterpret_cast<std::remove_pointer_t<decltype(slot)>>(f);
            all = all && f;
        };
#define KH_FFMPEG_FIND(name) find(&api.name, #name);
        KH_FFMPEG_FUNCTIONS(KH_FFMPEG_FIND)
#undef KH_FFMPEG_FIND
        loaded = all;
    });
    return loaded ? &api : nullptr;
}

// The loaded functions; only called once ffmpeg() has given them.
const Ffmpeg& av() { return *ffmpeg(); }

// Coded sizes above these limits are refused in openMovie; paths that isUserPath accepts get the
// smaller limit.
constexpr int maxMovieSide = 4096;
constexpr int maxUserMovieSide = 1920;
// The I/O buffer comes from av_malloc because FFmpeg may free or replace it; this is why the
// destructor frees io->buffer instead of the original pointer.
constexpr int ioBufferSize = 65536;

// A handle of 0 means no file is open; both openMovie and the destructor test for it.
struct FileSource {
    KitFileHandle handle = 0;
};

// A read of zero or less becomes AVERROR_EOF, since FFmpeg read callbacks must report the end as
// an error code, not as 0.
int readPacket(void* opaque, std::uint8_t* buf, int size) {
    auto* s = static_cast<FileSource*>(opaque);
    const std::int64_t n = kitFileOps().read(buf, 1, static_cast<std::size_t>(size), s->handle);
    if (n <= 0) return AVERROR_EOF;
    return static_cast<int>(n);
}

// For AVSEEK_SIZE, the file size is found by seeking to the end, reading the position and seeking
// back; ~0 is tell's failure value. Ordinary seeks return the new position, or -1 on failure.
std::int64_t seekPacket(void* opaque, std::int64_t offset, int whence) {
    auto* s = static_cast<FileSource*>(opaque);
    const KitFileOps& ops = kitFileOps();
    if (whence & AVSEEK_SIZE) {
        const std::uint64_t here = ops.tell(s->handle);
        if (here == ~std::uint64_t{0} || ops.seek(s->handle, 0, 2) != 0) return -1;
        const std::uint64_t size = ops.tell(s->handle);
        ops.seek(s->handle, static_cast<std::int64_t>(here), 0);
        return size == ~std::uint64_t{0} ? -1 : static_cast<std::int64_t>(size);
    }
    // Masking with 3 keeps only SEEK_SET, SEEK_CUR or SEEK_END and drops FFmpeg's flag bits. These
    // map to the file layer's origins 0, 1 and 2.
    const int origin = (whence & 3) == SEEK_SET ? 0 : (whence & 3) == SEEK_CUR ? 1 : 2;
    if (ops.seek(s->handle, offset, origin) != 0) return -1;
    const std::uint64_t pos = ops.tell(s->handle);
    return pos == ~std::uint64_t{0} ? -1 : static_cast<std::int64_t>(pos);
}

}  // namespace

// Per-movie decoder state, shared between the image table's ImageRef and the calls here. Every
// public call holds lock while touching it.
struct MovieState {
    std::mutex lock;
    FileSource source;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    double timeBase = 0;
    std::shared_ptr<PixelBuffer> picture;
    bool playing = false;
    bool ended = false;
    bool fresh = true;        // nothing played since opening
    int startMs = 0;
    double pendingTime = -1;  // time of the decoded frame not yet shown, seconds
    bool pending = false;
    bool drained = false;     // the end of the file was sent to the decoder

    // Each resource is freed only if it was set, so an openMovie that fails partway cleans up
    // simply by dropping its shared_ptr. The file handle is closed last, after FFmpeg can no
    // longer read through it.
    ~MovieState() {
        if (scaler) av().sws_freeContext(scaler);
        if (frame) av().av_frame_free(&frame);
        if (packet) av().av_packet_free(&packet);
        if (codec) av().avcodec_free_context(&codec);
        if (format) av().avformat_close_input(&format);
        if (io) {
            av().av_freep(&io->buffer);
            av().avio_context_free(&io);
        }
        if (source.handle) kitFileOps().close(source.handle);
    }

    // Decodes the next frame into `frame`; false at the end or on an error.
    bool decodeNext() {
        for (;;) {
            // 0 means a frame is ready. EAGAIN means the decoder needs another packet. Anything
            // else, or EAGAIN after draining, ends decoding.
            const int r = av().avcodec_receive_frame(codec, frame);
            if (r == 0) {
                // A frame without a timestamp counts as time 0, so it is due at once.
                const std::int64_t pts = frame->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : frame->best_effort_timestamp;
                pendingTime = static_cast<double>(pts) * timeBase;
                pending = true;
                return true;
            }
            if (r != AVERROR(EAGAIN) || drained) return false;
            // The decoder wants more input: the next packet of the video stream.
            for (;;) {
                // At the end of the file or on a read error, a null packet is sent so the decoder
                // releases the frames it still buffers; the outer loop then collects them.
                if (av().av_read_frame(format, packet) < 0) {
                    av().avcodec_send_packet(codec, nullptr);
                    drained = true;
                    break;
                }
                // Packets of other streams, such as audio, are discarded; every packet is
                // unreferenced before the next read.
                const bool ours = packet->stream_index == stream;
                if (ours) av().avcodec_send_packet(codec, packet);
                av().av_packet_unref(packet);
                if (ours) break;
            }
        }
    }

    void show() {
        if (!pending) return;
        pending = false;
        // pending is cleared first, so each decoded frame is shown at most once. A frame whose
        // size differs from the picture is skipped, because the picture is sized from the stream
        // parameters.
        if (frame->width != picture->w || frame->height != picture->h) return;
        scaler = av().sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                      picture->w, picture->h, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return;
        std::uint8_t* dst[4] = {reinterpret_cast<std::uint8_t*>(picture->px.data()), nullptr, nullptr, nullptr};
        const int dstStride[4] = {picture->w * 4, 0, 0, 0};
        av().sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        // The picture is made fully opaque after conversion, whatever alpha the conversion
        // produced.
        for (std::uint32_t& p : picture->px) p |= 0xFF000000u;
    }

    // Shows the last frame due at `seconds` since the start.
    void advanceTo(double seconds) {
        // Every due frame is converted in turn, and the first frame still in the future stays
        // pending. For example, at 25 fps and 0.1 s, frames 0, 0.04 and 0.08 are shown and 0.12
        // waits.
        while (!ended) {
            if (!pending && !decodeNext()) {
                ended = true;
                playing = false;
                break;
            }
            if (pendingTime > seconds) break;
            show();
        }
    }

    // This seeks the video stream back to timestamp 0 and flushes the decoder, but it does not
    // reset startMs; PlayImageMovie does that.
    bool rewind() {
        if (av().av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
        av().avcodec_flush_buffers(codec);
        pending = false;
        ended = false;
        drained = false;
        return true;
    }
};

namespace {

int openMovie(const char* path) {
    char16_t p[1024];
    // Paths longer than the 1024-unit UTF-16 buffer fail here. Every early return after this point
    // drops m, and the destructor frees whatever was already set.
    if (!kitPath16(path, p, sizeof p / sizeof p[0]) || !ffmpeg()) return -1;
    auto m = std::make_shared<MovieState>();
    m->source.handle = kitFileOps().open(p, 0, 1, 0);
    if (m->source.handle == 0) return -1;
    auto* buffer = static_cast<unsigned char*>(av().av_malloc(ioBufferSize));
    if (!buffer) return -1;
    // No read-only context writes, so write_packet is nullptr. If allocation fails, no context
    // owns the buffer yet, so it is freed here.
    m->io = av().avio_alloc_context(buffer, ioBufferSize, 0, &m->source, readPacket, nullptr, seekPacket);
    if (!m->io) {
        av().av_free(buffer);
        return -1;
    }
    m->format = av().avformat_alloc_context();
    if (!m->format) return -1;
    m->format->pb = m->io;
    // With AVFMT_FLAG_CUSTOM_IO, avformat_close_input leaves pb alone; the destructor frees io
    // itself.
    m->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (av().avformat_open_input(&m->format, nullptr, nullptr, nullptr) < 0) {
        m->format = nullptr;  // freed by the failed open
        return -1;
    }
    if (av().avformat_find_stream_info(m->format, nullptr) < 0) return -1;
    const AVCodec* decoder = nullptr;
    m->stream = av().av_find_best_stream(m->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (m->stream < 0 || !decoder) return -1;
    AVStream* st = m->format->streams[m->stream];
    const int limit = isUserPath(path) ? maxUserMovieSide : maxMovieSide;
    if (st->codecpar->width <= 0 || st->codecpar->height <= 0 || st->codecpar->width > limit ||
        st->codecpar->height > limit)
        return -1;
    m->codec = av().avcodec_alloc_context3(decoder);
    if (!m->codec || av().avcodec_parameters_to_context(m->codec, st->codecpar) < 0) return -1;
    m->codec->thread_count = 1;
    if (av().avcodec_open2(m->codec, decoder, nullptr) < 0) return -1;
    // av_q2d is an inline header function, so it works without the loaded function table.
    m->timeBase = av_q2d(st->time_base);
    m->frame = av().av_frame_alloc();
    m->packet = av().av_packet_alloc();
    if (!m->frame || !m->packet) return -1;
    m->picture = newPixelBuffer(st->codecpar->width, st->codecpar->height, false, 0xFF000000u);
    if (!m->picture) return -1;
    // A movie whose first frame cannot be decoded is refused.
    if (!m->decodeNext()) return -1;
    ImageRef ref;
    ref.buf = m->picture;
    // The image entry holds the movie state, which keeps the state alive as long as the image
    // exists; the clip rectangle covers the whole picture.
    ref.movie = m;
    ref.w = m->picture->w;
    ref.h = m->picture->h;
    ref.clipX1 = ref.w;
    ref.clipY1 = ref.h;
    ref.kind = ImageKind::movie;
    return addImage(ref);
}

void refreshMovie(MovieState& m) {
    std::lock_guard<std::mutex> g(m.lock);
    if (!m.playing) return;
    // The movie clock is milliseconds since the last play. Paused or ended movies are not
    // advanced.
    const int elapsed = GetMillisecondCount() - m.startMs;
    m.advanceTo(elapsed / 1000.0);
}

const KitMovieHooks movieHooks = {openMovie, refreshMovie};

std::shared_ptr<MovieState> movieOf(int image) {
    ImageRef ref;
    if (!findImage(image, &ref)) return nullptr;
    return ref.movie;
}

}  // namespace

// The first play starts from the frame decoded at open. Any later call, whether after a pause or
// after the end, rewinds to the beginning; a failed rewind returns -1 and leaves playing
// unchanged.
int PlayImageMovie(int image) {
    auto m = movieOf(image);
    if (!m) return -1;
    std::lock_guard<std::mutex> g(m->lock);
    if (!m->fresh && !m->rewind()) return -1;
    m->fresh = false;
    m->playing = true;
    m->startMs = GetMillisecondCount();
    m->advanceTo(0.0);
    return 0;
}

// Stopping playback only freezes the picture, since the next PlayImageMovie starts from the
// beginning again.
int PauseImageMovie(int image) {
    auto m = movieOf(image);
    if (!m) return -1;
    std::lock_guard<std::mutex> g(m->lock);
    m->playing = false;
    return 0;
}

// The refresh runs first so that a movie that has run out reports 0. refreshMovie takes the lock
// itself, so the lock here must come after it, because std::mutex cannot be locked twice by one
// thread.
int GetImageMovieState(int image) {
    auto m = movieOf(image);
    if (!m) return -1;
    refreshMovie(*m);
    std::lock_guard<std::mutex> g(m->lock);
    return m->playing ? 1 : 0;
}

// Only video is decoded, so there is no volume to set; any movie image reports success.
int SetImageMovieVolume(int, int image) { return movieOf(image) ? 0 : -1; }

void registerKitMovies() { setKitMovieHooks(&movieHooks); }
