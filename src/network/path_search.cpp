// path_search: the fewest-stops route between two stations, by breadth-first search.
#include "network/path_search.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "containers/dllist.hpp"

namespace {

// One bit per slot. The search works on the bits through a pointer of its own (words.data()),
// which no call can change, so that each test is one load.
struct SlotBits {
    std::vector<std::uint64_t> words;
    explicit SlotBits(int slots) : words((static_cast<std::size_t>(slots) + 63) / 64, 0) {}
    // Whether a slot from first up is in the set.
    bool anyFrom(int first) const {
        std::size_t w = static_cast<std::size_t>(first) >> 6;
        if (w >= words.size()) return false;
        if ((words[w] >> (first & 63)) != 0) return true;
        return std::any_of(words.begin() + static_cast<std::ptrdiff_t>(w) + 1, words.end(),
                           [](std::uint64_t bits) { return bits != 0; });
    }
};

bool hasBit(const std::uint64_t* words, int slot) {
    return (words[static_cast<std::size_t>(slot) >> 6] >> (slot & 63) & 1) != 0;
}
void addBit(std::uint64_t* words, int slot) {
    words[static_cast<std::size_t>(slot) >> 6] |= std::uint64_t{1} << (slot & 63);
}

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
// one station is expanded, the head of the hop tree of the station eight turns ahead in the
// queue is fetched into the cache, and the first entry of the one four turns ahead, whose head
// an earlier turn fetched. The two scouts step along with the front, since the queue changes
// only at its front and its back; only while the queue is too short for them are they sought
// again from the front. Inlined by force, since it runs at every turn of the search.
struct Scouts {
    Dllist* near;  // four turns ahead of the front, or the queue itself
    Dllist* far;   // eight turns ahead, or the queue itself when the queue is shorter
};

[[gnu::always_inline]] inline void prefetchAhead(const HopSlots& view, Dllist* queue, Dllist* front,
                                                 Scouts& scouts) {
    constexpr int kEntryAhead = 4;
    constexpr int kHeadAhead = 8;
    if (scouts.far != queue) {
        // A turn ago both stood one place further from the front, which has moved on by one;
        // the near one stays a station, since the far one was one.
        scouts.near = scouts.near->next;
        scouts.far = scouts.far->next;
    } else {
        scouts.near = queue;
        Dllist* scout = front;
        for (int turn = 1; turn <= kHeadAhead && scout != queue; ++turn) {
            scout = scout->next;
            if (turn == kEntryAhead) scouts.near = scout;
        }
        scouts.far = scout;
        if (scouts.near == queue) return;
    }
    if (Jrb* hops = view.hopTrees[jval_i(scouts.near->val)]) __builtin_prefetch(hops->next);
    if (scouts.far != queue) {
        if (Jrb* hops = view.hopTrees[jval_i(scouts.far->val)]) __builtin_prefetch(hops);
    }
}

// The discovered stations' entries, in ascending id, as the caller's trees receive them.
struct ById {
    std::size_t count;
    std::unique_ptr<int[]> ids;
    std::unique_ptr<Jval[]> distances;
    std::unique_ptr<Jval[]> predecessors;

    explicit ById(std::size_t capacity)
        : count(0),
          ids(std::make_unique_for_overwrite<int[]>(capacity)),
          distances(std::make_unique_for_overwrite<Jval[]>(capacity)),
          predecessors(std::make_unique_for_overwrite<Jval[]>(capacity)) {}

