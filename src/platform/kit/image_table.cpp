#include "platform/kit/image_table.h"

#include "platform/kit/handle_table.h"
#include "platform/kit/image.h"

#include <mutex>

namespace {

constexpr int imageCapacity = 16384;
HandleTable<ImageRef, imageCapacity, 1>& table() {
    static auto* t = new HandleTable<ImageRef, imageCapacity, 1>();
    return *t;
}

std::mutex screenLock;
std::shared_ptr<PixelBuffer> screen;

}  // namespace

int addImage(const ImageRef& ref) { return table().add(ref); }
bool findImage(int handle, ImageRef* out) { return table().find(handle, out); }
bool removeImage(int handle) { return table().remove(handle); }
void clearImages() { table().clear(); }
int liveImageCount() {
    int n = 0;
    table().forEach([&](int, ImageRef&) { ++n; });
    return n;
}

std::shared_ptr<PixelBuffer> screenBuffer() {
    std::lock_guard<std::mutex> g(screenLock);
    if (!screen) screen = newPixelBuffer(kitScreenWidth, kitScreenHeight, false, 0xFF000000u);
    return screen;
}

std::shared_ptr<PixelBuffer> newPixelBuffer(int w, int h, bool alpha, std::uint32_t fill) {
    if (w <= 0 || h <= 0 || w > maxImageSide || h > maxImageSide) return nullptr;
    auto b = std::make_shared<PixelBuffer>();
    b->w = w;
    b->h = h;
    b->alpha = alpha;
    b->px.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
    return b;
}
