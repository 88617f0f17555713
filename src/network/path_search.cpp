// path_search: the fewest-stops route between two stations, by breadth-first search.
#include "network/path_search.hpp"

#include <vector>

#include "containers/dllist.hpp"

int shortestPath(Graph g, int source, int target, Jrb* distance, Jrb* predecessor) {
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
