// Message boxes. The text always goes to stderr (as UTF-8); then the hook, if
// one is installed (the kit installs its own), shows it.
#pragma once

constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONMASK = 0xF0;

// text and caption are CP932. Returns 1 (OK) once the box is closed.
int MessageBoxA(void* owner, const char* text, const char* caption, unsigned type);

// hook(textCp932, captionCp932, type); never given nullptr.
using MessageBoxHook = void (*)(const char*, const char*, unsigned);
void setMessageBoxHook(MessageBoxHook hook);
