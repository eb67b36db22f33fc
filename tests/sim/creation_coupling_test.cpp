// Handing cars to the train ahead, and absorbing a stabled train.
#include "creation_fixture.h"
#include "sim/train_creation.h"

namespace {

using Cars = std::vector<int>;

// The fixture's standing() paints two cells per car, counted back from the head along the
// direction given, and registers the train at its location.
class CouplingTest : public CreationTest {};

// The giver covers cells 150 to 145 and the partner 154 to 151, both facing +1. The two cars
// handed over are appended behind the partner's own, so its head and path position stay put while
// its tail goes from 152 to 148.
TEST_F(CouplingTest, SameFacingPartnerTakesTheCarsBehindItsOwn) {
    const int g = standing(3, 150, 1, {11, 12, 13}, 101, stateAwaitingShunt);
    const int p = standing(3, 154, 1, {21, 22}, 202, stateStabled, 2);
    const int partnerPos = TrainDB[p].pathPos;
    const int giverPos = TrainDB[g].pathPos;
    // With the clock at 600, a next time already past is what makes coupleOnto set a fresh one
    // from the sub-tick.
    TrainDB[p].nextTime = 500;
    gD.subTick = 12;

    ASSERT_EQ(coupleOnto(g, 2, p), 0);

    const TrainRecord& pr = TrainDB[p];
    EXPECT_EQ(carsOf(p), (Cars{21, 22, 11, 12}));
    EXPECT_EQ(pr.carCount, 4);
    EXPECT_EQ(pr.effectiveLength, 4);
    EXPECT_EQ(pr.pathPos, partnerPos);
    EXPECT_EQ(pr.headCell, 154);
    EXPECT_EQ(pr.tailCell, 148);
    EXPECT_EQ(pr.state, stateAtPlatform);
    EXPECT_EQ(pr.waitTicks, 0);
    EXPECT_EQ(pr.nextTime, 602);  // tick 12: two minutes on
    EXPECT_EQ(pr.destination, 22);  // it stood at its planned track: on to its exit line
    EXPECT_EQ(gD.platformPanels[3].front, p);

    const TrainRecord& gr = TrainDB[g];
    EXPECT_EQ(gr.state, stateAwaitingShunt);
    EXPECT_EQ(carsOf(g), (Cars{13}));
    EXPECT_EQ(gr.carCount, 1);
    // The giver's head falls back four path entries, 150 to 146, two cells for each car handed
    // over. With one car left, head and tail share that cell.
    EXPECT_EQ(gr.pathPos, giverPos - 4);
    EXPECT_EQ(gr.headCell, 146);
    EXPECT_EQ(gr.tailCell, 146);
    EXPECT_TRUE(couplingSoundPlayed());
}

// The partner's head on 152, facing -1, puts its front against the giver. It takes the giver's
// front cars so that the one farther from it, 12, becomes its new front car.
TEST_F(CouplingTest, OppositeFacingPartnerTakesTheCarsInFrontReversed) {
    const int g = standing(3, 150, 1, {11, 12, 13}, 101, stateAwaitingShunt);
    // The partner faces the giver; its path ends two cells beyond its head.
    const int p = standing(3, 152, -1, {21, 22}, 20202, stateStabled, 2);
    const int partnerPos = TrainDB[p].pathPos;

    ASSERT_EQ(coupleOnto(g, 2, p), 0);

    const TrainRecord& pr = TrainDB[p];
    EXPECT_EQ(carsOf(p), (Cars{12, 11, 21, 22}));
    EXPECT_EQ(pr.pathPos, partnerPos + 4);
    // The head moved over the giver's cells, its path continued over them.
    EXPECT_EQ(pr.path[partnerPos + 3], 149);
    EXPECT_EQ(pr.path[partnerPos + 4], 148);
    // Six cells from head 148 to tail 154 match four cars.
    EXPECT_EQ(pr.headCell, 148);
    EXPECT_EQ(pr.tailCell, 154);
    EXPECT_EQ(pr.state, stateAwaitingShunt);  // a shunting number stays a shunting movement
    EXPECT_EQ(pr.nextTime, 620);              // not in the past: unchanged
    EXPECT_EQ(carsOf(g), (Cars{13}));
}

// A two-car giver handing both cars is left empty, so it is freed and its status-1 registration at
// location 3 is removed. The log line gives the slot and number of each train and the joined
// count.
TEST_F(CouplingTest, GiverWithoutCarsLeftIsDeletedAndLogged) {
    const int g = standing(3, 150, 1, {11, 12}, 101, stateAwaitingShunt);
    const int p = standing(3, 154, 1, {21, 22}, 202, stateStabled);
    ASSERT_EQ(coupleOnto(g, 2, p), 0);
    EXPECT_EQ(TrainDB[g].state, stateFree);
    EXPECT_FALSE(inZaisen(3, g, 1));
    EXPECT_EQ(carsOf(p), (Cars{21, 22, 11, 12}));
    EXPECT_TRUE(logged("他列車に連結して消滅　自分：0(101)　相手：1(202) 4両"));
    EXPECT_TRUE(couplingSoundPlayed());
}

// Six plus ten makes sixteen, one over the fifteen-car limit. The refusal leaves both records byte
// for byte as they were and plays no sound.
TEST_F(CouplingTest, RefusesMoreThanFifteenCarsAndChangesNothing) {
    const int g = standing(3, 150, 1, {1, 2, 3, 4, 5, 6}, 101, stateAwaitingShunt);
    const int p = standing(3, 172, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 202, stateStabled);
    const TrainRecord before[2] = {TrainDB[g], TrainDB[p]};
    EXPECT_EQ(coupleOnto(g, 6, p), -1);
    EXPECT_EQ(std::memcmp(&TrainDB[g], &before[0], sizeof(TrainRecord)), 0);
    EXPECT_EQ(std::memcmp(&TrainDB[p], &before[1], sizeof(TrainRecord)), 0);
    EXPECT_TRUE(sounds.calls.empty());
    // Five cars make fifteen: accepted.
    EXPECT_EQ(coupleOnto(g, 5, p), 0);
    EXPECT_EQ(TrainDB[p].carCount, 15);
}

// An opposite-facing partner advances its head four entries over the cells it takes. From index
// 125 that passes 127, the last entry the shift fills, so the coupling is refused.
TEST_F(CouplingTest, RefusesAHeadMovedBeyondThePath) {
    const int g = standing(3, 150, 1, {11, 12, 13}, 101, stateAwaitingShunt);
    const int p = standing(3, 152, -1, {21, 22}, 202, stateStabled);
    TrainRecord& pr = TrainDB[p];
    // Move the partner's path so that its head sits at index 125.
    const int shift = 125 - pr.pathPos;
    std::memmove(pr.path + shift, pr.path, sizeof(i16) * static_cast<std::size_t>(128 - shift));
    for (int i = 0; i < shift; ++i) pr.path[i] = -1;
    pr.pathPos = 125;
    const TrainRecord before = pr;
    EXPECT_EQ(coupleOnto(g, 2, p), -1);
    EXPECT_EQ(std::memcmp(&pr, &before, sizeof before), 0);
    EXPECT_EQ(carsOf(g), (Cars{11, 12, 13}));
}

// The mover's head advances four entries onto the stabled head at 154 while its tail stays. The
// stabled cars go in front of its own, and the stabled record is freed.
TEST_F(CouplingTest, AbsorbsASameFacingStabledTrainInFront) {
    const int t = standing(3, 150, 1, {11, 12, 13}, 101, stateAwaitingShunt);
    const int s = standing(3, 154, 1, {21, 22}, 202, stateStabled);
    const int oldPos = TrainDB[t].pathPos;
    const int tail = TrainDB[t].tailCell;
    // Sub-tick 4 with a past next time gives 601, one minute on, where sub-tick 12 gave two.
    gD.subTick = 4;
    TrainDB[t].nextTime = 590;

    ASSERT_EQ(absorbStabledTrain(t, s), 0);

    const TrainRecord& r = TrainDB[t];
    EXPECT_EQ(carsOf(t), (Cars{21, 22, 11, 12, 13}));
    EXPECT_EQ(r.carCount, 5);
    EXPECT_EQ(r.effectiveLength, 5);
    EXPECT_EQ(r.pathPos, oldPos + 4);
    EXPECT_EQ(r.headCell, 154);
    EXPECT_EQ(r.tailCell, tail);
    // Its path ended two cells beyond its head: continued over the stabled train.
    EXPECT_EQ(r.path[oldPos + 3], 153);
    EXPECT_EQ(r.path[oldPos + 4], 154);
    EXPECT_EQ(r.nextTime, 601);
    EXPECT_EQ(r.state, stateAwaitingShunt);  // left to the caller
    EXPECT_EQ(TrainDB[s].state, stateFree);
    // Here the logged count is the absorbed train's two cars, not the joined five.
    EXPECT_TRUE(logged("他列車に連結され消滅　自分：0(101)　相手：1(202) 2両"));
    EXPECT_TRUE(couplingSoundPlayed());
}

// Facing the other way, the stabled cars are taken back to front, and its tail cell becomes the
// mover's head.
TEST_F(CouplingTest, AbsorbsAnOppositeFacingStabledTrainBackToFront) {
    const int t = standing(3, 150, 1, {11, 12, 13}, 101, stateAwaitingShunt);
    const int s = standing(3, 152, -1, {21, 22}, 202, stateStabled);
    const int oldPos = TrainDB[t].pathPos;
    ASSERT_EQ(absorbStabledTrain(t, s), 0);
    const TrainRecord& r = TrainDB[t];
    EXPECT_EQ(carsOf(t), (Cars{22, 21, 11, 12, 13}));
    EXPECT_EQ(r.headCell, 154);  // the stabled train's tail cell
    EXPECT_EQ(r.path[oldPos + 3], 153);
    EXPECT_EQ(r.path[oldPos + 4], 154);
}

struct AbsorbRefusal {
    const char* name;
    int ownCars, stabledCars;
    i16 stabledState;
};

class AbsorbRefusalTest : public CreationTest, public ::testing::WithParamInterface<AbsorbRefusal> {};

TEST_P(AbsorbRefusalTest, ChangesNothing) {
    const AbsorbRefusal& c = GetParam();
    Cars own(static_cast<std::size_t>(c.ownCars), 1), theirs(static_cast<std::size_t>(c.stabledCars), 2);
    const int t = standing(3, 150, 1, own, 101, stateAwaitingShunt);
    // A head at 152 plus two per car leaves the stabled train's last painted cell at 153 whatever
    // its length, just ahead of the train at 150.
    const int s = standing(3, 152 + 2 * c.stabledCars, 1, theirs, 202, c.stabledState);
    const TrainRecord before[2] = {TrainDB[t], TrainDB[s]};
    EXPECT_EQ(absorbStabledTrain(t, s), -1);
    EXPECT_EQ(std::memcmp(&TrainDB[t], &before[0], sizeof(TrainRecord)), 0);
    EXPECT_EQ(std::memcmp(&TrainDB[s], &before[1], sizeof(TrainRecord)), 0);
    EXPECT_TRUE(sounds.calls.empty());
}

// Nine plus seven exceeds fifteen cars. Three plus two fits, but the other train is at a platform
// instead of stabled.
INSTANTIATE_TEST_SUITE_P(Cases, AbsorbRefusalTest,
                         ::testing::Values(AbsorbRefusal{"NineOntoSeven", 9, 7, stateStabled},
                                           AbsorbRefusal{"NotStabled", 3, 2, stateAtPlatform}),
                         [](const auto& info) { return std::string(info.param.name); });

// The partner's number is the planned track less 10000, here 777. The siding and the non-stabled
// train are both passed over.
TEST_F(CouplingTest, FindsTheStabledPartnerAtAPlatformByNumber) {
    const int t = standing(2, 150, 1, {1, 2}, 101, stateAwaitingShunt);
    TrainDB[t].plannedTrack = 10000 + 777;
    standing(12, 400, 1, {1}, 777, stateStabled);              // at a siding: not searched
    const int busy = standing(4, 500, 1, {1}, 777, stateAtPlatform);  // not stabled
    EXPECT_EQ(findPartnerTrain(t), -1);
    const int partner = standing(5, 600, 1, {1}, 777, stateStabled);
    EXPECT_EQ(findPartnerTrain(t), partner);
    // Only the record's state changes and its registration keeps status 1, yet it is now found
    // ahead of the train at platform 5.
    TrainDB[busy].state = stateStabled;  // the lower platform comes first
    EXPECT_EQ(findPartnerTrain(t), busy);
}

}  // namespace
