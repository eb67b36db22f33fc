#include "movie.h"

#include "canvas.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int fps = 24;
constexpr int frameCount = 8 * fps;

// One frame: a train runs through the station at dusk and the day's
// closing words fade in.
Canvas drawFrame(int i) {
    Canvas c(movieWidth, movieHeight, rgb(0, 0, 0));
    c.gradient(0, 0, movieWidth, 300, rgb(40, 40, 100), rgb(250, 150, 80));
    c.gradient(0, 300, movieWidth, 240, rgb(50, 44, 48), rgb(20, 18, 22));
    c.disc(700, 250, 40, rgb(255, 220, 150));
    c.fill(0, 300, movieWidth, 14, rgb(110, 100, 100));  // platform edge
    c.fill(0, 380, movieWidth, 4, rgb(170, 170, 180));   // rails
    c.fill(0, 404, movieWidth, 4, rgb(170, 170, 180));
    for (int x = -40 + (i * 6) % 60; x < movieWidth; x += 60) c.fill(x, 410, 30, 6, rgb(70, 60, 50));
    // The train: five cars running from right to left, slowing down.
    const double t = static_cast<double>(i) / frameCount;
    const double head = movieWidth + 40 - 1300 * (1 - (1 - t) * (1 - t));
    for (int car = 0; car < 5; ++car) {
        const int x = static_cast<int>(head) + car * 164;
        c.roundRect(x, 318, 160, 64, car == 0 ? 18 : 6, rgb(226, 230, 236));
        c.fill(x + 4, 356, 152, 8, rgb(40, 120, 60));
        for (int w = 0; w < 5; ++w) c.fill(x + 14 + 28 * w, 330, 18, 18, rgb(255, 226, 150));
    }
    const int alpha = std::clamp((i - 4 * fps) * 255 / (2 * fps), 0, 255);
    if (alpha > 0)
        c.textInBox(0, 440, movieWidth, 80, "本日の運転は終了しました",
                    {Face::mincho, 40, withAlpha(rgb(255, 255, 255), alpha), true});
    return c;
}

void toYuv(const Canvas& c, AVFrame* f) {
    for (int y = 0; y < movieHeight; ++y)
        for (int x = 0; x < movieWidth; ++x) {
            const Argb p = c.at(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            f->data[0][y * f->linesize[0] + x] = static_cast<std::uint8_t>((66 * r + 129 * g + 25 * b + 128) / 256 + 16);
        }
    for (int y = 0; y < movieHeight / 2; ++y)
        for (int x = 0; x < movieWidth / 2; ++x) {
            int r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                const Argb p = c.at(2 * x + k % 2, 2 * y + k / 2);
                r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF;
            }
            r /= 4, g /= 4, b /= 4;
            f->data[1][y * f->linesize[1] + x] = static_cast<std::uint8_t>((-38 * r - 74 * g + 112 * b + 128) / 256 + 128);
            f->data[2][y * f->linesize[2] + x] = static_cast<std::uint8_t>((112 * r - 94 * g - 18 * b + 128) / 256 + 128);
        }
}

}  // namespace

int writeEndingMovie(const std::string& path) {
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "mp4", path.c_str()) < 0 || !fmt) {
        std::fprintf(stderr, "assetgen: no MP4 muxer\n");
        return -1;
    }
    fmt->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* st = enc ? avformat_new_stream(fmt, nullptr) : nullptr;
    AVCodecContext* c = enc ? avcodec_alloc_context3(enc) : nullptr;
    bool ok = st && c;
    if (ok) {
        c->width = movieWidth;
        c->height = movieHeight;
        c->time_base = AVRational{1, fps};
        c->framerate = AVRational{fps, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->gop_size = fps;
        c->max_b_frames = 0;
        c->bit_rate = 1500000;
        c->thread_count = 1;
        c->flags |= AV_CODEC_FLAG_BITEXACT;
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(c, enc, nullptr) >= 0 && avcodec_parameters_from_context(st->codecpar, c) >= 0;
        st->time_base = c->time_base;
    }
    ok = ok && avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(fmt, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    auto drain = [&] {
        while (avcodec_receive_packet(c, pkt) == 0) {
            av_packet_rescale_ts(pkt, c->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(fmt, pkt) < 0) ok = false;
        }
    };
    if (ok) {
        frame->format = c->pix_fmt;
        frame->width = movieWidth;
        frame->height = movieHeight;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        for (int i = 0; ok && i < frameCount; ++i) {
            ok = av_frame_make_writable(frame) >= 0;
            toYuv(drawFrame(i), frame);
            frame->pts = i;
            ok = ok && avcodec_send_frame(c, frame) >= 0;
            drain();
        }
        avcodec_send_frame(c, nullptr);
        drain();
        ok = ok && av_write_trailer(fmt) >= 0;
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    if (c) avcodec_free_context(&c);
    if (fmt->pb) avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    if (!ok) std::fprintf(stderr, "assetgen: could not write %s\n", path.c_str());
    return ok ? 0 : -1;
}
