/*
 * Encodes float samples into an Ogg Vorbis file in one pass. The three Vorbis header packets are
 * flushed onto their own pages first. The samples are then fed in chunks of up to 1024 frames, and
 * each finished block is analysed, passed through bitrate management and paged out. Write errors
 * collect in one flag and are reported only after every library state is cleared and the file is
 * closed.
 */
#include "ogg_vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

int writeOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int rate, float quality,
                   int serial) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return -1;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return -1;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    bool ok = true;
    ogg_page og;
    auto put = [&](const ogg_page& page) {
        // Once a write has failed, && skips the later writes, but pages still drain so the loop
        // can reach end of stream.
        ok = ok && std::fwrite(page.header, 1, page.header_len, f) == static_cast<std::size_t>(page.header_len);
        ok = ok && std::fwrite(page.body, 1, page.body_len, f) == static_cast<std::size_t>(page.body_len);
    };
    while (ogg_stream_flush(&os, &og) != 0) put(og);
    std::size_t done = 0;
    bool eos = false;
    while (!eos) {
        const std::size_t n = std::min<std::size_t>(1024, samples.size() - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // The same samples go to every channel, so the vector holds one channel's frames.
            for (int c = 0; c < channels; ++c)
                std::copy(samples.begin() + static_cast<long>(done), samples.begin() + static_cast<long>(done + n),
                          buffer[c]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            // Writing zero frames marks the end of input. The encoder then emits its last packets
            // and a page flagged end-of-stream, which ends the outer loop.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    put(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose runs first, so the file is closed even when a write has already failed.
    return std::fclose(f) == 0 && ok ? 0 : -1;
}
