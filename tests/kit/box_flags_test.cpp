// The SDL backend's message-box icon for each Windows style.
#include "platform/backend/sdl/box_flags.h"
#include "platform/sys/message_box.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Pairs a Windows MB_ style with the SDL box flag that messageBoxFlags should return for it.
struct BoxCase {
    unsigned type;
    std::uint32_t flags;
};

TEST(MessageBoxFlags, IconValueChoosesTheBox) {
    // Button and modality bits, 0x1 and 0x1000, are mixed in to show that only the icon bits
    // choose the flag; MB_OK and MB_ICONQUESTION both give the information box.
    constexpr unsigned okCancel = 0x1, systemModal = 0x1000;
    const BoxCase cases[] = {
        {MB_OK, SDL_MESSAGEBOX_INFORMATION},
        {MB_ICONERROR, SDL_MESSAGEBOX_ERROR},
        {MB_ICONWARNING, SDL_MESSAGEBOX_WARNING},  // shares bit 0x10 with the error
        {MB_ICONINFORMATION, SDL_MESSAGEBOX_INFORMATION},
        {MB_ICONQUESTION, SDL_MESSAGEBOX_INFORMATION},
        {MB_ICONWARNING | okCancel, SDL_MESSAGEBOX_WARNING},
        {MB_ICONERROR | systemModal, SDL_MESSAGEBOX_ERROR},
    };
    for (const BoxCase& c : cases) EXPECT_EQ(messageBoxFlags(c.type), c.flags) << "type " << c.type;
}

}  // namespace
