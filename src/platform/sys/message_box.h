// Message boxes. The text always goes to stderr (as UTF-8); a backend with a
// display installs a hook that also shows it in a window.
#pragma once

constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONMASK = 0xF0;

// text and caption are CP932. Returns 1 (OK).
int MessageBoxA(void* owner, const char* text, const char* caption, unsigned type);

// hook(textUtf8, captionUtf8, type)
using MessageBoxHook = void (*)(const char*, const char*, unsigned);
void setMessageBoxHook(MessageBoxHook hook);
