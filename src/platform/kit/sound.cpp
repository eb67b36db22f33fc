// Sound handles: loading (whole or streamed), playing on voices, volumes and
// pan. Loading runs outside every lock, so a worker thread may load while the
// main thread plays and draws.
#include "platform/kit/sound.h"

#include "platform/kit/handle_table.h"
#include "platform/kit/image_table.h"
#include "platform/kit/kit_internal.h"
#include "platform/kit/sound_internal.h"

#include "platform/sys/clock.h"

#include <algorithm>
#include <atomic>

namespace {

// Sounds of more samples than this are decoded while they play.
constexpr std::uint64_t maxWholeSamples = std::uint64_t{48000} * 2 * 30;
// Nothing decodes to more than this (a file that claims more is refused).
constexpr std::uint64_t maxStreamFrames = std::uint64_t{192000} * 60 * 60;

HandleTable<std::shared_ptr<SoundData>, 4096, 2>& sounds() {
    static auto* t = new HandleTable<std::shared_ptr<SoundData>, 4096, 2>();
    return *t;
}

std::atomic<std::uint64_t> playCounter{0};

std::shared_ptr<SoundData> soundOf(int handle) {
    std::shared_ptr<SoundData> s;
    if (!sounds().find(handle, &s)) return nullptr;
    return s;
}

int clampVoices(int voices) { return std::clamp(voices, 1, maxVoicesPerSound); }

// Decodes a whole sound straight into one buffer of the length the file
// gives, each sample written once; the buffer grows only for a file that
// gives no length or holds more than it says. false for a decoding error or
// a sound longer than the longest whole sound.
bool decodeWhole(VorbisFile& file, SoundData* s) {
    const std::size_t channels = static_cast<std::size_t>(s->channels);
    const std::size_t limit = maxWholeSamples * 2;  // samples; a multiple of 1 and 2 channels
    const long long total = file.frames();
    std::size_t capacity =
        total > 0 ? std::min<std::size_t>(static_cast<std::size_t>(total) * channels, limit) : 16384 * channels;
    auto pcm = std::make_unique_for_overwrite<short[]>(capacity);
    askForLargePages(pcm.get(), capacity * sizeof(short));
    std::size_t filled = 0;
    for (;;) {
        if (filled == capacity) {
            // Full: only the end of the file may follow, unless it said less
            // than it holds.
            short extra[2];
            const long more = file.readInto(extra, 1);
            if (more < 0) return false;
            if (more == 0) break;
            if (capacity == limit) return false;
            const std::size_t grown = std::min(capacity * 2, limit);
            auto bigger = std::make_unique_for_overwrite<short[]>(grown);
            std::copy(pcm.get(), pcm.get() + filled, bigger.get());
            std::copy(extra, extra + channels, bigger.get() + filled);
            pcm = std::move(bigger);
            capacity = grown;
            filled += channels;
            continue;
        }
        const long got = file.readInto(pcm.get() + filled, static_cast<long>((capacity - filled) / channels));
        if (got < 0) return false;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got) * channels;
    }
    s->frames = filled / channels;
    s->pcm = std::shared_ptr<const short[]>(std::move(pcm));
    return true;
}

}  // namespace

std::atomic<std::uint64_t> streamThresholdSamples{maxWholeSamples};

std::mutex& mixerLock() {
    static std::mutex m;
    return m;
}

std::vector<PlayingSound>& playingSounds() {
    static auto* list = new std::vector<PlayingSound>();
    return *list;
}

std::vector<std::shared_ptr<SoundData>> allSounds() {
    std::vector<std::shared_ptr<SoundData>> out;
    sounds().forEach([&](int, std::shared_ptr<SoundData>& s) { out.push_back(s); });
    return out;
}

int LoadSoundFile(const char* path, int voices, int) {
    if (!path || !*path) return -1;
    VorbisFile file;
    if (!file.open(path)) return -1;
    auto s = std::make_shared<SoundData>();
    s->channels = file.channels();
    s->rate = file.rate();
    s->voiceCount = clampVoices(voices);
    const long long total = file.frames();
    if (total >= 0 && static_cast<std::uint64_t>(total) > maxStreamFrames) return -1;
    if (total >= 0 && static_cast<std::uint64_t>(total) * s->channels > streamThresholdSamples.load()) {
        s->streamed = true;
        s->path = path;
    } else if (!decodeWhole(file, s.get())) {
        return -1;
    }
    return sounds().add(s);
}

