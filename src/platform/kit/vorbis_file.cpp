/*
 * Decodes Ogg Vorbis into interleaved signed 16-bit samples by giving libvorbisfile callbacks that
 * route reads, seeks, tells and closes through the kit's file operations. open turns a game path
 * into a UTF-16 path, opens it, and wraps the handle in a heap Source that the callbacks own once
 * ov_open_callbacks succeeds; closeSource frees it when the destructor's ov_clear runs. read grows
 * a vector and hands the new space to readInto, which calls ov_read in bounded chunks until the
 * frames are filled or the stream ends.
 */
#include "platform/kit/vorbis_file.h"

#include "platform/kit/file_layer.h"

#include "platform/sys/file_ops.h"

#include <algorithm>

namespace {

// The datasource passed to libvorbisfile; after a successful open it holds the only copy of the
// file handle.
struct Source {
    KitFileHandle handle;
};

std::size_t readSource(void* ptr, std::size_t size, std::size_t count, void* data) {
    auto* s = static_cast<Source*>(data);
    // A negative kit result becomes 0, which libvorbisfile takes as end of data.
    const std::int64_t n = kitFileOps().read(ptr, size, count, s->handle);
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}

int seekSource(void* data, ogg_int64_t offset, int whence) {
    auto* s = static_cast<Source*>(data);
    // Maps stdio's whence to the kit's origins 0, 1 and 2; any value other than SEEK_SET or
    // SEEK_CUR is treated as from the end.
    const int origin = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? 1 : 2;
    return kitFileOps().seek(s->handle, offset, origin);
}

int closeSource(void* data) {
    auto* s = static_cast<Source*>(data);
    kitFileOps().close(s->handle);
    // After a successful open this is where the Source is freed, reached through ov_clear.
    delete s;
    return 0;
}

long tellSource(void* data) {
    auto* s = static_cast<Source*>(data);
    const std::uint64_t pos = kitFileOps().tell(s->handle);
    // An all-ones position from the kit is reported to libvorbisfile as -1.
    return pos == ~std::uint64_t{0} ? -1 : static_cast<long>(pos);
}

}  // namespace

VorbisFile::~VorbisFile() {
    if (open_) ov_clear(&vf_);
}

bool VorbisFile::open(const char* path) {
    // An open object is never reopened; a new VorbisFile is needed.
    if (open_) return false;
    char16_t p[1024];
    if (!kitPath16(path, p, sizeof p / sizeof p[0])) return false;
    const KitFileHandle h = kitFileOps().open(p, 0, 1, 0);
    if (h == 0) return false;
    auto* source = new Source{h};
    const ov_callbacks callbacks = {readSource, seekSource, closeSource, tellSource};
    if (ov_open_callbacks(source, &vf_, nullptr, 0, callbacks) != 0) {
        // On failure the callbacks' close is not called.
        kitFileOps().close(h);
        delete source;
        return false;
    }
    // Set before the format checks so the destructor still calls ov_clear on a rejected stream;
    // channels_ then stays 0, so read and readInto return -1 for it.
    open_ = true;
    const vorbis_info* info = ov_info(&vf_, -1);
    // Only mono or stereo streams between 4000 and 192000 Hz are accepted.
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 4000 || info->rate > 192000) return false;
    channels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
    const ogg_int64_t total = ov_pcm_total(&vf_, -1);
    // ov_pcm_total is negative when the length cannot be found, reported as -1.
    frames_ = total < 0 ? -1 : static_cast<long long>(total);
    return true;
}

long VorbisFile::read(std::vector<short>* out, long maxFrames) {
    if (!open_ || channels_ == 0) return -1;
    if (maxFrames <= 0) return 0;
    const std::size_t before = out->size();
    // Grows by channel-interleaved samples, e.g. stereo with 10 samples present and maxFrames 100
    // gives a size of 210.
    out->resize(before + static_cast<std::size_t>(maxFrames) * channels_);
    const long got = readInto(out->data() + before, maxFrames);
    // Trims to what was decoded; on -1 or 0 the vector returns to its size before the call.
    out->resize(before + static_cast<std::size_t>(got > 0 ? got : 0) * channels_);
    return got;
}

long VorbisFile::readInto(short* to, long maxFrames) {
    if (!open_ || channels_ == 0) return -1;
    // ov_read takes an int count of bytes: at most this many frames a call.
    const long callFrames = (1L << 20) / channels_;
    long added = 0;
    while (added < maxFrames) {
        const long want = std::min(maxFrames - added, callFrames);
        int section = 0;
        char* at = reinterpret_cast<char*>(to + static_cast<std::size_t>(added) * channels_);
        // The arguments 0, 2 and 1 request little-endian, 2-byte, signed samples.
        const long got = ov_read(&vf_, at, static_cast<int>(want * channels_ * 2), 0, 2, 1, &section);
        // OV_HOLE marks a gap in the data; decoding simply continues with the next call.
        if (got == OV_HOLE) continue;
        // An error after some frames were decoded returns those frames; -1 only when none were
        // added.
        if (got < 0) return added > 0 ? added : -1;
        if (got == 0) break;
        // A change of stream layout mid-file is not followed.
        const vorbis_info* info = ov_info(&vf_, section);
        if (!info || info->channels != channels_) return added > 0 ? added : -1;
        // ov_read returns bytes, e.g. 4096 bytes in stereo adds 1024 frames.
        added += got / 2 / channels_;
    }
    return added;
}
