// path_search: the fewest-stops route between two stations, by breadth-first search.
#include "network/path_search.hpp"

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "containers/dllist.hpp"

namespace {

// One bit per station id.
struct IdBits {
    std::vector<std::uint64_t> words;
    explicit IdBits(int ids) : words((static_cast<std::size_t>(ids) + 63) / 64, 0) {}
    bool has(int id) const {
        return (words[static_cast<std::size_t>(id) >> 6] >> (id & 63) & 1) != 0;
    }
    void add(int id) { words[static_cast<std::size_t>(id) >> 6] |= std::uint64_t{1} << (id & 63); }
};

struct Discovery {
    int distance;
    int predecessor;
};

// The search waits on the nodes of the hop trees, which lie wherever the load put them. So while
// one station is expanded, the head of the hop tree of the station a few turns ahead in the
// queue is fetched into the cache, and the first entry of a nearer one, whose head an earlier
// turn fetched. The queue's own nodes were made one after the other and are cheap to step over.
void prefetchAhead(Graph g, Dllist* queue, Dllist* front) {
    constexpr int kEntryAhead = 4;
    constexpr int kHeadAhead = 8;
    Dllist* scout = front;
    for (int turn = 1; turn <= kHeadAhead; ++turn) {
        scout = scout->next;
        if (scout == queue) return;
        if (turn == kEntryAhead) {
            if (Jrb* hops = hopTreeOf(g, jval_i(scout->val))) __builtin_prefetch(hops->next);
        }
    }
    if (Jrb* hops = hopTreeOf(g, jval_i(scout->val))) __builtin_prefetch(hops);
}

// The search on trees alone: its visited set a tree of its own, every distance read from the
// caller's tree. It serves graphs whose arrays by id are not dense.
int searchByTrees(Graph g, int source, int target, Jrb* distance, Jrb* predecessor) {
    Jrb* visited = make_jrb();
    Dllist* queue = new_dllist();
    jrb_insert_int(distance, source, new_jval_i(0));
    jrb_insert_int(predecessor, source, new_jval_i(source));
    dll_prepend(queue, new_jval_i(source));

    // Sized to each expanded station's out-degree, so no degree overruns it.
    std::vector<int> neighbours;
    int found = 0;
    while (found == 0 && dll_empty(queue) == 0) {
        Dllist* front = queue->next;
        int u = jval_i(front->val);
        dll_delete_node(front);
        // A station can be queued once per hop into it; only its first turn expands it. Its
        // distance is read only then: a surplus turn has no use for it.
        if (jrb_find_int(visited, u) != nullptr) continue;
        int d = jval_i(jrb_find_int(distance, u)->val);
        jrb_insert_int(visited, u, new_jval_i(1));

        std::size_t degree = 0;
        if (Jrb* entry = jrb_find_int(g.edges, u); entry != nullptr) {
            Jrb* hops = static_cast<Jrb*>(jval_v(entry->val));
            for (Jrb* e = hops->next; e != hops; e = e->next) {
                ++degree;
            }
        }
        neighbours.resize(degree);
        int count = outdegree(g, u, neighbours.data());

        for (int k = 0; k < count; ++k) {
            int v = neighbours[k];
            // Every visited station has a distance, so a station without one is new: only a
            // station discovered before needs the visited test. Distance and predecessor are
            // fixed at the first discovery; a later one only queues the station again.
            if (jrb_find_int(distance, v) == nullptr) {
                dll_append(queue, new_jval_i(v));
                jrb_insert_int(distance, v, new_jval_i(d + 1));
                jrb_insert_int(predecessor, v, new_jval_i(u));
            } else {
                if (jrb_find_int(visited, v) != nullptr) continue;
                dll_append(queue, new_jval_i(v));
            }
            // Discovery is enough: the distance is already the fewest hops.
            if (v == target) {
                found = 1;
                break;
            }
        }
    }

    jrb_free_tree(visited);
    free_dllist(queue);
    return found;
}

// Fills one of the caller's trees with the ids, in ascending order, and their values. An empty
// tree, as the route query hands it over, is built at once; one that holds entries already takes
// them one insertion at a time.
void fillTree(Jrb* tree, const std::vector<int>& ids, const std::vector<Jval>& vals) {
    if (tree->next == tree) {
        jrb_build_sorted_int(tree, ids.data(), vals.data(), ids.size());
        return;
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
        jrb_insert_int(tree, ids[i], vals[i]);
}

// Enters every discovered station, in ascending id, into the caller's two trees: its distance
// and its predecessor. Each tree is made whole before the other, so its nodes lie together.
void fillCallerTrees(const std::vector<int>& ids, const Discovery* found, Jrb* distance,
                     Jrb* predecessor) {
    std::vector<Jval> vals(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        vals[i] = new_jval_i(found[static_cast<std::size_t>(ids[i])].distance);
    fillTree(distance, ids, vals);
    for (std::size_t i = 0; i < ids.size(); ++i)
        vals[i] = new_jval_i(found[static_cast<std::size_t>(ids[i])].predecessor);
    fillTree(predecessor, ids, vals);
}

// The search on the graph's arrays: its visited set and its "has a distance" test are bit sets
// by id, distances and predecessors an array by id, and a station's hops are one array read
// away. The queue is a list as always. Only once the search is over are the caller's trees
// filled, in ascending id.
int searchByArrays(Graph g, int source, int target, Jrb* distance, Jrb* predecessor) {
    const int ids = g.index->idEnd;
    IdBits discovered(ids);
    IdBits visited(ids);
    auto found = std::make_unique_for_overwrite<Discovery[]>(static_cast<std::size_t>(ids));
    Dllist* queue = new_dllist();
    discovered.add(source);
    found[static_cast<std::size_t>(source)] = Discovery{0, source};
    dll_prepend(queue, new_jval_i(source));

    int reached = 0;
    while (reached == 0 && dll_empty(queue) == 0) {
        Dllist* front = queue->next;
        int u = jval_i(front->val);
        prefetchAhead(g, queue, front);
        dll_delete_node(front);
        // A station can be queued once per hop into it; only its first turn expands it.
        if (visited.has(u)) continue;
        visited.add(u);
        Jrb* hops = hopTreeOf(g, u);
        if (hops == nullptr) continue;
        int next = found[static_cast<std::size_t>(u)].distance + 1;
        for (Jrb* e = hops->next; e != hops; e = e->next) {
            int v = jval_i(e->key);
            // Distance and predecessor are fixed at the first discovery; a later one only
            // queues the station again, unless it was expanded already.
            if (!discovered.has(v)) {
                discovered.add(v);
                found[static_cast<std::size_t>(v)] = Discovery{next, u};
            } else if (visited.has(v)) {
                continue;
            }
            dll_append(queue, new_jval_i(v));
            // Discovery is enough: the distance is already the fewest hops.
            if (v == target) {
                reached = 1;
                break;
            }
        }
    }
    free_dllist(queue);

    std::vector<int> byId;
    for (std::size_t w = 0; w < discovered.words.size(); ++w) {
        for (std::uint64_t bits = discovered.words[w]; bits != 0; bits &= bits - 1)
            byId.push_back(
                static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
    }
    fillCallerTrees(byId, found.get(), distance, predecessor);
    return reached;
}

}  // namespace

int shortestPath(Graph g, int source, int target, Jrb* distance, Jrb* predecessor) {
    // Every id of a dense graph lies below idEnd; a source or target beyond it is no station of
    // the graph, which the search on trees handles as it handles any other id.
    const GraphIndex& a = *g.index;
    bool inArrays = a.dense && source >= 0 && source < a.idEnd && target >= 0 && target < a.idEnd;
    return inArrays ? searchByArrays(g, source, target, distance, predecessor)
                    : searchByTrees(g, source, target, distance, predecessor);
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
