#include "test_movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

bool writeTestMovie(const std::string& path, int w, int h, int fps, const std::vector<int>& levels) {
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "mp4", path.c_str()) < 0 || !fmt) return false;
    const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* st = enc ? avformat_new_stream(fmt, nullptr) : nullptr;
    AVCodecContext* c = enc ? avcodec_alloc_context3(enc) : nullptr;
    bool ok = st && c;
    if (ok) {
        c->width = w;
        c->height = h;
        c->time_base = AVRational{1, fps};
        c->framerate = AVRational{fps, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->gop_size = 1;
        c->bit_rate = 2000000;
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
            av_interleaved_write_frame(fmt, pkt);
        }
    };
    if (ok) {
        frame->format = c->pix_fmt;
        frame->width = w;
        frame->height = h;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        for (std::size_t i = 0; ok && i < levels.size(); ++i) {
            av_frame_make_writable(frame);
            const int yv = 16 + levels[i] * 219 / 255;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(yv);
            for (int y = 0; y < h / 2; ++y)
                for (int x = 0; x < w / 2; ++x) {
                    frame->data[1][y * frame->linesize[1] + x] = 128;
                    frame->data[2][y * frame->linesize[2] + x] = 128;
                }
            frame->pts = static_cast<std::int64_t>(i);
            ok = avcodec_send_frame(c, frame) >= 0;
            drain();
        }
        avcodec_send_frame(c, nullptr);
        drain();
        av_write_trailer(fmt);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    if (c) avcodec_free_context(&c);
    if (fmt->pb) avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}
