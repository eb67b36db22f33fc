#include "platform/sys/message_box.h"

#include "platform/sys/text.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<MessageBoxHook> boxHook{nullptr};
}

int MessageBoxA(void*, const char* text, const char* caption, unsigned type) {
    char t[2048], c[512];
    cp932ToUtf8(text ? text : "", t, sizeof t);
    cp932ToUtf8(caption ? caption : "", c, sizeof c);
    std::fprintf(stderr, "[%s] %s\n", c, t);
    std::fflush(stderr);
    if (auto hook = boxHook.load()) hook(t, c, type);
    return 1;
}

void setMessageBoxHook(MessageBoxHook hook) { boxHook.store(hook); }
