// journeys: the ride index, the cover of a route by rides, and the round-based journey search.
#include "network/journeys.hpp"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>

namespace {

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

int stationCount(const RideIndex& index) {
    return static_cast<int>(index.visitsBegin.size()) - 1;
}

bool isIndexed(const RideIndex& index, int station) {
    return station >= 0 && station < stationCount(index);
}

// The positions at which stations[0..count) begins, in order, on one pair.
std::vector<int> stretchStarts(const RideIndex& index, const int* stations, int count) {
    std::vector<int> starts;
    if (count < 1 || !isIndexed(index, stations[0])) return starts;
    for (int v = index.visitsBegin[at(stations[0])]; v < index.visitsBegin[at(stations[0] + 1)];
         ++v) {
        int start = index.visits[at(v)];
        int end = index.pairEnd[at(index.pairOf[at(start)])];
        if (end - start < count) continue;
        if (std::equal(stations, stations + count, index.stationAt.begin() + start))
            starts.push_back(start);
    }
    return starts;
}

// The buses of the pairs that those positions lie on, ascending and each once.
std::vector<int> busesAt(const RideIndex& index, const std::vector<int>& starts) {
    std::vector<int> buses;
    buses.reserve(starts.size());
    for (int start : starts)
        buses.push_back(index.pairBus[at(index.pairOf[at(start)])]);
    std::sort(buses.begin(), buses.end());
    buses.erase(std::unique(buses.begin(), buses.end()), buses.end());
    return buses;
}

// One improvement of a station's stops in a round: the ride that brought it, as positions, and
// the station's improvement before it (or -1), so that the value of an earlier round is found.
struct Label {
    int station;
    int round;
    int stops;
    int board;     // the position the ride was boarded at (-1 for the source's own label)
    int alight;    // the position it was left at
    int previous;  // this station's label before this one, or -1
};

// What a search keeps of one station, together, since a scan reads most of it at each position.
struct StationState {
    int best = INT_MAX;   // the fewest stops so far, with any number of rides
    int boardRound = -1;  // the round that may board here
    int boardStops = 0;   // the stops it boards with: those of the round before
    int markRound = -1;   // the round that lowered the stops last
    int latest = -1;      // the station's newest label
};

// The journey that ends with the label at last, rebuilt back to the source. Each station's
// state gives its newest label, and each label its station's label before it.
Journey rebuild(const RideIndex& index, const std::vector<Label>& labels,
                const std::vector<StationState>& states, int last) {
    std::vector<const Label*> legs;  // the last ride first
    for (const Label* label = &labels[at(last)]; label->board >= 0;) {
        legs.push_back(label);
        // The ride was boarded on the stops its first station had after the round before.
        int l = states[at(index.stationAt[at(label->board)])].latest;
        while (labels[at(l)].round >= label->round)
            l = labels[at(l)].previous;
        label = &labels[at(l)];
    }
    Journey journey{0, {}, {}};
    journey.stations.push_back(index.stationAt[at(legs.back()->board)]);
    for (auto leg = legs.rbegin(); leg != legs.rend(); ++leg) {
        int firstHop = static_cast<int>(journey.stations.size()) - 1;
        for (int position = (*leg)->board + 1; position <= (*leg)->alight; ++position)
            journey.stations.push_back(index.stationAt[at(position)]);
        int endHop = static_cast<int>(journey.stations.size()) - 1;
        journey.rides.push_back(
            Ride{firstHop, endHop,
                 busesRunning(index, &journey.stations[at(firstHop)], endHop - firstHop + 1)});
        journey.stops += endHop - firstHop;
    }
    return journey;
}

// A lower bound of every station's stops on to the target over the pairs' hops, by a
// breadth-first search backwards along the positions that ends once it has settled every
// station as near as the source: those are exact, every other station is at least one stop
// further than the source (so the search costs what the ball around the target does). INT_MAX
// for every station when the source cannot reach the target at all. No ride gets there in fewer,
// so it bounds from below what a label can still give.
std::vector<int> stopsToTarget(const RideIndex& index, int source, int target) {
    std::vector<int> stops(index.visitsBegin.size() - 1, INT_MAX);
    std::vector<int> queue{target};
    stops[at(target)] = 0;
    int farther = INT_MAX;  // the stops of every station not settled, once the source is
    for (std::size_t head = 0; head < queue.size(); ++head) {
        int s = queue[head];
        int next = stops[at(s)] + 1;
        if (next > stops[at(source)]) {
            farther = next;
            break;
        }
        for (int v = index.visitsBegin[at(s)]; v < index.visitsBegin[at(s) + 1]; ++v) {
            int position = index.visits[at(v)];
            // A pair's first position has no hop into it; pairOf tells where pairs meet.
            if (position == 0 || index.pairOf[at(position - 1)] != index.pairOf[at(position)])
                continue;
            int before = index.stationAt[at(position - 1)];
            if (stops[at(before)] != INT_MAX) continue;
            stops[at(before)] = next;
            queue.push_back(before);
        }
    }
    if (farther != INT_MAX)
        for (int& bound : stops)
            bound = std::min(bound, farther);
    return stops;
}

}  // namespace

