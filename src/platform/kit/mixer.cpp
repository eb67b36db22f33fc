// The mixer: every playing voice, resampled linearly to the output rate,
// scaled by its volume and pan and summed into float stereo.
#include "platform/kit/backend.h"
#include "platform/kit/sound_internal.h"

#include <algorithm>

namespace {

// This many frames are requested from the stream per read whenever the window runs short.
constexpr long streamChunkFrames = 4096;

// Makes sure frames f and f + 1 of a streamed voice are decoded, when they exist.
void fillWindow(Voice& v, int channels, std::uint64_t f) {
    // The window is trimmed only once f is more than 65536 frames past its start. windowStart then
    // moves to f - 1, capped at what the window holds; for example, windowStart 0 and f = 70000
    // drop 69999 frames.
    if (f > v.windowStart + 65536) {
        // Drop what has been played.
        const std::uint64_t drop = std::min<std::uint64_t>(f - v.windowStart - 1, v.window.size() / channels);
        v.window.erase(v.window.begin(), v.window.begin() + static_cast<std::ptrdiff_t>(drop * channels));
        v.windowStart += drop;
    }
    // Reads continue until frame f + 1 is held or a read returns nothing, which marks the stream
    // as ended.
    while (!v.streamEnded && v.windowStart + v.window.size() / channels <= f + 1) {
        if (v.stream->read(&v.window, streamChunkFrames) <= 0) v.streamEnded = true;
    }
}

// Returns false when frame f is past the sound's end or has already been dropped from the window.
// Samples are scaled to -1..1 by dividing by 32768, and a mono sample feeds both sides.
bool sampleAt(const SoundData& s, Voice& v, std::uint64_t f, float* l, float* r) {
    const short* p;
    std::uint64_t available;
    if (s.streamed) {
        fillWindow(v, s.channels, f);
        if (f < v.windowStart) return false;
        available = v.windowStart + v.window.size() / s.channels;
        if (f >= available) return false;
        p = v.window.data() + (f - v.windowStart) * s.channels;
    } else {
        if (f >= s.frames) return false;
        p = s.pcm.get() + f * s.channels;
    }
    *l = p[0] / 32768.0f;
    *r = (s.channels == 2 ? p[1] : p[0]) / 32768.0f;
    return true;
}

// This must accompany a rewind of the stream; otherwise the old decoded frames would be read as
// the new start.
void restartStream(Voice& v) {
    v.window.clear();
    v.windowStart = 0;
    v.streamEnded = false;
}

void mixVoice(const SoundData& s, Voice& v, float* out, int frames) {
    // pos and step are 32.32 fixed-point frame counts. If kitMixRate were 44100, a 22050 Hz sound
    // would step 0x80000000, half a source frame per output frame.
    const std::uint64_t step = (static_cast<std::uint64_t>(s.rate) << 32) / kitMixRate;
    const float gain = v.volume / 255.0f;
    // A positive pan fades only the left side and a negative pan only the right. Pan 255 silences
    // the left; pan 0 leaves both sides at full gain.
    const float left = gain * (v.pan > 0 ? (255 - v.pan) / 255.0f : 1.0f);
    const float right = gain * (v.pan < 0 ? (255 + v.pan) / 255.0f : 1.0f);
    for (int i = 0; i < frames; ++i) {
        const std::uint64_t f = v.pos >> 32;
        float l0, r0;
        if (!sampleAt(s, v, f, &l0, &r0)) {
            // Requiring f > 0 stops a sound that yields no frame at all, instead of looping on
            // frame 0 for ever.
            if (v.loop && f > 0) {
                v.pos = 0;
                if (s.streamed) {
                    restartStream(v);
                    if (!v.stream->rewind()) {
                        v.playing = false;
                        return;
                    }
                }
                if (!sampleAt(s, v, 0, &l0, &r0)) {
                    v.playing = false;
                    return;
                }
            } else {
                v.playing = false;
                return;
            }
        }
        float l1 = l0, r1 = r0;
        // Past the last frame, l1 and r1 keep the values of l0 and r0, so the final frame is held
        // flat instead of failing.
        sampleAt(s, v, (v.pos >> 32) + 1, &l1, &r1);
        const float t = static_cast<float>(v.pos & 0xFFFFFFFFu) / 4294967296.0f;
        out[2 * i] += (l0 + (l1 - l0) * t) * left;
        out[2 * i + 1] += (r0 + (r1 - r0) * t) * right;
        v.pos += step;
    }
}

}  // namespace

void mixSoundVoices(float* out, int frames) {
    std::fill_n(out, static_cast<std::size_t>(frames) * 2, 0.0f);
    std::lock_guard<std::mutex> g(mixerLock());
    std::vector<PlayingSound>& list = playingSounds();
    for (const PlayingSound& p : list)
        for (int k = 0; k < p.sound->voiceCount; ++k)
            if (p.sound->voices[k].playing) mixVoice(*p.sound, p.sound->voices[k], out, frames);
    // Sounds that have fallen silent leave the list until a voice starts again.
    std::erase_if(list, [](const PlayingSound& p) {
        return std::none_of(p.sound->voices, p.sound->voices + p.sound->voiceCount,
                            [](const Voice& v) { return v.playing; });
    });
    // Summed voices can exceed full scale; the clamp keeps every output sample within -1..1.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
