// Operation codes: one int per pass of the game loop. -1 nothing (decoders),
// 0..30 a track, 201..255 commands; menu decoders report item numbers and
// add hoverOffset while the pointer is only over an item. The mouse decoders
// add wholeClickOffset to a click whose press and release were both taken in
// the same call on the same element: the click pairings act on it at once.
#pragma once

constexpr int opNone = -1;
constexpr int opSpeedUp = 201;
constexpr int opSpeedDown = 202;
constexpr int opMusicUp = 203;
constexpr int opMusicDown = 204;
constexpr int opYes = 205;
constexpr int opNo = 206;
constexpr int opEffectsUp = 207;
constexpr int opEffectsDown = 208;
constexpr int opMute = 209;
constexpr int opNextItem = 211;
constexpr int opEnter = 212;
constexpr int opToggleManual = 221;
constexpr int opSaveLog = 232;
constexpr int opMouseMoved = 250;
constexpr int opSaveResultLog = 253;
constexpr int opQuit = 254;
constexpr int opEscape = 255;
constexpr int hoverOffset = 1000;
constexpr int wholeClickOffset = 2000;

// Highest track code.
constexpr int lastTrackCode = 30;
