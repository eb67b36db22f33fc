// The turnback split: a train bound for a turnback siding becomes a deadhead
// to the siding, and a new record takes over the service that continues from
// it.
#include "data/log.h"
#include "tables/table_locks.h"
#include "platform/sys/text.h"
#include "tables/global_data.h"
#include "sim/train_creation.h"
#include "sim/train_creation_internal.h"
#include "sim/train_table.h"

using namespace creation;

namespace {

// Text of destinationNames row `row` (empty for a row outside the table),
// copied terminated into a 44-byte field.
void copyDestinationName(char* field, std::size_t size, int row) {
    // A row outside the table gives an empty string. Otherwise copyField copies nameRowBytes of
    // the row, terminated.
    if (row < 0 || row >= destinationNameRows) {
        field[0] = '\0';
        return;
    }
    copyField(field, size, gD.destinationNames[row], nameRowBytes);
}

// The service that continues from siding P, made from train t.
void fillContinuingService(TrainRecord& n, const TrainRecord& t, int P, i16 sd) {
    // createTrainEx has already checked that trViaP names a used via entry. That entry gives the
    // continuing service's arrival time, planned track and action, and the entries after it form
    // its itinerary.
    const int at = t.trViaP;
    n.schedDeparture = t.schedDeparture;
    n.schedArrival = t.viaTime[at];
    n.entryLocation = gD.loc.entryHeadCell[P];
    n.plannedTrack = t.viaTrackArea[at];
    n.nextAction = t.viaActionArea[at];
    n.nextTime = 19999;

    ServiceIdentity& d = n.departureService;
    const ServiceIdentity& td = t.departureService;
    d.number = td.number;
    d.serviceSeq = td.serviceSeq;
    std::memcpy(d.prefix, td.prefix, sizeof d.prefix);
    std::memcpy(d.suffix, td.suffix, sizeof d.suffix);
    std::memcpy(d.destName, td.destName, sizeof d.destName);
    std::memcpy(d.serviceName, td.serviceName, sizeof d.serviceName);
    char prefix[sizeof d.prefix + 1];
    copyField(prefix, sizeof prefix, d.prefix, sizeof d.prefix);
    d.kind = static_cast<i16>(findKindByPrefix(prefix));
    n.exitLine = t.exitLine;
    // This reads t's arrival number before makeDeadhead rewrites t, so createTrainEx must fill
    // this record first.
    n.parentNumber = static_cast<i16>(t.arrivalService.number);

    ServiceIdentity& a = n.arrivalService;
    // The continuing service's arrival number comes from deadheadNumber with 2, while t's own
    // number uses 1.
    a.number = static_cast<u16>(deadheadNumber(static_cast<i16>(d.number), sd, 2));
    std::memcpy(a.suffix, td.suffix, sizeof a.suffix);
    a.kind = 4;
    copyText(a.destName, sizeof a.destName, "当駅止まり");
    // The origin name is the destinationNames row indexed by the siding's homeSignalCell.
    copyDestinationName(n.originName, sizeof n.originName, gD.loc.homeSignalCell[P]);
    copyText(a.prefix, sizeof a.prefix, "回");

    int out = 0;
    for (int i = at + 1; i < TrainRecord::viaTrackCount && t.viaTrackArea[i] != noLocation; ++i, ++out) {
        n.viaTrackArea[out] = t.viaTrackArea[i];
        n.viaTime[out] = t.viaTime[i];
        n.viaActionArea[out] = t.viaActionArea[i];
    }
    n.trViaP = 0;

    unsigned char cars[carSlots];
    const int count = realCars(t, cars);
    // The cars are copied as they stand. When t faces the siding's stand direction, the real cars
    // are written back reversed and the rest zeroed. For example, 3, 4, 5 becomes 5, 4, 3.
    std::memcpy(n.cars, t.cars, sizeof n.cars);
    n.frontCorrection = t.frontCorrection;
    if (t.direction == sd) {
        // It leaves the siding the other way round.
        unsigned char reversed[carSlots];
        for (int j = 0; j < count; ++j) reversed[j] = cars[count - 1 - j];
        setCars(n, reversed, count);
    }
    n.carCount = static_cast<i16>(count);
    n.effectiveLength = n.carCount;
    // The service has no position yet: its path is all noCell and pathPos is 0.
    n.pathPos = n.pS = n.pE = n.progress = n.carriedDelay = 0;
    n.state = stateScheduled;
    n.waitTicks = 0;
    for (i16& c : n.path) c = noCell;
    std::memset(n.pathAttr, 0, sizeof n.pathAttr);
    n.turnbackTrack() = static_cast<i16>(P);
}

// Train t becomes the deadhead that runs into the siding and on to its exit track.
void makeDeadhead(TrainRecord& t, i16 ni, int P, i16 sd) {
    copyDestinationName(t.departureService.destName, sizeof t.departureService.destName, gD.loc.homeSignalCell[P]);
    // createTrainEx has already set plannedTrack to the siding's exit cell, so that cell becomes
    // t's exit line.
    t.exitLine = t.plannedTrack;
    t.schedDeparture = t.nextTime;
    t.linkedTrain() = ni;
    t.arrivalService.kind = 4;
    t.departureService.kind = 4;
    copyText(t.arrivalService.prefix, sizeof t.arrivalService.prefix, "回");
    copyText(t.departureService.prefix, sizeof t.departureService.prefix, "回");
    // With no arrival number, or a positive parentNumber, the arrival number becomes parentNumber.
    // Both suffixes become "M", and the two-byte copy includes its terminator. actualArrival is
    // stamped with the current clock.
    if (t.arrivalService.number == 0 || t.parentNumber > 0) {
        t.arrivalService.number = static_cast<u16>(t.parentNumber);
        std::memcpy(t.arrivalService.suffix, "M", 2);
        std::memcpy(t.departureService.suffix, "M", 2);
        t.actualArrival = gD.gameClock;
    }
    t.trainNo = static_cast<u16>(deadheadNumber(static_cast<i16>(t.arrivalService.number), sd, 1));
    t.departureService.number = t.trainNo;
    t.state = stateAtPlatform;
    t.departureService.serviceName[0] = '\0';
    t.departureService.serviceSeq = 0;
    // The whole via list is cleared, so the deadhead has no itinerary, and it may not shunt.
    for (int i = 0; i < TrainRecord::viaTrackCount; ++i) t.viaTrackArea[i] = noLocation;
    t.shuntPermit() = shuntForbidden;
}

}  // namespace

