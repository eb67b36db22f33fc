// Sounds: Ogg Vorbis files (or generated PCM) played by the kit's mixer.
// Each sound has a number of voices (play buffers), so that many plays of it
// overlap; a further play restarts the voice that has played longest.
// Volumes are 0..255, pan -255 (left) .. 255 (right).
#pragma once

constexpr int playTypeNormal = 0;  // plays to the end before returning
constexpr int playTypeBack = 1;    // plays in the background
constexpr int playTypeLoop = 3;    // repeats in the background

// Loads a sound through the file operations; long music is decoded while it
// plays, short effects are decoded whole. Safe from a second thread.
// Returns a sound handle, or -1.
int LoadSoundFile(const char* path, int voices = 3, int reserved = -1);
// A sound from 16-bit interleaved PCM (for generated tones, tools, tests).
int createSoundFromPcm(const short* samples, int frames, int channels, int rate, int voices);
int DeleteSound(int sound);
// Plays from the start (topPosition 1) or resumes. 0, or -1.
int PlaySoundHandle(int sound, int playType, int topPosition = 1);
int StopSoundHandle(int sound);
// 1 while any voice of the sound plays, 0 when none does, -1 for a bad handle.
int IsSoundPlaying(int sound);
// The lasting volume: applies to the following plays and to voices playing now.
int SetSoundVolume(int volume, int sound);
// Volume and pan for the next play only.
int SetSoundVolumeNextPlay(int volume, int sound);
int SetSoundPanNextPlay(int pan, int sound);
