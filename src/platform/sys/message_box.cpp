/*
 * Writes every box to stderr as UTF-8, then passes the original CP932 strings to any installed
 * hook, and returns 1 whatever the hook does.
 */
#include "platform/sys/message_box.h"

#include "platform/sys/text.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<MessageBoxHook> boxHook{nullptr};
}

int MessageBoxA(void*, const char* text, const char* caption, unsigned type) {
    // Null text or caption becomes empty, so the hook never gets nullptr.
    if (!text) text = "";
    if (!caption) caption = "";
    char t[2048], c[512];
    cp932ToUtf8(text, t, sizeof t);
    cp932ToUtf8(caption, c, sizeof c);
    std::fprintf(stderr, "[%s] %s\n", c, t);
    std::fflush(stderr);
    if (auto hook = boxHook.load()) hook(text, caption, type);
    return 1;
}

void setMessageBoxHook(MessageBoxHook hook) { boxHook.store(hook); }