// Returns 0 on success and -1 for a bad index, a destination that is not a turnback siding, or a
// full table. It returns -2 when trViaP names no via entry. The checks run before the lock is
// taken.
int createTrainEx(i16 train) {
    if (!isTrainIndex(train)) return -1;
    TrainRecord& t = TrainDB[train];
    const int P = t.plannedTrack;
    if (!isTurnbackSiding(P)) {
        logTrain(train, "● createTrainEx: 行先異常");
        return -1;
    }
    if (t.trViaP < 0 || t.trViaP >= TrainRecord::viaTrackCount || t.viaTrackArea[t.trViaP] == noLocation) {
        logTrain(train, "● createTrainEx: 経由異常");
        return -2;
    }
    const i16 sd = gD.loc.standDirection[P];

    NamedMutexLock lock(mutexTrainDB);
    const i16 ni = allocateTrainSlot();
    if (ni < 0) {
        logAlways("● createTrainEx: 列車表に空きがなく折返列車を生成できません");
        logTrain(train, "● createTrainEx: 列車表満杯");
        return -1;
    }
    // These must run before both fills: makeDeadhead copies the new plannedTrack into t's exit
    // line.
    t.turnbackTrack() = static_cast<i16>(P);
    t.plannedTrack = t.destination = gD.loc.exitCell[P];
    fillContinuingService(TrainDB[ni], t, P, sd);
    makeDeadhead(t, ni, P, sd);
    logTrain(train, "● createTrainEx: 新回送列車を生成");
    commitTrainSlot(ni);
    return 0;
}
