/*
 * Compiles the demo's sources into a start data folder. loadDemoSources reads the station, names
 * and timetable texts, builds them into the game's tables, splits the trains into the tdA and tdB
 * blocks and runs the station checks, returning a fault count. writeStartDataFolder then loads the
 * key file and writes the two blocks and the whole of gD into one sectioned image beside a copy of
 * the key file. Run loadDemoSources first, since the image stores gD as it is left.
 */
#include "demo_compiler.h"

#include <cstring>

#include "data/block_io.h"
#include "data/file_names.h"
#include "data/key_file.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "stationkit/validator.h"

int loadDemoSources(const std::string& sourceDir, DemoData* out, Messages& messages) {
    std::string station, names, timetable;
    // Any unreadable source returns 1 at once, before anything is built.
    if (!readTextFile(sourceDir + "/station.json", &station, messages) ||
        !readTextFile(sourceDir + "/names.json", &names, messages) ||
        !readTextFile(sourceDir + "/timetable.csv", &timetable, messages))
        return 1;
    int faults = buildStation(station, messages);
    faults += loadNames(names, messages);
    // The timetable is loaded only when the station and names load without faults.
    if (faults) return faults;
    std::vector<TrainRecord> trains;
    faults += loadTimetable(timetable, &trains, messages);
    if (faults) return faults;

    out->tdA.clear();
    out->tdB.clear();
    // Trains whose schedArrival is before demoTdBFromMinute go to tdA and the rest to tdB, so a
    // train at that very minute goes to tdB.
    for (const TrainRecord& t : trains) (t.schedArrival < demoTdBFromMinute ? out->tdA : out->tdB).push_back(t);
    // Each block has its own cap; an overflow adds one fault and skips every check below.
    if (static_cast<int>(out->tdA.size()) > demoBlockRecordMax || static_cast<int>(out->tdB.size()) > demoBlockRecordMax) {
        messages.push_back("timetable.csv: " + std::to_string(out->tdA.size()) + " morning and " +
                           std::to_string(out->tdB.size()) + " later trains; each block holds at most " +
                           std::to_string(demoBlockRecordMax));
        return faults + 1;
    }

    // The validator looks at the station and at the trains as the game will hold them.
    int n = 0;
    // tdA's trains take the first TrainDB slots and tdB's follow, so with 3 and 2 trains the
    // checks see slots 0 to 4 and trainCount 5.
    for (const auto* block : {&out->tdA, &out->tdB})
        for (const TrainRecord& t : *block) TrainDB[n++] = t;
    gD.trainCount = static_cast<i16>(n);
    std::vector<std::string> breaches;
    faults += stationkit::validateStation(&breaches);
    for (const std::string& b : breaches) messages.push_back("station validator: " + b);
    faults += checkScreenLayout(messages);
    faults += checkEntryClearance(messages);
    // After the checks trainCount holds the morning block only, the count the stored gD then
    // carries.
    gD.trainCount = static_cast<i16>(out->tdA.size());
    return faults;
}

int writeStartDataFolder(const std::string& sourceDir, const std::string& outDir, const DemoData& data,
                         Messages& messages) {
    char keyName[dataFileNameBytes];
    keyFileName(keyName, sizeof keyName);
    const std::string keySource = sourceDir + "/" + keyName;
    char error[256] = {};
    // The key file must load before anything is written; its error text is CP932 and is converted
    // for the message.
    if (loadKeyFile(keySource.c_str(), &keyTexts, error, sizeof error) != 0) {
        char text[512];
        cp932ToUtf8(error, text, sizeof text);
        messages.push_back(keySource + ": " + text);
        return -1;
    }
    std::string keyText;
    // The key file's text is read again so that the copy written to outDir is the source's own
    // text.
    if (!readTextFile(keySource, &keyText, messages)) return -1;
    makeFolder(outDir.c_str());

    FileImage image;
    image.appendMagic();
    // Sections go in the order tdA, tdB, then all of gD, closed by the end header; sizes are in
    // bytes, so 40 records take 40 times sizeof(TrainRecord).
    image.appendSection(tagTdA, data.tdA.data(), static_cast<int>(data.tdA.size() * sizeof(TrainRecord)));
    image.appendSection(tagTdB, data.tdB.data(), static_cast<int>(data.tdB.size() * sizeof(TrainRecord)));
    image.appendSection(tagStartGD, &gD, static_cast<int>(sizeof gD));
    image.appendEndHeader();
    char name[dataFileNameBytes];
    startDataFileName(name, sizeof name);
    const std::string startData = outDir + "/" + name;
    const std::string keyCopy = outDir + "/" + keyName;
    if (image.write(startData.c_str()) != 0 ||
        writeFileAtomically(keyCopy.c_str(), keyText.data(), keyText.size()) != 0) {
        messages.push_back(outDir + ": the start data or the key file could not be written");
        return -1;
    }
    clearKeyTexts(&keyTexts);
    return 0;
}