RideIndex indexRides(const std::vector<RoutePairStops>& pairs) {
    RideIndex index;
    int stations = 0;
    for (const RoutePairStops& pair : pairs) {
        int pairIndex = static_cast<int>(index.pairBus.size());
        index.pairBus.push_back(pair.bus);
        for (int id : pair.stations) {
            assert(id >= 0 && "the builder gives station ids from 0 up");
            // A station twice in a row is one stop: no hop joins a station to itself.
            if (index.stationAt.size() > at(pairIndex == 0 ? 0 : index.pairEnd.back()) &&
                index.stationAt.back() == id)
                continue;
            index.stationAt.push_back(id);
            index.pairOf.push_back(pairIndex);
            stations = std::max(stations, id + 1);
        }
        index.pairEnd.push_back(static_cast<int>(index.stationAt.size()));
    }
    // The positions of each station, by counting: ascending since they are read in order.
    index.visitsBegin.assign(at(stations) + 1, 0);
    for (int id : index.stationAt)
        ++index.visitsBegin[at(id) + 1];
    for (int s = 0; s < stations; ++s)
        index.visitsBegin[at(s) + 1] += index.visitsBegin[at(s)];
    index.visits.resize(index.stationAt.size());
    std::vector<int> next(index.visitsBegin.begin(), index.visitsBegin.end() - 1);
    for (int position = 0; position < static_cast<int>(index.stationAt.size()); ++position)
        index.visits[at(next[at(index.stationAt[at(position)])]++)] = position;
    return index;
}

std::vector<int> busesRunning(const RideIndex& index, const int* stations, int count) {
    return busesAt(index, stretchStarts(index, stations, count));
}

std::vector<Ride> splitRoute(const RideIndex& index, const std::vector<int>& stations) {
    std::vector<Ride> rides;
    int count = static_cast<int>(stations.size());
    for (int first = 0; first + 1 < count;) {
        std::vector<int> starts = stretchStarts(index, &stations[at(first)], 2);
        if (starts.empty()) {
            rides.push_back(Ride{first, first + 1, {}});
            ++first;
            continue;
        }
        // The ride goes on while one of the pairs it is on goes on to the route's next station.
        int end = first + 1;
        std::vector<int> going;
        while (end + 1 < count) {
            going.clear();
            int step = end + 1 - first;
            for (int start : starts)
                if (start + step < index.pairEnd[at(index.pairOf[at(start)])] &&
                    index.stationAt[at(start + step)] == stations[at(end + 1)])
                    going.push_back(start);
            if (going.empty()) break;
            starts.swap(going);
            ++end;
        }
        rides.push_back(Ride{first, end, busesAt(index, starts)});
        first = end;
    }
    return rides;
}

