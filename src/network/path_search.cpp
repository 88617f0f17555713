// path_search: the fewest-stops route between two stations, by breadth-first search.
#include "network/path_search.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "containers/dllist.hpp"

namespace {

// One bit per slot.
struct SlotBits {
    std::vector<std::uint64_t> words;
    explicit SlotBits(int slots) : words((static_cast<std::size_t>(slots) + 63) / 64, 0) {}
    bool has(int slot) const {
        return (words[static_cast<std::size_t>(slot) >> 6] >> (slot & 63) & 1) != 0;
    }
    void add(int slot) {
        words[static_cast<std::size_t>(slot) >> 6] |= std::uint64_t{1} << (slot & 63);
    }
};

// A station the search discovered: its id, hops from the source and the id it was discovered
// from, as the caller's trees receive them.
struct Found {
    int id;
    int distance;
    int predecessor;
};

bool idBefore(Found a, Found b) {
    return a.id < b.id;
}

// The search waits on the nodes of the hop trees, which lie wherever the load put them. So while
// one station is expanded, the head of the hop tree of the station a few turns ahead in the
// queue is fetched into the cache, and the first entry of a nearer one, whose head an earlier
// turn fetched. The queue's own nodes were made one after the other and are cheap to step over.
// Inlined by force: as a function of its own it changes no memory, so GCC deems its calls free
// of effects and drops them, prefetches and all.
[[gnu::always_inline]] inline void prefetchAhead(const HopSlots& view, Dllist* queue,
                                                 Dllist* front) {
    constexpr int kEntryAhead = 4;
    constexpr int kHeadAhead = 8;
    Dllist* scout = front;
    for (int turn = 1; turn <= kHeadAhead; ++turn) {
        scout = scout->next;
        if (scout == queue) return;
        if (turn == kEntryAhead) {
            if (Jrb* hops = view.hopTrees[jval_i(scout->val)]) __builtin_prefetch(hops->next);
        }
    }
    if (Jrb* hops = view.hopTrees[jval_i(scout->val)]) __builtin_prefetch(hops);
}

// Moves the entries of every discovered station to the front of found, in ascending id, and
// gives their number. A station's slot is never below its place in the list, so the entries move
// down only. Slots ascend with ids in the dense part; the far slots come in the order the graph
// met their ids, so when one was discovered the list is sorted.
std::size_t gatherById(const HopSlots& view, const SlotBits& discovered, Found* found) {
    std::size_t count = 0;
    bool far = false;
    for (std::size_t w = 0; w < discovered.words.size(); ++w) {
        for (std::uint64_t bits = discovered.words[w]; bits != 0; bits &= bits - 1) {
            std::size_t slot = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            far = far || slot >= static_cast<std::size_t>(view.denseEnd);
            found[count++] = found[slot];
        }
    }
    if (far) std::sort(found, found + count, idBefore);
    return count;
}

// Fills one of the caller's trees with the ids, in ascending order, and their values. An empty
// tree, as the route query hands it over, is built at once; one that holds entries already takes
// them one insertion at a time.
void fillTree(Jrb* tree, const int* ids, const Jval* vals, std::size_t count) {
    if (tree->next == tree) {
        jrb_build_sorted_int(tree, ids, vals, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        jrb_insert_int(tree, ids[i], vals[i]);
}

// Enters every station, in ascending id, into the caller's two trees: its distance and its
// predecessor. Each tree is made whole before the other, so that its nodes lie together.
void fillCallerTrees(std::span<const Found> byId, Jrb* distance, Jrb* predecessor) {
    assert(std::is_sorted(byId.begin(), byId.end(), idBefore) &&
           "the entries come in ascending id");
    const std::size_t count = byId.size();
    auto ids = std::make_unique_for_overwrite<int[]>(count);
    auto vals = std::make_unique_for_overwrite<Jval[]>(count);
    for (std::size_t i = 0; i < count; ++i) {
        ids[i] = byId[i].id;
        vals[i] = new_jval_i(byId[i].distance);
    }
    fillTree(distance, ids.get(), vals.get(), count);
    for (std::size_t i = 0; i < count; ++i)
        vals[i] = new_jval_i(byId[i].predecessor);
    fillTree(predecessor, ids.get(), vals.get(), count);
}

}  // namespace

int shortestPath(Graph g, int source, int target, Jrb* distance, Jrb* predecessor) {
    // The search keeps its state in arrays by slot (see HopSlots): its visited set and its "has a
    // distance" test are bit sets, each discovered station's entries (id, distance, predecessor)
    // one array, and a station's hops are one array read away. The queue, a list as always,
    // holds slots. Once the search is over, the entries are gathered at the array's front in
    // ascending id and fill the caller's trees.
    const HopSlots view = hopSlotsOf(g);
    const int start = slotOfId(view, source);
    if (start < 0) {
        // An id the graph does not hold has no hops: the source is all the search finds.
        const Found alone{source, 0, source};
        fillCallerTrees({&alone, 1}, distance, predecessor);
        return 0;
    }
    // A target the graph does not hold has no slot, and no hop leads to it.
    const int goal = slotOfId(view, target);

    SlotBits discovered(view.slotEnd);
    SlotBits visited(view.slotEnd);
    auto found = std::make_unique_for_overwrite<Found[]>(static_cast<std::size_t>(view.slotEnd));
    Dllist* queue = new_dllist();
    discovered.add(start);
    found[static_cast<std::size_t>(start)] = Found{source, 0, source};
    dll_prepend(queue, new_jval_i(start));

    int reached = 0;
    while (reached == 0 && dll_empty(queue) == 0) {
        Dllist* front = queue->next;
        int u = jval_i(front->val);
        prefetchAhead(view, queue, front);
        dll_delete_node(front);
        // A station can be queued once per hop into it; only its first turn expands it.
        if (visited.has(u)) continue;
        visited.add(u);
        Jrb* hops = view.hopTrees[u];
        if (hops == nullptr) continue;
        const int next = found[static_cast<std::size_t>(u)].distance + 1;
        const int from = idOfSlot(view, u);
        for (Jrb* e = hops->next; e != hops; e = e->next) {
            const int id = jval_i(e->key);
            int v = slotOfId(view, id);
            assert((view.slotEnd != view.denseEnd || id == v) &&
                   "without far ids, every hop's ids lie below the dense bound");
            assert(v >= 0 && v < view.slotEnd && "every id a hop names has a slot");
            // Distance and predecessor are fixed at the first discovery; a later one only
            // queues the station again, unless it was expanded already.
            if (!discovered.has(v)) {
                discovered.add(v);
                found[static_cast<std::size_t>(v)] = Found{id, next, from};
            } else if (visited.has(v)) {
                continue;
            }
            dll_append(queue, new_jval_i(v));
            // Discovery is enough: the distance is already the fewest hops.
            if (v == goal) {
                reached = 1;
                break;
            }
        }
    }
    free_dllist(queue);
    std::size_t count = gatherById(view, discovered, found.get());
    fillCallerTrees({found.get(), count}, distance, predecessor);
    return reached;
}

void fewestStopsRoute(Graph g, int source, int target, std::vector<int>& route) {
    route.clear();
    Jrb* distance = make_jrb();
    Jrb* predecessor = make_jrb();
    if (shortestPath(g, source, target, distance, predecessor) != 0) {
        for (int current = target;;) {
            route.push_back(current);
            int before = jval_i(jrb_find_int(predecessor, current)->val);
            if (before == current) break;
            current = before;
        }
    }
    jrb_free_tree(distance);
    jrb_free_tree(predecessor);
}
