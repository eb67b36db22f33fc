// The SDL message-box flags for a Windows message-box style.
#pragma once
#include <cstdint>

// The icon bits of `type` (MB_ICONERROR, MB_ICONWARNING, MB_ICONINFORMATION,
// ...) as SDL_MESSAGEBOX_ERROR, _WARNING or _INFORMATION; a question or no
// icon shows as information.
std::uint32_t messageBoxFlags(unsigned type);
