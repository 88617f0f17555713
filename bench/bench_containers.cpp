// bench_containers: our tree beside std::multimap and std::map, our list beside std::deque,
// each pair on the same key sequences in one run.
//
// Names: tree_<operation>/<keys>/<implementation>/<entries> and
// list_fifo/<implementation>/<entries>; items are entries (or queue elements), so
// items_per_second compares directly. Keys are distinct: int keys are a bijective scramble of
// 0..n-1, text keys station-like names ("Maple Street 1234", most longer than a short-string
// buffer) in shuffled order. Finds and deletes take every key once, in another shuffled order.
// Both sides keep their values in Jval cells and read them through jval_i, as busroute's own
// code does, so the accessor costs the same on either side. The std maps are keyed by
// std::string_view for text: like our tree, they then point at the caller's text and copy none.
//
//   tree_insert       insert all keys into an empty tree (release not timed)
//   tree_find         find every key in a full tree (built once for all repetitions, not timed)
//   tree_insert_find  both, as one figure
//   tree_delete       find and delete every key of a full tree (building not timed)
//   tree_walk         visit every entry in key order (tree built as for tree_find)
//   tree_release      release a full tree (jrb_free_tree, clear; building not timed); our tree
//                     also as jrb_by_deletion: every entry deleted from the front, then the head
//   tree_release_ascending
//                     the same on a tree filled in ascending key order: int keys by
//                     jrb_build_sorted_int (as the route query fills its trees), text keys by
//                     insertions at the end; the std maps insert at the end with a hint
//   list_fifo         append every element, then take them all from the front
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "containers/dllist.hpp"
#include "containers/jrb.hpp"
#include "containers/jval.hpp"

