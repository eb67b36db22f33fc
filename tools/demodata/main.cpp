// demodata: compiles the demo station and its day (data/demo) into a game
// folder: the start data file, the key file and, under user/, the start
// presets. Any fault in the sources or breach of the station's rules stops
// it with one message per fault and exit code 1; bad options give 2.
#include <cstdio>
#include <cstring>
#include <string>

#include "demo_compiler.h"
#include "demo_presets.h"

namespace {

void usage() { std::fprintf(stderr, "usage: demodata --source DATA_DEMO_FOLDER --out GAME_FOLDER\n"); }

int report(const Messages& messages, const char* stage) {
    for (const std::string& m : messages) std::fprintf(stderr, "demodata: %s\n", m.c_str());
    std::fprintf(stderr, "demodata: %s failed with %zu message(s)\n", stage, messages.size());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* source = nullptr;
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--source") == 0 && i + 1 < argc) source = argv[++i];
        else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
        else {
            usage();
            return 2;
        }
    }
    if (!source || !out) {
        usage();
        return 2;
    }
    Messages messages;
    static DemoData data;
    if (loadDemoSources(source, &data, messages) != 0) return report(messages, "reading data/demo");
    if (writeStartDataFolder(source, out, data, messages) != 0) return report(messages, "writing the game folder");
    if (writePresets(out, messages) != 0) return report(messages, "making the start presets");
    std::printf("demodata: %zu trains (%zu in tdA, %zu in tdB) and the presets U0..U6 of each edition written to %s\n", data.tdA.size() + data.tdB.size(),
                data.tdA.size(), data.tdB.size(), out);
    return 0;
}
