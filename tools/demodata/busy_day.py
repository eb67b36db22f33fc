#!/usr/bin/env python3
"""Maintainer aid: adds the busy layer of the demo day to data/demo/timetable.csv.

The CSV stays the source the build reads. This script keeps every row whose id
does not start with "B", drops the rows it made before (ids "B..."), and fits
the services wished for below into the day again: each wish is tried at its
minute and a few minutes either side, on its candidate platforms, and is left
out when no platform, line end or throat window is free. Run it from the repo
root after changing the base rows or the wishes, then check the day with
demodata and daysim (data/demo/README.md).
"""
import csv
import io
import sys

PATH = "data/demo/timetable.csv"
COLUMNS = ("id,class,from,arr,track,dep,exit,cars,kind,number,suffix,name,seq,origin,dest,dkind,dnumber,"
           "dsuffix,dname,dseq,ddest,action,via,split,skind,snumber,ssuffix,sname,sdest").split(",")

WEST_IN = {22: 3, 24: 5}        # line end -> throat cell of the west ladder
WEST_OUT = {23: 4, 21: 6}
EAST_IN = {26: 3, 27: 5}
EAST_OUT = {25: 4, 28: 6}
WEST_SIDE = {12: 11, 13: 12}
EAST_SIDE = {14: 11, 15: 12, 19: 13, 16: None}
REACH_IN = {22: range(1, 12), 24: range(5, 12), 26: range(1, 12), 27: range(1, 9)}
REACH_OUT = {23: range(1, 12), 21: range(5, 12), 25: range(1, 12), 28: range(1, 9)}


