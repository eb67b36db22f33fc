// The hooks that the media parts register with the core: their share of
// EndKit, the mixer and the opening of movie pictures.
#include "platform/kit/backend.h"
#include "platform/kit/kit_internal.h"
#include "platform/kit/movie_internal.h"

#include <algorithm>
#include <atomic>

namespace {

// Constant-initialised, so registrations made during static initialisation
// of another file find them ready.
constexpr int maxParts = 4;
std::atomic<const KitPartHooks*> parts[maxParts];
std::atomic<KitMixer> mixer{nullptr};
std::atomic<const KitMovieHooks*> movieHooks{nullptr};

}  // namespace

bool registerKitPart(const KitPartHooks* part) {
    if (!part) return false;
    for (auto& slot : parts) {
        const KitPartHooks* expected = nullptr;
        if (slot.compare_exchange_strong(expected, part) || expected == part) return true;
    }
    return false;
}

void stopKitParts() {
    for (const auto& slot : parts)
        if (const KitPartHooks* p = slot.load(); p && p->stop) p->stop();
}

void releaseKitParts() {
    for (const auto& slot : parts)
        if (const KitPartHooks* p = slot.load(); p && p->release) p->release();
}

void setKitMixer(KitMixer m) { mixer.store(m); }

void kitMixAudio(float* out, int frames) {
    if (frames <= 0) return;
    if (const KitMixer m = mixer.load()) {
        m(out, frames);
        return;
    }
    std::fill_n(out, static_cast<std::size_t>(frames) * 2, 0.0f);
}

void setKitMovieHooks(const KitMovieHooks* hooks) { movieHooks.store(hooks); }

int openMovieImage(const char* path) {
    const KitMovieHooks* h = movieHooks.load();
    return h ? h->open(path) : -1;
}

void refreshMovieFrame(MovieState& movie) {
    // Only the movie part makes movie pictures, so its hooks are in place.
    if (const KitMovieHooks* h = movieHooks.load()) h->refresh(movie);
}