std::vector<Journey> paretoJourneys(const RideIndex& index, int source, int target) {
    if (source == target) return {Journey{0, {source}, {}}};
    if (!isIndexed(index, source) || !isIndexed(index, target)) return {};
    std::vector<int> toTarget = stopsToTarget(index, source, target);
    if (toTarget[at(source)] == INT_MAX) return {};
    std::vector<StationState> states(toTarget.size());
    // The positions of each pair that a round may board at lie from firstBoard to lastBoard.
    std::vector<int> firstBoard(index.pairBus.size(), INT_MAX);
    std::vector<int> lastBoard(index.pairBus.size(), -1);
    int& targetStops = states[at(target)].best;
    // Whether stops at a station may still lead to the target in fewer than found so far.
    auto promising = [&](int s, int stops) {
        return toTarget[at(s)] != INT_MAX &&
               static_cast<long long>(stops) + toTarget[at(s)] < targetStops;
    };
    std::vector<Label> labels{Label{source, 0, 0, -1, -1, -1}};
    states[at(source)].best = 0;
    states[at(source)].latest = 0;
    std::vector<int> marked{source}, lowered, touched, kept;
    for (int round = 1; !marked.empty(); ++round) {
        // The pairs to scan: those through a station that the round before reached for less.
        touched.clear();
        for (int s : marked) {
            StationState& state = states[at(s)];
            state.boardRound = round;
            state.boardStops = state.best;
            if (!promising(s, state.best)) continue;
            for (int v = index.visitsBegin[at(s)]; v < index.visitsBegin[at(s) + 1]; ++v) {
                int position = index.visits[at(v)];
                int pair = index.pairOf[at(position)];
                if (position + 1 == index.pairEnd[at(pair)]) continue;
                if (firstBoard[at(pair)] == INT_MAX) touched.push_back(pair);
                firstBoard[at(pair)] = std::min(firstBoard[at(pair)], position);
                lastBoard[at(pair)] = std::max(lastBoard[at(pair)], position);
            }
        }
        std::sort(touched.begin(), touched.end());
        lowered.clear();
        int targetBefore = targetStops;
        for (int pair : touched) {
            // Riding from the best boarding so far: stops at a position are offset + position.
            int boardAt = -1, offset = 0;
            for (int position = firstBoard[at(pair)]; position < index.pairEnd[at(pair)];
                 ++position) {
                int s = index.stationAt[at(position)];
                StationState& state = states[at(s)];
                if (boardAt >= 0) {
                    int stops = offset + position;
                    // Past the last boarding the stops only grow: once they reach the target's,
                    // nothing further on can be lowered to good effect.
                    if (position > lastBoard[at(pair)] && stops >= targetStops) break;
                    if (stops < state.best && promising(s, stops)) {
                        labels.push_back(Label{s, round, stops, boardAt, position, state.latest});
                        state.latest = static_cast<int>(labels.size()) - 1;
                        state.best = stops;
                        if (state.markRound != round) {
                            state.markRound = round;
                            lowered.push_back(s);
                        }
                    }
                }
                // Boarding later for the same stops would only shorten the ride: keep the first.
                if (state.boardRound == round &&
                    (boardAt < 0 || state.boardStops - position < offset) &&
                    promising(s, state.boardStops)) {
                    boardAt = position;
                    offset = state.boardStops - position;
                }
            }
            firstBoard[at(pair)] = INT_MAX;
            lastBoard[at(pair)] = -1;
        }
        if (targetStops < targetBefore) kept.push_back(states[at(target)].latest);
        marked.swap(lowered);
    }
    std::vector<Journey> journeys;
    journeys.reserve(kept.size());
    for (int last : kept)
        journeys.push_back(rebuild(index, labels, states, last));
    return journeys;
}
