/*
 * Encodes frames into an MP4 file with FFmpeg's MPEG-4 encoder, asking the caller's fill callback
 * to write each frame's YUV 4:2:0 planes. The encoder is set up with no B-frames and one thread;
 * bitExact asks both muxer and encoder for bit-exact output. The return value is 0 on success, -2
 * when no output context could be made, and -1 for any later failure.
 */
#include "mp4_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

int writeMp4(const std::string& path, const Mp4Plan& plan,
             const std::function<void(int frame, const YuvPlanes& planes)>& fill) {
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "mp4", path.c_str()) < 0 || !fmt) return -2;
    if (plan.bitExact) fmt->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* enc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* st = enc ? avformat_new_stream(fmt, nullptr) : nullptr;
    AVCodecContext* c = enc ? avcodec_alloc_context3(enc) : nullptr;
    bool ok = st && c;
    if (ok) {
        c->width = plan.width;
        c->height = plan.height;
        c->time_base = AVRational{1, plan.fps};
        c->framerate = AVRational{plan.fps, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->gop_size = plan.gopSize;
        c->max_b_frames = 0;
        c->bit_rate = plan.bitRate;
        c->thread_count = 1;
        if (plan.bitExact) c->flags |= AV_CODEC_FLAG_BITEXACT;
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(c, enc, nullptr) >= 0 && avcodec_parameters_from_context(st->codecpar, c) >= 0;
        // The muxer may change the stream time base when the header is written, which is why drain
        // rescales every packet.
        st->time_base = c->time_base;
    }
    ok = ok && avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(fmt, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    // Pulls every packet the encoder has ready, rescales it from 1/fps ticks to the stream's time
    // base and writes it.
    auto drain = [&] {
        while (avcodec_receive_packet(c, pkt) == 0) {
            av_packet_rescale_ts(pkt, c->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(fmt, pkt) < 0) ok = false;
        }
    };
    if (ok) {
        ok = frame && pkt;
        if (ok) {
            frame->format = c->pix_fmt;
            frame->width = plan.width;
            frame->height = plan.height;
            ok = av_frame_get_buffer(frame, 0) >= 0;
        }
        for (int i = 0; ok && i < plan.frameCount; ++i) {
            ok = av_frame_make_writable(frame) >= 0;
            if (!ok) break;
            fill(i, YuvPlanes{frame->data[0], frame->linesize[0], frame->data[1], frame->linesize[1], frame->data[2],
                              frame->linesize[2]});
            // Timestamps count frames, in the codec time base of 1/fps.
            frame->pts = i;
            ok = avcodec_send_frame(c, frame) >= 0;
            drain();
        }
        // A null frame tells the encoder to flush, and the drain after it writes the packets it
        // still held.
        avcodec_send_frame(c, nullptr);
        drain();
        ok = ok && av_write_trailer(fmt) >= 0;
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    if (c) avcodec_free_context(&c);
    // pb is set only when avio_open succeeded, so it is closed only in that case.
    if (fmt->pb) avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok ? 0 : -1;
}