namespace {

// ---- Key sequences -------------------------------------------------------------------------
std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void shuffle(std::vector<std::size_t>& items, std::uint64_t seed) {
    for (std::size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[splitmix(seed) % i]);
}

struct KeySet {
    std::vector<int> ints;                    // insertion order
    std::vector<std::string> texts;           // insertion order; owns the text keys
    std::vector<char*> textPointers;          // texts[i].data(), for our tree
    std::vector<std::string_view> views;      // texts[i], for the std maps
    std::vector<std::size_t> order;           // a permutation of 0..n-1 for finds and deletes
    std::vector<std::size_t> intsAscending;   // indexes of ints in ascending key order
    std::vector<std::size_t> textsAscending;  // indexes of texts in ascending key order
};

const KeySet& keySet(std::size_t n) {
    static std::map<std::size_t, std::unique_ptr<KeySet>> cache;
    std::unique_ptr<KeySet>& slot = cache[n];
    if (slot) return *slot;
    slot = std::make_unique<KeySet>();
    KeySet& keys = *slot;

    // Multiplying by an odd constant and xoring are bijections of 32-bit words: distinct keys
    // spread over the whole int range, in no useful order.
    for (std::size_t i = 0; i < n; ++i)
        keys.ints.push_back(
            static_cast<int>((static_cast<std::uint32_t>(i) * 0x9E3779B1u) ^ 0x5bd1e995u));

    static constexpr const char* kFirst[] = {"Maple", "Harbour", "North", "Old",   "Linden",
                                             "King",  "River",   "Mill",  "Cedar", "Queen"};
    static constexpr const char* kSecond[] = {"Street", "Road", "Avenue", "Lane", "Square",
                                              "Gate",   "Park", "Market", "Hill"};
    std::vector<std::size_t> shuffled(n);
    for (std::size_t i = 0; i < n; ++i)
        shuffled[i] = i;
    shuffle(shuffled, 0x7465787473ull + n);
    for (std::size_t i : shuffled)
        keys.texts.push_back(std::string(kFirst[i % 10]) + ' ' + kSecond[i / 10 % 9] + ' ' +
                             std::to_string(i));
    for (std::string& text : keys.texts) {
        keys.textPointers.push_back(text.data());
        keys.views.emplace_back(text);
    }

    keys.order.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        keys.order[i] = i;
    shuffle(keys.order, 0x6f72646572ull + n);

    keys.intsAscending = keys.order;
    std::sort(keys.intsAscending.begin(), keys.intsAscending.end(),
              [&keys](std::size_t a, std::size_t b) { return keys.ints[a] < keys.ints[b]; });
    keys.textsAscending = keys.order;
    std::sort(keys.textsAscending.begin(), keys.textsAscending.end(),
              [&keys](std::size_t a, std::size_t b) { return keys.views[a] < keys.views[b]; });
    return keys;
}

// ---- The trees, behind one face ------------------------------------------------------------
template <bool Text>
struct OurTree {
    using Tree = Jrb*;
    static Tree make() { return make_jrb(); }
    static void insert(Tree& t, const KeySet& k, std::size_t i) {
        Jval val = new_jval_i(static_cast<int>(i));
        if constexpr (Text)
            jrb_insert_str(t, k.textPointers[i], val);
        else
            jrb_insert_int(t, k.ints[i], val);
    }
    static Jrb* entry(Tree& t, const KeySet& k, std::size_t i) {
        if constexpr (Text)
            return jrb_find_str(t, k.textPointers[i]);
        else
            return jrb_find_int(t, k.ints[i]);
    }
    static int find(Tree& t, const KeySet& k, std::size_t i) { return jval_i(entry(t, k, i)->val); }
    static void erase(Tree& t, const KeySet& k, std::size_t i) { jrb_delete_node(entry(t, k, i)); }
    static std::int64_t walk(Tree& t) {
        std::int64_t sum = 0;
        for (Jrb* e = t->next; e != t; e = e->next)
            sum += jval_i(e->val);
        return sum;
    }
    static Tree ascending(const KeySet& k) {
        Tree t = make_jrb();
        if constexpr (Text) {
            for (std::size_t i : k.textsAscending)
                jrb_insert_str(t, k.textPointers[i], new_jval_i(static_cast<int>(i)));
        } else {
            std::vector<int> keys;
            std::vector<Jval> vals;
            for (std::size_t i : k.intsAscending) {
                keys.push_back(k.ints[i]);
                vals.push_back(new_jval_i(static_cast<int>(i)));
            }
            jrb_build_sorted_int(t, keys.data(), vals.data(), keys.size());
        }
        return t;
    }
    static void release(Tree& t) { jrb_free_tree(t); }
};

// Our tree released as a whole by deleting its entries from the front, the head last: the
// reference that jrb_free_tree's walk is measured against.
template <bool Text>
struct OurTreeByDeletion : OurTree<Text> {
    static void release(Jrb*& t) {
        while (t->next != t)
            jrb_delete_node(t->next);
        mem_free(t);
    }
};

template <template <class...> class Map, bool Text>
struct StdTree {
    using Key = std::conditional_t<Text, std::string_view, int>;
    using Tree = Map<Key, Jval>;
    static Key key(const KeySet& k, std::size_t i) {
        if constexpr (Text)
            return k.views[i];
        else
            return k.ints[i];
    }
    static Tree make() { return Tree(); }
    static void insert(Tree& t, const KeySet& k, std::size_t i) {
        t.emplace(key(k, i), new_jval_i(static_cast<int>(i)));
    }
    static int find(Tree& t, const KeySet& k, std::size_t i) {
        return jval_i(t.find(key(k, i))->second);
    }
    static void erase(Tree& t, const KeySet& k, std::size_t i) { t.erase(t.find(key(k, i))); }
    static std::int64_t walk(Tree& t) {
        std::int64_t sum = 0;
        for (const auto& entry : t)
            sum += jval_i(entry.second);
        return sum;
    }
    static Tree ascending(const KeySet& k) {
        Tree t;
        for (std::size_t i : Text ? k.textsAscending : k.intsAscending)
            t.emplace_hint(t.end(), key(k, i), new_jval_i(static_cast<int>(i)));
        return t;
    }
    static void release(Tree& t) { t.clear(); }
};

// ---- Tree benchmarks -----------------------------------------------------------------------
template <class Impl>
typename Impl::Tree filled(const KeySet& keys) {
    typename Impl::Tree tree = Impl::make();
    for (std::size_t i = 0; i < keys.ints.size(); ++i)
        Impl::insert(tree, keys, i);
    return tree;
}

// The full tree that finds and walks read, kept from one repetition to the next: at 10^6 entries
// building it takes seconds, far longer than what is timed. One tree is kept at a time, and the
// other benchmarks release it first, so the heap holds no more than when each built its own.
std::function<void()> releaseKept;

void releaseKeptTree() {
    std::function<void()> release = std::move(releaseKept);
    releaseKept = nullptr;
    if (release) release();
}

template <class Impl>
typename Impl::Tree& keptTree(const KeySet& keys) {
    static std::unique_ptr<typename Impl::Tree> tree;
    static const KeySet* builtFrom = nullptr;
    if (!tree || builtFrom != &keys) {
        releaseKeptTree();
        tree = std::make_unique<typename Impl::Tree>(filled<Impl>(keys));
        builtFrom = &keys;
        releaseKept = [] {
            Impl::release(*tree);
            tree.reset();
            builtFrom = nullptr;
        };
    }
    return *tree;
}

struct Insert {
    template <class Impl>
    static void run(benchmark::State& state) {
        releaseKeptTree();
        const KeySet& keys = keySet(static_cast<std::size_t>(state.range(0)));
        for (auto _ : state) {
            typename Impl::Tree tree = filled<Impl>(keys);
            benchmark::ClobberMemory();
            state.PauseTiming();
            Impl::release(tree);
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
};

struct Find {
    template <class Impl>
    static void run(benchmark::State& state) {
        const KeySet& keys = keySet(static_cast<std::size_t>(state.range(0)));
        typename Impl::Tree& tree = keptTree<Impl>(keys);
        for (auto _ : state) {
            std::int64_t sum = 0;
            for (std::size_t i : keys.order)
                sum += Impl::find(tree, keys, i);
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
};

struct InsertFind {
    template <class Impl>
    static void run(benchmark::State& state) {
        releaseKeptTree();
        const KeySet& keys = keySet(static_cast<std::size_t>(state.range(0)));
        for (auto _ : state) {
            typename Impl::Tree tree = filled<Impl>(keys);
            std::int64_t sum = 0;
            for (std::size_t i : keys.order)
                sum += Impl::find(tree, keys, i);
            benchmark::DoNotOptimize(sum);
            state.PauseTiming();
            Impl::release(tree);
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
};

struct Delete {
    template <class Impl>
    static void run(benchmark::State& state) {
        releaseKeptTree();
        const KeySet& keys = keySet(static_cast<std::size_t>(state.range(0)));
        for (auto _ : state) {
            state.PauseTiming();
            typename Impl::Tree tree = filled<Impl>(keys);
            state.ResumeTiming();
            for (std::size_t i : keys.order)
                Impl::erase(tree, keys, i);
            benchmark::ClobberMemory();
            state.PauseTiming();
            Impl::release(tree);
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
};

// Times the release alone of a tree built, untimed, for each repetition: filled in shuffled
// key order, or in ascending order.
template <class Impl>
void timeRelease(benchmark::State& state, bool inAscendingOrder) {
    releaseKeptTree();
    const KeySet& keys = keySet(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        typename Impl::Tree tree = inAscendingOrder ? Impl::ascending(keys) : filled<Impl>(keys);
        state.ResumeTiming();
        Impl::release(tree);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

struct Release {
    template <class Impl>
    static void run(benchmark::State& state) {
        timeRelease<Impl>(state, false);
    }
};

struct ReleaseAscending {
    template <class Impl>
    static void run(benchmark::State& state) {
        timeRelease<Impl>(state, true);
    }
};

struct Walk {
    template <class Impl>
    static void run(benchmark::State& state) {
        const KeySet& keys = keySet(static_cast<std::size_t>(state.range(0)));
        typename Impl::Tree& tree = keptTree<Impl>(keys);
        for (auto _ : state)
            benchmark::DoNotOptimize(Impl::walk(tree));
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
};

// ---- List benchmarks -----------------------------------------------------------------------
void listFifoOurs(benchmark::State& state) {
    releaseKeptTree();
    auto n = static_cast<int>(state.range(0));
    Dllist* queue = new_dllist();
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            dll_append(queue, new_jval_i(i));
        std::int64_t sum = 0;
        while (!dll_empty(queue)) {
            Dllist* front = queue->next;
            sum += jval_i(front->val);
            dll_delete_node(front);
        }
        benchmark::DoNotOptimize(sum);
    }
    free_dllist(queue);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void listFifoDeque(benchmark::State& state) {
    releaseKeptTree();
    auto n = static_cast<int>(state.range(0));
    std::deque<Jval> queue;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            queue.push_back(new_jval_i(i));
        std::int64_t sum = 0;
        while (!queue.empty()) {
            sum += jval_i(queue.front());
            queue.pop_front();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- Registration --------------------------------------------------------------------------
// 0.2 s per repetition keeps the small sizes to thousands of passes; at 10^5 and 10^6 entries one
// pass takes that long, so each repetition times one or a few.
void sized(benchmark::internal::Benchmark* b, std::int64_t entries) {
    b->Arg(entries)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
}

template <class... Args>
using Multimap = std::multimap<Args...>;
template <class... Args>
using OrderedMap = std::map<Args...>;

template <class Operation, class Impl>
void add(const std::string& operation, const char* keysAndImpl, std::int64_t entries) {
    sized(benchmark::RegisterBenchmark((operation + "/" + keysAndImpl).c_str(),
                                       Operation::template run<Impl>),
          entries);
}

// One operation on all six trees in a row, so that each figure stands beside the ones it is
// compared with.
template <class Operation>
void addTrees(const std::string& operation, std::int64_t entries) {
    add<Operation, OurTree<false>>(operation, "int/jrb", entries);
    add<Operation, StdTree<Multimap, false>>(operation, "int/multimap", entries);
    add<Operation, StdTree<OrderedMap, false>>(operation, "int/map", entries);
    add<Operation, OurTree<true>>(operation, "text/jrb", entries);
    add<Operation, StdTree<Multimap, true>>(operation, "text/multimap", entries);
    add<Operation, StdTree<OrderedMap, true>>(operation, "text/map", entries);
}

// A release on both key kinds, our tree's two releases beside the std maps'.
template <class Operation>
void addReleases(const std::string& operation, std::int64_t entries) {
    add<Operation, OurTree<false>>(operation, "int/jrb", entries);
    add<Operation, OurTreeByDeletion<false>>(operation, "int/jrb_by_deletion", entries);
    add<Operation, StdTree<Multimap, false>>(operation, "int/multimap", entries);
    add<Operation, StdTree<OrderedMap, false>>(operation, "int/map", entries);
    add<Operation, OurTree<true>>(operation, "text/jrb", entries);
    add<Operation, OurTreeByDeletion<true>>(operation, "text/jrb_by_deletion", entries);
    add<Operation, StdTree<Multimap, true>>(operation, "text/multimap", entries);
    add<Operation, StdTree<OrderedMap, true>>(operation, "text/map", entries);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Smallest size first, all of a size together. A small tree built right after 10^6-entry
    // ones were released takes its nodes from a heap those left scattered: run in that order, the
    // 1,000-entry int insert+find of our tree was 2 to 4 times slower than on its own.
    for (std::int64_t entries = 1000; entries <= 1000000; entries *= 10) {
        addTrees<Insert>("tree_insert", entries);
        addTrees<Find>("tree_find", entries);
        addTrees<InsertFind>("tree_insert_find", entries);
        addTrees<Delete>("tree_delete", entries);
        addTrees<Walk>("tree_walk", entries);
        addReleases<Release>("tree_release", entries);
        addReleases<ReleaseAscending>("tree_release_ascending", entries);
        sized(benchmark::RegisterBenchmark("list_fifo/dllist", listFifoOurs), entries);
        sized(benchmark::RegisterBenchmark("list_fifo/deque", listFifoDeque), entries);
    }
    benchmark::RunSpecifiedBenchmarks();
    releaseKeptTree();
    benchmark::Shutdown();
    return 0;
}