def hm(m):
    return "%02d:%02d" % (m // 60, m % 60)


def mins(s):
    h, m = s.split(":")
    return int(h) * 60 + int(m)


class Plan:
    """Reservations: platform intervals, line-end minutes, throat windows."""

    def __init__(self):
        self.platform = {p: [] for p in range(1, 20)}
        self.line = {l: [] for l in range(21, 30)}
        self.throat = {"W": [], "E": []}
        # Pull-out sidings 12 and 13 take a second short set behind the first.
        # `platform` holds the stays of first sets there, `deep` those of them
        # short enough to have a set behind, `behind` the stays of the sets
        # behind them, and `base_short` the stays of short sets of the base
        # rows, which stand first or behind as the day places them.
        self.deep = {12: [], 13: []}
        self.behind = {12: [], 13: []}
        self.base_short = {12: [], 13: []}

    # A set standing behind another in 12 or 13 locks the mouth of the other
    # siding: while it stands there, no set may come into the other siding as
    # its first set or leave it as the last one.

    def nested_stays(self, siding):
        return self.behind[siding] + [(x, y) for x, y in self.base_short[siding]
                                      if any(p + 2 <= x and y + 4 <= q for p, q in self.deep[siding])]

    @staticmethod
    def ends_clear(stays, a, b):
        """Whether neither end of a stay from a to b falls while one of `stays` stands."""
        return all(not (x - 2 <= m <= y + 4) for x, y in stays for m in (a, b))

    def first_set(self, siding, a, b, short, take):
        """Whether a set can stand in `siding` from a to b as its first set (with
        a short set of the base rows behind it where one comes)."""
        if not self.free(self.platform[siding], a, b):
            return False
        if siding in self.deep:
            other = 25 - siding
            inside = []
            for x, y in self.base_short[siding]:
                if not (y <= a or x >= b):
                    if not (short and a + 2 <= x and y + 4 <= b):
                        return False
                    inside.append((x, y))
            if not self.ends_clear(self.nested_stays(other), a, b):
                return False
            for x, y in self.platform[other] + self.base_short[other]:
                if not self.ends_clear(inside, x, y):
                    return False
        if take:
            self.platform[siding].append((a, b))
            if short and siding in self.deep:
                self.deep[siding].append((a, b))
        return True

    def nest(self, siding, a, b, take):
        """Whether a set can stand behind a short first set from a to b: the
        first came in before it and leaves after it has gone, and the other
        siding takes in or lets out no first set meanwhile."""
        if siding not in self.deep:
            return False
        if not self.free(self.behind[siding] + self.base_short[siding], a - 2, b + 2):
            return False
        if not any(x + 2 <= a and b + 4 <= y for x, y in self.deep[siding]):
            return False
        other = 25 - siding
        if not all(self.ends_clear([(a, b)], x, y) for x, y in self.platform[other]):
            return False
        for x, y in self.base_short[other]:
            if not (y <= a - 2 or x >= b + 4) and (x, y) not in self.nested_stays(other):
                return False
        if take:
            self.behind[siding].append((a, b))
        return True

    @staticmethod
    def free(intervals, a, b):
        return all(b <= x or a >= y for x, y in intervals)

    def side_move(self, side, cells, a, b, take):
        lo, hi = min(cells), max(cells)
        for s, e, l2, h2 in self.throat[side]:
            if not (b <= s or a >= e) and not (hi < l2 or lo > h2):
                return False
        if take:
            self.throat[side].append((a, b, lo, hi))
        return True

    def entry(self, line, track, arr, take):
        gap = 3
        if any(abs(arr - m) < gap for m in self.line[line]):
            return False
        side, cell = ("W", WEST_IN[line]) if line in WEST_IN else ("E", EAST_IN[line])
        if not self.side_move(side, (cell, track - 1), arr - 2, arr, take):
            return False
        if take:
            self.line[line].append(arr)
        return True

    def exit(self, line, track, dep, take):
        if any(abs(dep - m) < 2 for m in self.line[line]):
            return False
        side, cell = ("W", WEST_OUT[line]) if line in WEST_OUT else ("E", EAST_OUT[line])
        if not self.side_move(side, (cell, track - 1), dep, dep + 1, take):
            return False
        if take:
            self.line[line].append(dep)
        return True

    def stand(self, track, a, b, take):
        if not self.free(self.platform[track], a - 3, b + 3):
            return False
        if take:
            self.platform[track].append((a - 3, b + 2))
        return True


def car_count(cars):
    """Cars of a `cars` column: CODExCOUNT parts joined by "+"."""
    return sum(int(p.partition("x")[2] or 1) for p in cars.split("+"))


def reserve_row(plan, r):
    """Reserves what a base row uses, roughly, so that new services keep clear."""
    arr, dep = mins(r["arr"]), mins(r["dep"])
    track, src, ex = int(r["track"]), int(r["from"]), int(r["exit"])
    stops = []
    for s in r["via"].split():
        where, _, rest = s.partition("@")
        t = mins(rest.split("/")[0]) if rest else arr
        stops.append((where, t))
    end_first = stops[0][1] if stops else dep
    for s in r["split"].split():  # the part that splits off stands until it leaves
        _, _, rest = s.partition("@")
        if rest:
            end_first = max(end_first, mins(rest.split("/")[0]))
    if track <= 11:
        plan.platform[track].append((arr - 3, end_first + 2))
    plan.line[src].append(arr)
    side, cell = ("W", WEST_IN[src]) if src in WEST_IN else ("E", EAST_IN[src])
    plan.throat[side].append((arr - 2, arr, min(cell, track - 1), max(cell, track - 1)))
    last = track
    for i, (where, t) in enumerate(stops):
        nxt = stops[i + 1][1] if i + 1 < len(stops) else dep
        if where.startswith("+"):
            continue
        w = int(where)
        if w <= 11:
            plan.platform[w].append((t - 3, nxt + 2))
            last = w
        elif w in plan.base_short and car_count(r["cars"]) <= 4:
            plan.base_short[w].append((t, nxt + 1))
        else:
            plan.platform[w].append((t, nxt + 1))
    if 20 < ex < 30 and dep < 29 * 60:
        plan.line[ex].append(dep)
        side, cell = ("W", WEST_OUT[ex]) if ex in WEST_OUT else ("E", EAST_OUT[ex])
        plan.throat[side].append((dep, dep + 2, min(cell, last - 1), max(cell, last - 1)))


def row(**kw):
    r = {c: "" for c in COLUMNS}
    r.update({"class": "0", "seq": "0", "action": "0", "dseq": ""})
    for k, v in kw.items():
        r[k] = str(v)
    if r["dkind"] and not r["dseq"]:
        r["dseq"] = "0"
    return r


# Names used by the services (all rows of names.json's destinations).
WEST_DEST = ["北浦", "北浦本町", "宮前", "霧ヶ丘"]
EAST_DEST = ["白浜台", "東雲", "桜川", "汐見", "大湊"]
HARBOUR = ["港町", "南港", "港湾"]
AIRPORT = ["空港", "美咲野"]

counter = {"id": 0, "num": 0}


def next_id():
    counter["id"] += 1
    return "B%03d" % counter["id"]


def pick(names, k):
    return names[k % len(names)]


def fit(plan, minute, tracks, check, spread=4):
    """First (minute, track) near `minute` for which check(track, minute, take=False) holds."""
    for d in [0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6][: 2 * spread + 1]:
        for t in tracks:
            if check(t, minute + d, False):
                check(t, minute + d, True)
                return minute + d, t
    return None


def fit_stand(plan, minute, src, ex, tracks, dwell):
    """A platform and minute near `minute` where a train from `src` can enter,
    stand `dwell` minutes and leave by `ex`; taken in the plan. None if none."""

    def check(t, m, take):
        ok = plan.stand(t, m, m + dwell, False) and plan.entry(src, t, m, False) and plan.exit(ex, t, m + dwell, False)
        if ok and take:
            plan.stand(t, m, m + dwell, True)
            plan.entry(src, t, m, True)
            plan.exit(ex, t, m + dwell, True)
        return ok

    return fit(plan, minute, tracks, check, spread=6)


def through(plan, minute, src, ex, tracks, kind, number, cars, dwell=2, cls=0, name="", seq=0):
    tracks = [t for t in tracks if t in REACH_IN[src] and t in REACH_OUT[ex]]

    got = fit_stand(plan, minute, src, ex, tracks, dwell)
    if not got:
        return None
    m, t = got
    west = src in WEST_IN
    origin = pick(WEST_DEST if west else EAST_DEST, number)
    dest = pick(EAST_DEST if ex == 25 else AIRPORT if ex == 28 else HARBOUR if ex == 21 else WEST_DEST, number + 1)
    if kind == "貨":
        origin, dest = ("港湾", "貨物ターミナル") if src in (22, 24) else ("貨物ターミナル", "港湾")
    return row(id=next_id(), **{"class": cls}, **{"from": src}, arr=hm(m), track=t, dep=hm(m + dwell), exit=ex,
               cars=cars, kind=kind, number=number, suffix="" if kind in "貨臨特" else "M", name=name, seq=seq,
               origin=origin, dest=dest)


def turn_at_platform(plan, minute, src, tracks, number, cars, dwell, kind="普", dkind="普"):
    ex = {22: 23, 24: 21, 26: 25, 27: 28}[src]
    tracks = [t for t in tracks if t in REACH_IN[src] and t in REACH_OUT[ex]]

    got = fit_stand(plan, minute, src, ex, tracks, dwell)
    if not got:
        return None
    m, t = got
    home = HARBOUR if src in (24,) else WEST_DEST if src == 22 else EAST_DEST
    return row(id=next_id(), **{"from": src}, arr=hm(m), track=t, dep=hm(m + dwell), exit=ex, cars=cars, kind=kind,
               number=number, suffix="M", origin=pick(home, number), dest="当駅止まり", dkind=dkind,
               dnumber=number + 1, dsuffix="M", ddest=pick(home, number + 3))


def via_turnback(plan, minute, src, number, siding, first, second):
    north = [3, 2, 4, 1]
    for a in [first] + [p for p in range(1, 12) if p != first]:
        for c in [second] + [p for p in north + list(range(5, 12)) if p not in (second, a)]:
            r = via_turnback_on(plan, minute, src, number, siding, a, c)
            if r:
                return r
    return None


def via_turnback_on(plan, minute, src, number, siding, first, second):
    """Arrives from src at `first`, runs out to turnback siding `siding`, returns at `second`."""
    if siding == 16:
        out, back = 23, 22
        ex = 25
    else:
        out, back = 25, 26
        ex = 23
    for d, extra in [(d, e) for e in range(0, 10, 2) for d in [0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6]]:
        m = minute + d
        go = m + 3
        ret = go + 16 + extra
        dep = ret + 3
        if (plan.stand(first, m, go, False) and plan.entry(src, first, m, False) and plan.exit(out, first, go, False)
                and plan.stand(second, ret, dep, False) and plan.entry(back, second, ret, False)
                and plan.exit(ex, second, dep, False) and plan.free(plan.platform[siding], go, ret)):
            plan.stand(first, m, go, True)
            plan.entry(src, first, m, True)
            plan.exit(out, first, go, True)
            plan.stand(second, ret, dep, True)
            plan.entry(back, second, ret, True)
            plan.exit(ex, second, dep, True)
            plan.platform[siding].append((go, ret))
            home = WEST_DEST if src == 22 else EAST_DEST
            far = EAST_DEST if src == 22 else WEST_DEST
            return row(id=next_id(), **{"from": src}, arr=hm(m), track=first, dep=hm(dep), exit=ex, cars="1x6",
                       kind="普", number=number, suffix="M", origin=pick(home, number), dest="当駅止まり", dkind="普",
                       dnumber=number + 1, dsuffix="M", ddest=pick(home, number + 2),
                       via="%d@%s %d@%s" % (siding, hm(go), second, hm(ret)))
    return None


def siding_move(plan, minute, src, number, siding, first, second, ex, cars="1x6", wait=10, behind=False):
    """Tries the platform pair given, then every other pair that reaches the siding.
    With `behind` the set stands behind a short first set in 12 or 13."""
    reach = {12: range(1, 12), 13: range(1, 12), 14: range(4, 12), 15: range(4, 12), 19: range(1, 5)}[siding]
    pairs = [(first, second)] + [(a, c) for a in reach for c in reach
                                 if a != c and (a, c) != (first, second) and a in REACH_IN[src] and c in REACH_OUT[ex]]
    for a, c in pairs:
        r = siding_move_on(plan, minute, src, number, siding, a, c, ex, cars, wait, behind)
        if r:
            return r
    return None


def siding_move_on(plan, minute, src, number, siding, first, second, ex, cars, wait, behind=False):
    """Arrives at `first`, shunts to pull-out siding `siding` (12/13 west, 19 east), comes back to `second`."""
    west = siding in (12, 13)
    cell = {12: 11, 13: 12, 14: 11, 15: 12, 19: 13}[siding]
    short = car_count(cars) <= 4

    def room(go, ret, take):
        if behind:
            return plan.nest(siding, go, ret + 1, take)
        return plan.first_set(siding, go, ret + 1, short, take)

    for d in [0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6]:
        m = minute + d
        go = m + 5
        ret = go + wait
        dep = ret + 3
        side = "W" if west else "E"
        if (plan.stand(first, m, go, False) and plan.entry(src, first, m, False)
                and plan.side_move(side, (first - 1, cell), go, go + 2, False)
                and room(go, ret, False)
                and plan.side_move(side, (second - 1, cell), ret - 2, ret, False)
                and plan.stand(second, ret, dep, False) and plan.exit(ex, second, dep, False)):
            plan.stand(first, m, go, True)
            plan.entry(src, first, m, True)
            plan.side_move(side, (first - 1, cell), go, go + 2, True)
            room(go, ret, True)
            plan.side_move(side, (second - 1, cell), ret - 2, ret, True)
            plan.stand(second, ret, dep, True)
            plan.exit(ex, second, dep, True)
            home = WEST_DEST if src in (22, 24) else EAST_DEST
            far = EAST_DEST if ex in (25, 28) else WEST_DEST
            kind = "単" if cars == "5" else "普"
            return row(id=next_id(), **{"from": src}, arr=hm(m), track=first, dep=hm(dep), exit=ex, cars=cars,
                       kind=kind, number=number, suffix="" if kind == "単" else "M", origin=pick(home, number),
                       dest="当駅止まり", dkind="" if kind == "単" else "普", dnumber="" if kind == "単" else number + 1,
                       dsuffix="" if kind == "単" else "M", ddest="" if kind == "単" else pick(far, number),
                       via="%d@%s/10000 %d@%s" % (siding, hm(go), second, hm(ret)))
    return None


def night_stabling(plan, minute, src, number, first, siding, morning, ex):
    """A last train that runs on to siding 14/15 for the night and leaves from `first` in the morning."""
    go = minute + 5
    if not (plan.stand(first, minute, go, False) and plan.entry(src, first, minute, False)
            and plan.free(plan.platform[siding], go, morning)):
        return None
    plan.stand(first, minute, go, True)
    plan.entry(src, first, minute, True)
    plan.platform[siding].append((go, morning))
    plan.stand(first, morning - 5, morning, True)
    home = WEST_DEST if src == 22 else EAST_DEST
    return row(id=next_id(), **{"from": src}, arr=hm(minute), track=first, dep=hm(morning), exit=ex, cars="1x6",
               kind="普", number=number, suffix="M", origin=pick(home, number), dest="当駅止まり", dkind="普",
               dnumber=number + 1, dsuffix="M", ddest=pick(WEST_DEST if ex == 23 else EAST_DEST, number),
               via="%d@%s/10003 %d@%s" % (siding, hm(go), first, hm(morning - 5)))


def split_service(plan, minute, number, tracks):
    """An express from 26 that leaves its rear four cars, which go on to the airport line later."""
    for d in [0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7, -7, 8, -8, 9, -9, 10, -10]:
        m = minute + d
        for t in tracks:
            if (plan.stand(t, m, m + 10, False) and plan.entry(26, t, m, False) and plan.exit(23, t, m + 3, False)
                    and plan.exit(28, t, m + 10, False)):
                plan.stand(t, m, m + 10, True)
                plan.entry(26, t, m, True)
                plan.exit(23, t, m + 3, True)
                plan.exit(28, t, m + 10, True)
                return row(id=next_id(), **{"from": 26}, arr=hm(m), track=t, dep=hm(m + 3), exit=23, cars="3x6+1x4",
                           kind="急", number=number, suffix="", name="", origin=pick(EAST_DEST, number),
                           dest=pick(WEST_DEST, number), action=24, split="28@%s" % hm(m + 10), skind="普",
                           snumber=number + 1, ssuffix="M", sdest="美咲野")
    return None


def coupling_pair(plan, minute, number, siding, tracks):
    """A set from the depot waits in `siding`, then joins a rapid from 22 that stands for it at its platform."""
    for d in [0, 2, -2, 4, -4, 6, -6]:
        m = minute + d          # the unit's arrival
        go = m + 5              # off to the siding
        main = m + 40           # the rapid's arrival
        join = main + 5         # the unit joins it
        dep = main + 15
        for unit_track in [10, 11, 9, 8]:
            for t in tracks:
                if t == unit_track:
                    continue
                if not (plan.stand(unit_track, m, go, False) and plan.entry(26, unit_track, m, False)
                        and plan.first_set(siding, go, join + 1, True, False)
                        and plan.stand(t, main, dep, False) and plan.entry(22, t, main, False)
                        and plan.exit(25, t, dep, False)):
                    continue
                plan.stand(unit_track, m, go, True)
                plan.entry(26, unit_track, m, True)
                plan.first_set(siding, go, join + 1, True, True)
                plan.stand(t, main, dep, True)
                plan.entry(22, t, main, True)
                plan.exit(25, t, dep, True)
                unit = row(id=next_id(), **{"from": 26}, arr=hm(m), track=unit_track, dep=hm(dep), exit=25,
                           cars="2x4", kind="回", number=9600 + number % 100, origin="車両センター", dest="当駅止まり",
                           via="%d@%s/10000 +%d@%s/2" % (siding, hm(go), number + 100, hm(join)))
                rapid = row(id=next_id(), **{"from": 22}, arr=hm(main), track=t, dep=hm(dep), exit=25, cars="2x6",
                            kind="快", number=number, suffix="M", origin=pick(WEST_DEST, number), dest="当駅止まり",
                            dkind="快", dnumber=number + 100, dsuffix="M", ddest=pick(EAST_DEST, number), action=1)
                return [unit, rapid]
    return None


# How busy each hour is: 0 night, 1 early and late, 2 midday, 3 shoulder, 4 rush.
LEVEL = {5: 2, 6: 3, 7: 4, 8: 4, 9: 3, 10: 2, 11: 2, 12: 2, 13: 2, 14: 2, 15: 2, 16: 4, 17: 4, 18: 4, 19: 3,
         20: 2, 21: 2, 22: 1, 23: 1, 24: 1}

# Shuttles turning at the platform, kept to the south platforms so that they
# cross no other move in the throats: the harbour line (24 in, 21 out) on 9..11
# and the airport line (27 in, 28 out) on 6..8. Minutes past the hour.
HARBOUR_TURNS = {0: [], 1: [0, 15, 30, 45], 2: [0, 10, 20, 30, 40, 50], 3: [0, 7, 15, 22, 30, 37, 45, 52],
                 4: [0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55]}
AIRPORT_TURNS = {0: [], 1: [7, 22, 37, 52], 2: [5, 15, 25, 35, 45, 55], 3: [3, 11, 18, 26, 33, 41, 48, 56],
                 4: [2, 7, 12, 17, 22, 27, 32, 37, 42, 47, 52, 57]}
# Through services on the north platforms 1..4: (minute, entry, exit).
THROUGH = {0: [],
           1: [(5, 22, 25), (20, 26, 23), (35, 22, 25), (50, 26, 23)],
           2: [(5, 22, 25), (20, 26, 23), (27, 22, 25), (35, 22, 28), (50, 26, 23)],
           3: [(5, 22, 25), (12, 26, 23), (20, 22, 28), (35, 22, 25), (42, 26, 23), (50, 22, 25), (57, 26, 23)],
           4: [(5, 22, 25), (12, 26, 23), (16, 22, 28), (22, 26, 23), (28, 22, 25), (35, 26, 23), (40, 22, 25),
               (46, 26, 23), (52, 22, 28), (57, 26, 23)]}
# Through trains between the harbour (24, 21) and airport (27, 28) lines.
SOUTH_THROUGH = {0: [], 1: [], 2: [(12, 24, 28), (42, 27, 21)], 3: [(12, 24, 28), (27, 27, 21), (42, 24, 28)],
                 4: [(9, 24, 28), (19, 27, 21), (29, 24, 28), (39, 27, 21), (49, 24, 28), (59, 27, 21)]}
# Turnbacks through the turnback sidings: (minute, entry, siding).
TURNBACKS = {0: [], 1: [(29, 22, 17), (38, 26, 16)], 2: [(0, 22, 18), (29, 22, 17), (38, 26, 16)],
             3: [(0, 22, 18), (29, 22, 17), (38, 26, 16), (8, 26, 16)],
             4: [(0, 22, 18), (29, 22, 17), (38, 26, 16), (8, 26, 16), (45, 22, 18)]}


def wishes(plan, out, stats):
    n = 5000

    def add(kind, r):
        stats.setdefault(kind, [0, 0])
        stats[kind][0] += 1
        if r:
            stats[kind][1] += 1
            out.append(r[0] if isinstance(r, list) else r)

    # Sets that come in before each rush, wait in a siding through it and leave after it.
    # The sets in 12 and 13 are four cars, so that a second short set can
    # stand behind them through the rush (placed next).
    for mm, siding, src, first, second, ex, wait in [
            (6 * 60 + 20, 14, 22, 8, 7, 23, 170), (6 * 60 + 26, 15, 22, 7, 8, 23, 175),
            (6 * 60 + 55, 19, 26, 2, 1, 23, 150), (5 * 60 + 40, 12, 26, 3, 2, 25, 219),
            (5 * 60 + 44, 13, 22, 4, 3, 25, 219),
            (15 * 60 + 50, 14, 22, 8, 7, 23, 230), (15 * 60 + 56, 15, 22, 7, 8, 23, 235),
            (16 * 60 + 5, 19, 26, 2, 1, 23, 200), (15 * 60 + 44, 12, 26, 3, 2, 25, 215),
            (15 * 60 + 47, 13, 22, 4, 3, 25, 215)]:
        n += 2
        cars = "1x4" if siding in (12, 13) else "1x6"
        add("layover", siding_move(plan, mm, src, n, siding, first, second, ex, cars=cars, wait=wait))
    # Second sets behind the first ones in 12 and 13 through the rush hours
    # (numbered apart, so that the services after them keep their numbers).
    # In the evening 13 takes the coupling set and the hourly moves behind its
    # first set.
    for k, (mm, siding, src, first, second, ex, wait) in enumerate([
            (5 * 60 + 50, 12, 22, 5, 4, 25, 197), (5 * 60 + 56, 13, 26, 3, 2, 23, 190),
            (16 * 60 + 2, 12, 22, 5, 4, 25, 170)]):
        add("behind", siding_move(plan, mm, src, 6300 + 2 * k, siding, first, second, ex, cars="1x4", wait=wait,
                                  behind=True))
    # Rapids that take on a set from a siding, placed before the hourly services.
    placed = 0
    for mm in range(9 * 60 + 30, 22 * 60, 20):
        if placed == 3:
            break
        for siding in (12, 13):
            n += 2
            pair = coupling_pair(plan, mm, 3430 + 2 * placed, siding, [7, 6, 5, 8, 4, 3])
            if pair:
                add("coupling", pair)
                out.extend(pair[1:])
                placed += 1
                break
    for h, level in sorted(LEVEL.items()):
        base = h * 60
        for mm, src, siding in TURNBACKS[level]:
            n += 2
            add("turnback", via_turnback(plan, base + mm, src, n, siding, 5 if src == 22 else 4, 3))
        # Siding moves through 12 and 13, and the locomotive run-round through 19.
        # 13 holds the coupling units in the evening (the base rows), so the
        # evening moves keep to 12.
        if level >= 2:
            n += 2
            first = 13 if h % 2 == 1 and h < 16 else 12
            wait = 10 if level < 4 else 20
            add("siding", siding_move(plan, base + 14, 22, n, first, 4, 3, 25, wait=wait)
                or siding_move(plan, base + 14, 22, n, 25 - first, 4, 3, 25, wait=wait)
                or siding_move(plan, base + 14, 22, n, first, 4, 3, 25, cars="1x4", wait=2 * wait, behind=True)
                or siding_move(plan, base + 14, 22, n, 25 - first, 4, 3, 25, cars="1x4", wait=2 * wait, behind=True))
        if level in (2, 3) and h % 3 == 0:
            n += 2
            add("siding19", siding_move(plan, base + 46, 26, n, 19, 2, 1, 23, cars="5"))
        for mm in HARBOUR_TURNS[level]:
            n += 2
            add("harbour", turn_at_platform(plan, base + mm, 24, [9, 10, 11, 8], n, "1x4", 16 if level < 4 else 14))
        for mm in AIRPORT_TURNS[level]:
            n += 2
            add("airport", turn_at_platform(plan, base + mm, 27, [7, 6, 5, 8], n, "1x4", 16 if level < 4 else 14,
                                            kind="普", dkind="普"))
        for mm, src, ex in THROUGH[level]:
            n += 2
            kind = "快" if ex == 28 or (h + mm) % 3 == 0 else "普"
            cars = "2x6" if kind == "快" else ("1x10" if level == 4 else "1x8")
            add("through", through(plan, base + mm, src, ex, [3, 2, 4, 1], kind, n, cars, dwell={2: 2, 3: 3}.get(level, 2) if level < 4 else 7))
        # Through trains between the harbour and airport lines on the south platforms.
        for mm, src, ex in SOUTH_THROUGH[level]:
            n += 2
            add("south", through(plan, base + mm, src, ex, [6, 7, 8, 5], "快", n, "2x4", dwell=2))
        # Extra trains of every class the extra-train levels thin.
        extra = {7: 1, 8: 2, 9: 5, 11: 6, 13: 7, 15: 8, 17: 11, 18: 1, 19: 2, 10: 7, 14: 6, 16: 5, 20: 8, 21: 11}
        if h in extra:
            n += 2
            add("extra", through(plan, base + 50, 26, 23, [4, 3, 2, 1, 5], "臨", 6200 + n % 100, "1x8", cls=extra[h]))
        # Freight through the station.
        if level in (1, 2) and h % 2 == 0:
            n += 2
            add("freight", through(plan, base + 48, 24, 25, [9, 10, 11, 8], "貨", 2100 + n % 100, "4+6x14", dwell=3))
    # Expresses that split at the platform.
    for mm in (7 * 60 + 20, 8 * 60, 8 * 60 + 30, 9 * 60 + 30, 11 * 60, 13 * 60, 15 * 60, 17 * 60, 17 * 60 + 30,
               18 * 60, 19 * 60):
        n += 2
        add("split", split_service(plan, mm, n, [6, 5, 4, 3, 7, 8, 2, 1]))
    # The last locals of the evening stabled for the night on 14 and 15.
    for mm, siding, first, ex in [(23 * 60 + 26, 14, 6, 23), (23 * 60 + 58, 15, 7, 23)]:
        n += 2
        r = None
        for when in (mm, mm - 8, mm - 16, mm + 8):
            for track in [first] + [t for t in range(4, 12) if t != first]:
                r = r or night_stabling(plan, when, 22, n, track, siding, 28 * 60 + 25 + 10 * (siding - 14), ex)
        add("night", r)
    # Shuttles in the gaps the day leaves outside the rush hours, placed last
    # so that nothing above moves for them (numbered apart for the same reason).
    n = 6400
    for h in (10, 11, 12, 13, 14, 15, 20, 21):
        level = LEVEL[h]
        for mm in [m for m in HARBOUR_TURNS[level + 1] if m not in HARBOUR_TURNS[level]]:
            n += 2
            add("fill", turn_at_platform(plan, h * 60 + mm, 24, [9, 10, 11, 8], n, "1x4", 16))
        for mm in [m for m in AIRPORT_TURNS[level + 1] if m not in AIRPORT_TURNS[level]]:
            n += 2
            add("fill", turn_at_platform(plan, h * 60 + mm, 27, [7, 6, 5, 8], n, "1x4", 16))


def main():
    text = open(PATH, encoding="utf-8").read()
    lines = text.splitlines()
    comments = [l for l in lines if l.startswith("#")]
    body = [l for l in lines if not l.startswith("#")]
    rows = list(csv.DictReader(io.StringIO("\n".join(body))))
    base = [r for r in rows if not r["id"].startswith("B")]
    plan = Plan()
    for r in base:
        reserve_row(plan, r)
    added = []
    stats = {}
    wishes(plan, added, stats)
    print(stats, file=sys.stderr)
    every = base + added
    every.sort(key=lambda r: (mins(r["arr"]), r["id"]))
    out = io.StringIO()
    for c in comments:
        out.write(c + "\n")
    w = csv.DictWriter(out, fieldnames=COLUMNS, lineterminator="\n")
    w.writeheader()
    for r in every:
        w.writerow({c: r.get(c, "") for c in COLUMNS})
    open(PATH, "w", encoding="utf-8").write(out.getvalue())
    print("%d base rows, %d added" % (len(base), len(added)), file=sys.stderr)


if __name__ == "__main__":
    main()
