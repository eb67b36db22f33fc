// Life-cycle hooks between the kit's parts. Text, sound and movies are
// libraries of their own (they need FreeType and fontconfig, Vorbis, FFmpeg);
// each registers with the core what the core must call of it, so the core
// never names them and a program that does not use them links none of those
// libraries.
#pragma once

void resetInputState();
// Runs the archive layer's set-up and end hooks, if installed.
void archiveLayerStart();
void archiveLayerEnd();

// What EndKit calls of a part: stop before the backend closes (nothing plays
// into a closing device), release after it. Either may be nullptr.
struct KitPartHooks {
    void (*stop)();
    void (*release)();
};
// Registers a part; the same table again changes nothing. Text and sound
// register from a static initialiser in the file that creates their handles,
// so a program that creates any has the part registered.
bool registerKitPart(const KitPartHooks* part);
void stopKitParts();
void releaseKitParts();

// Set by the sound part: overwrites `out` with `frames` stereo frames of
// every playing voice. Without it the kit mixes silence.
using KitMixer = void (*)(float* out, int frames);
void setKitMixer(KitMixer mixer);