int createSoundFromPcm(const short* samples, int frames, int channels, int rate, int voices) {
    if (!samples || frames <= 0 || (channels != 1 && channels != 2) || rate < 4000 || rate > 192000) return -1;
    auto s = std::make_shared<SoundData>();
    const std::size_t count = static_cast<std::size_t>(frames) * channels;
    auto pcm = std::make_unique_for_overwrite<short[]>(count);
    std::copy(samples, samples + count, pcm.get());
    s->pcm = std::shared_ptr<const short[]>(std::move(pcm));
    s->channels = channels;
    s->rate = rate;
    s->frames = static_cast<std::uint64_t>(frames);
    s->voiceCount = clampVoices(voices);
    return sounds().add(s);
}

int DeleteSound(int sound) {
    auto s = soundOf(sound);
    if (!s) return -1;
    {
        std::lock_guard<std::mutex> g(mixerLock());
        for (Voice& v : s->voices) v.playing = false;
    }
    sounds().remove(sound);
    return 0;
}

namespace {

void stopAllSounds() {
    const auto all = allSounds();
    std::lock_guard<std::mutex> g(mixerLock());
    for (const auto& s : all)
        for (Voice& v : s->voices) v.playing = false;
    playingSounds().clear();
}

// Puts a sound whose voice has just started among the playing ones, in slot
// order; under mixerLock().
void notePlaying(int handle, const std::shared_ptr<SoundData>& s) {
    std::vector<PlayingSound>& list = playingSounds();
    for (const PlayingSound& p : list)
        if (p.sound == s) return;
    const int slot = handle & 0xFFFF;
    auto at = std::find_if(list.begin(), list.end(), [&](const PlayingSound& p) { return p.slot > slot; });
    list.insert(at, PlayingSound{slot, s});
}

void deleteAllSounds() {
    stopAllSounds();
    sounds().clear();
}

// Whenever sounds are linked, the kit mixes them and stops and frees them
// when it ends.
const KitPartHooks soundPart = {stopAllSounds, deleteAllSounds};
[[maybe_unused]] const bool soundPartRegistered = (setKitMixer(mixSoundVoices), registerKitPart(&soundPart));

}  // namespace

int PlaySoundHandle(int sound, int playType, int) {
    auto s = soundOf(sound);
    if (!s) return -1;
    std::unique_ptr<VorbisFile> stream;
    if (s->streamed) {
        stream = std::make_unique<VorbisFile>();
        if (!stream->open(s->path.c_str())) return -1;
    }
    {
        std::lock_guard<std::mutex> g(mixerLock());
        // A free voice, else the one that has played longest.
        int chosen = 0;
        for (int k = 0; k < s->voiceCount; ++k) {
            if (!s->voices[k].playing) {
                chosen = k;
                break;
            }
            if (s->voices[k].started < s->voices[chosen].started) chosen = k;
        }
        Voice& v = s->voices[chosen];
        v.playing = true;
        v.loop = playType == playTypeLoop;
        v.started = ++playCounter;
        v.pos = 0;
        v.volume = s->nextVolume >= 0 ? s->nextVolume : s->volume;
        v.pan = s->hasNextPan ? s->nextPan : 0;
        s->nextVolume = -1;
        s->hasNextPan = false;
        v.stream = std::move(stream);
        v.window.clear();
        v.windowStart = 0;
        v.streamEnded = false;
        notePlaying(sound, s);
    }
    if (playType == playTypeNormal) {
        while (IsSoundPlaying(sound) == 1) WaitMilliseconds(10);
    }
    return 0;
}

int StopSoundHandle(int sound) {
    auto s = soundOf(sound);
    if (!s) return -1;
    std::lock_guard<std::mutex> g(mixerLock());
    for (Voice& v : s->voices) v.playing = false;
    return 0;
}

int IsSoundPlaying(int sound) {
    auto s = soundOf(sound);
    if (!s) return -1;
    std::lock_guard<std::mutex> g(mixerLock());
    for (int k = 0; k < s->voiceCount; ++k)
        if (s->voices[k].playing) return 1;
    return 0;
}

int SetSoundVolume(int volume, int sound) {
    auto s = soundOf(sound);
    if (!s) return -1;
    volume = std::clamp(volume, 0, 255);
    std::lock_guard<std::mutex> g(mixerLock());
    s->volume = volume;
    for (Voice& v : s->voices) v.volume = volume;
    return 0;
}

int SetSoundVolumeNextPlay(int volume, int sound) {
    auto s = soundOf(sound);
    if (!s) return -1;
    std::lock_guard<std::mutex> g(mixerLock());
    s->nextVolume = std::clamp(volume, 0, 255);
    return 0;
}

int SetSoundPanNextPlay(int pan, int sound) {
    auto s = soundOf(sound);
    if (!s) return -1;
    std::lock_guard<std::mutex> g(mixerLock());
    s->nextPan = std::clamp(pan, -255, 255);
    s->hasNextPan = true;
    return 0;
}