    void add(Found f) {
        ids[count] = f.id;
        distances[count] = new_jval_i(f.distance);
        predecessors[count] = new_jval_i(f.predecessor);
        ++count;
    }
};

// The entries of every discovered station, in ascending id. Slots ascend with ids in the dense
// part, so reading the discovered set in slot order gives them sorted; the far slots come in
// the order the graph met their ids, so when one was discovered the entries are sorted apart.
void gatherById(const HopSlots& view, const SlotBits& discovered, const Found* found, ById& out) {
    for (std::size_t w = 0; w < discovered.words.size(); ++w) {
        for (std::uint64_t bits = discovered.words[w]; bits != 0; bits &= bits - 1)
            out.add(found[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
    }
    if (!discovered.anyFrom(view.denseEnd)) return;
    std::vector<Found> sorted;
    sorted.reserve(out.count);
    for (std::size_t i = 0; i < out.count; ++i)
        sorted.push_back(Found{out.ids[i], jval_i(out.distances[i]), jval_i(out.predecessors[i])});
    std::sort(sorted.begin(), sorted.end(), idBefore);
    out.count = 0;
    for (Found f : sorted)
        out.add(f);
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

// Enters every station into the caller's two trees: its distance and its predecessor. Each tree
// is made whole before the other, so that its nodes lie together.
void fillCallerTrees(const ById& byId, Jrb* distance, Jrb* predecessor) {
    assert(std::is_sorted(byId.ids.get(), byId.ids.get() + byId.count) &&
           "the entries come in ascending id");
    fillTree(distance, byId.ids.get(), byId.distances.get(), byId.count);
    fillTree(predecessor, byId.ids.get(), byId.predecessors.get(), byId.count);
}

}  // namespace

int shortestPath(Graph g, int source, int target, Jrb* distance, Jrb* predecessor) {
    // The search keeps its state in arrays by slot (see HopSlots): its "has a distance" test is a
    // bit set, each discovered station's entries (id, distance, predecessor) one array, and a
    // station's hops are one array read away. The queue, a list as always, holds slots: each
    // station once, from its discovery, so every station taken from it is expanded, once. Once
    // the search is over, the entries fill the caller's trees in ascending id.
    const HopSlots view = hopSlotsOf(g);
    const int start = slotOfId(view, source);
    if (start < 0) {
        // An id the graph does not hold has no hops: the source is all the search finds.
        ById alone(1);
        alone.add(Found{source, 0, source});
        fillCallerTrees(alone, distance, predecessor);
        return 0;
    }
    // A target the graph does not hold has no slot, and no hop leads to it.
    const int goal = slotOfId(view, target);

    SlotBits discovered(view.slotEnd);
    std::uint64_t* const isDiscovered = discovered.words.data();
    auto found = std::make_unique_for_overwrite<Found[]>(static_cast<std::size_t>(view.slotEnd));
    Found* const entries = found.get();
    std::size_t discoveries = 1;
    Dllist* queue = new_dllist();
    addBit(isDiscovered, start);
    entries[start] = Found{source, 0, source};
    dll_prepend(queue, new_jval_i(start));

    int reached = 0;
    Scouts scouts{queue, queue};
    while (reached == 0 && queue->next != queue) {
        Dllist* front = queue->next;
        int u = jval_i(front->val);
        prefetchAhead(view, queue, front, scouts);
        dll_delete_node(front);
        Jrb* hops = view.hopTrees[u];
        if (hops == nullptr) continue;
        const int next = entries[u].distance + 1;
        const int from = idOfSlot(view, u);
        for (Jrb* e = hops->next; e != hops; e = e->next) {
            const int id = jval_i(e->key);
            int v = slotOfId(view, id);
            assert((view.slotEnd != view.denseEnd || id == v) &&
                   "without far ids, every hop's ids lie below the dense bound");
            assert(v >= 0 && v < view.slotEnd && "every id a hop names has a slot");
            // Distance and predecessor are fixed at the first discovery. A station discovered
            // before is queued already, or expanded: it is not queued again, since its second
            // turn would find it expanded and do nothing.
            if (hasBit(isDiscovered, v)) continue;
            addBit(isDiscovered, v);
            entries[v] = Found{id, next, from};
            ++discoveries;
            dll_append(queue, new_jval_i(v));
            // Discovery is enough: the distance is already the fewest hops.
            if (v == goal) {
                reached = 1;
                break;
            }
        }
    }
    free_dllist(queue);
    ById byId(discoveries);
    gatherById(view, discovered, found.get(), byId);
    fillCallerTrees(byId, distance, predecessor);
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
