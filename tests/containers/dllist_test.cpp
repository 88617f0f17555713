// The list: ring order both ways, inserts at every position, removal, and its use as a queue.
#include <gtest/gtest.h>

#include <vector>

#include "containers/dllist.hpp"
#include "memory/memory.hpp"

namespace {

std::vector<int> forward(Dllist* list) {
    std::vector<int> out;
    for (Dllist* n = list->next; n != list; n = n->next)
        out.push_back(jval_i(n->val));
    return out;
}

std::vector<int> backward(Dllist* list) {
    std::vector<int> out;
    for (Dllist* n = list->prev; n != list; n = n->prev)
        out.push_back(jval_i(n->val));
    return out;
}

bool self_linked(Dllist* list) {
    return list->next == list && list->prev == list;
}

TEST(Dllist, NewListIsAnEmptyRing) {
    Dllist* list = new_dllist();
    EXPECT_EQ(dll_empty(list), 1);
    EXPECT_TRUE(self_linked(list));
    free_dllist(list);  // releases the sentinel only
}

TEST(Dllist, AppendAndPrependKeepRingOrder) {
    Dllist* appended = new_dllist();
    for (int v : {1, 2, 3}) {
        Dllist* n = dll_append(appended, new_jval_i(v));
        EXPECT_EQ(n, appended->prev);
        EXPECT_EQ(jval_i(dll_val(n)), v);
    }
    EXPECT_EQ(dll_empty(appended), 0);
    EXPECT_EQ(forward(appended), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(backward(appended), (std::vector<int>{3, 2, 1}));
    free_dllist(appended);

    Dllist* prepended = new_dllist();
    for (int v : {1, 2, 3})
        EXPECT_EQ(dll_prepend(prepended, new_jval_i(v)), prepended->next);
    EXPECT_EQ(forward(prepended), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(backward(prepended), (std::vector<int>{1, 2, 3}));
    free_dllist(prepended);
}

TEST(Dllist, InsertBeforeAndAfterAnyNode) {
    Dllist* list = new_dllist();
    dll_insert_b(list, new_jval_i(2));        // before the sentinel: at the end
    dll_insert_a(list, new_jval_i(1));        // after the sentinel: at the front
    dll_insert_a(list->prev, new_jval_i(4));  // after the last: at the end
    dll_insert_b(list->next, new_jval_i(0));  // before the first: at the front
    dll_insert_b(list->prev, new_jval_i(3));  // between 2 and 4
    EXPECT_EQ(forward(list), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(backward(list), (std::vector<int>{4, 3, 2, 1, 0}));
    free_dllist(list);
}

TEST(Dllist, RemovingNodesKeepsTheRingWhole) {
    Dllist* list = new_dllist();
    Dllist* only = dll_append(list, new_jval_i(1));
    dll_delete_node(only);
    EXPECT_EQ(dll_empty(list), 1);
    EXPECT_TRUE(self_linked(list));

    // Removing the node just visited during a walk, as the header shows.
    for (int v = 0; v < 6; ++v)
        dll_append(list, new_jval_i(v));
    for (Dllist* n = list->next; n != list;) {
        Dllist* after = n->next;
        if (jval_i(n->val) % 2 == 0) dll_delete_node(n);
        n = after;
    }
    EXPECT_EQ(forward(list), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(backward(list), (std::vector<int>{5, 3, 1}));
    free_dllist(list);  // releases the remaining three and the sentinel
}

TEST(Dllist, QueueGivesValuesBackInArrivalOrder) {
    Dllist* queue = new_dllist();
    dll_prepend(queue, new_jval_i(10));
    std::vector<int> out;
    int arrivals = 0;
    while (!dll_empty(queue)) {
        Dllist* front = queue->next;
        int v = jval_i(front->val);
        dll_delete_node(front);
        out.push_back(v);
        // Each value taken out brings up to two new ones, as a breadth-first search does.
        for (int k = 0; k < 2 && arrivals < 6; ++k, ++arrivals) {
            dll_append(queue, new_jval_i(11 + arrivals));
        }
    }
    EXPECT_EQ(out, (std::vector<int>{10, 11, 12, 13, 14, 15, 16}));
    EXPECT_TRUE(self_linked(queue));
    free_dllist(queue);
}

// A node removed and the list released give back every block they held (counted only by the
// fault-injecting allocation path).
TEST(Dllist, ReleasesEveryNodeItHolds) {
    if (!mem_counts_allocations) GTEST_SKIP() << "the allocation path of this build counts none";
    for (int count : {0, 1, 2, 5, 100}) {
        long long before = mem_live_blocks();
        Dllist* list = new_dllist();
        for (int i = 0; i < count; ++i)
            dll_append(list, new_jval_i(i));
        EXPECT_EQ(mem_live_blocks(), before + 1 + count);
        if (count > 0) {
            dll_delete_node(list->next);
            EXPECT_EQ(mem_live_blocks(), before + count);
        }
        free_dllist(list);
        EXPECT_EQ(mem_live_blocks(), before) << count << " elements";
    }
}

}  // namespace
