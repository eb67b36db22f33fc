#include "shell/startup.h"

#include "platform/backend/headless/headless.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/kit/movie.h"

// The game shows a window through SDL, or none with KH_BACKEND=headless.
int main(int argc, char** argv) {
    registerSdlBackend();
    registerHeadlessBackend();
    registerKitMovies();
    return WinMain(argc, argv);
}
