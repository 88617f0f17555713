// fuzz_jrb: the red-black tree under an arbitrary sequence of insertions, searches and
// deletions, against a model.
//
// Input format: the first byte picks the key kind (int, text or double keys, one kind per run);
// then each byte is an operation, followed by the bytes it takes:
//   0-2  insert a narrow key (few distinct values, so equal keys are common)
//   3    insert a wide key (the full range of the kind)
//   4    search a narrow key, 5 search a wide key (gte search and exact search)
//   6    delete the entry at a position on the ring (two bytes, modulo the entry count)
//   7    delete the first entry, or the last one
// Every operation is checked against a model of the entries (a multiset of keys and the live
// entries by serial number in their values), and after every operation the tree must pass the
// full invariant check and its ring must hold exactly the live entries. Any difference aborts,
// so that the fuzzer keeps the input. The tree is released at the end.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "containers/jrb.hpp"
#include "containers/jval.hpp"
#include "jrb_check.hpp"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_jrb: %s\n", what.c_str());
    std::abort();
}

struct Reader {
    const std::uint8_t* at;
    const std::uint8_t* end;

    bool empty() const { return at == end; }
    std::uint8_t byte() { return at == end ? 0 : *at++; }
    std::uint64_t bytes(int n) {
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<std::uint64_t>(byte()) << (8 * i);
        return v;
    }
};

// ---- Key kinds -----------------------------------------------------------------------------
// Each kind reads its keys from the input and speaks to the tree through its own operations.

struct IntKeys {
    using Key = int;
    static constexpr JrbCompare compare = jrb_compare_int_keys;

    static Key narrow(Reader& r) { return static_cast<std::int8_t>(r.byte()) / 8; }
    static Key wide(Reader& r) { return static_cast<std::int32_t>(r.bytes(4)); }
    static bool storable(const Key&) { return true; }
    Jrb* insert(Jrb* t, const Key& k, Jval v) { return jrb_insert_int(t, k, v); }
    static Jrb* findGte(Jrb* t, const Key& k, int* found) { return jrb_find_gte_int(t, k, found); }
    static Jrb* find(Jrb* t, const Key& k) { return jrb_find_int(t, k); }
    static bool same(Jval stored, const Key& k) { return jval_i(stored) == k; }
};

struct TextKeys {
    using Key = std::string;
    static constexpr JrbCompare compare = jrb_compare_str_keys;
    std::deque<std::string> texts;  // every key ever inserted, alive until the run ends

    // Up to three letters of a four-letter alphabet, the empty text included.
    static Key narrow(Reader& r) {
        std::uint8_t b = r.byte();
        Key k;
        for (int i = 0; i < b % 4; ++i)
            k.push_back(static_cast<char>('a' + ((b >> (2 + 2 * i)) & 3)));
        return k;
    }
    // Up to fifteen arbitrary bytes, cut at a NUL, so bytes above 0x7F compare too.
    static Key wide(Reader& r) {
        int n = r.byte() % 16;
        Key k;
        for (int i = 0; i < n; ++i) {
            char c = static_cast<char>(r.byte());
            if (c == '\0') break;
            k.push_back(c);
        }
        return k;
    }
    static bool storable(const Key&) { return true; }
    Jrb* insert(Jrb* t, const Key& k, Jval v) {
        texts.push_back(k);
        return jrb_insert_str(t, texts.back().data(), v);
    }
    static Jrb* findGte(Jrb* t, const Key& k, int* found) {
        return jrb_find_gte_str(t, k.c_str(), found);
    }
    static Jrb* find(Jrb* t, const Key& k) { return jrb_find_str(t, k.c_str()); }
    static bool same(Jval stored, const Key& k) { return k == jval_s(stored); }
};

struct DoubleKeys {
    using Key = double;
    static constexpr JrbCompare compare = jrb_compare_dbl_keys;

    // Signed zeros, infinities and the extremes, then quarters from -32 to 32.
    static Key narrow(Reader& r) {
        static const double special[] = {-0.0,
                                         0.0,
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::lowest(),
                                         std::numeric_limits<double>::denorm_min(),
                                         -std::numeric_limits<double>::denorm_min()};
        std::uint8_t b = r.byte();
        if (b < 8) return special[b];
        return static_cast<std::int8_t>(b) / 4.0;
    }
    static Key wide(Reader& r) {
        std::uint64_t bits = r.bytes(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // A NaN has no place in an order; it is only ever searched for.
    static bool storable(const Key& k) { return !std::isnan(k); }
    Jrb* insert(Jrb* t, const Key& k, Jval v) { return jrb_insert_dbl(t, k, v); }
    static Jrb* findGte(Jrb* t, const Key& k, int* found) { return jrb_find_gte_dbl(t, k, found); }
    static Jrb* find(Jrb* t, const Key& k) { return jrb_find_dbl(t, k); }
    static bool same(Jval stored, const Key& k) { return jval_d(stored) == k; }
};

// ---- The run -------------------------------------------------------------------------------
template <class Kind>
struct Run {
    using Key = typename Kind::Key;
    Kind kind;
    Jrb* tree = make_jrb();
    std::multiset<Key> model;
    std::vector<Key> keyOf;  // by serial: the key of every entry ever inserted
    std::vector<bool> live;  // by serial: still in the tree
    std::vector<bool> seen;  // scratch for the ring walk
    std::size_t liveCount = 0;

    ~Run() { jrb_free_tree(tree); }

    int serialOf(Jrb* entry) const { return jval_i(entry->val); }

    void check(const char* after) {
        std::string why;
        if (!jrb_check(tree, Kind::compare, &why)) fail(std::string(after) + ": " + why);
        seen.assign(live.size(), false);
        std::size_t n = 0;
        for (Jrb* e = tree->next; e != tree; e = e->next, ++n) {
            int s = serialOf(e);
            if (s < 0 || static_cast<std::size_t>(s) >= live.size() || !live[s] || seen[s]) {
                fail(std::string(after) + ": an entry on the ring that is not live, or twice");
            }
            seen[s] = true;
            if (!Kind::same(e->key, keyOf[s]))
                fail(std::string(after) + ": an entry's key changed");
        }
        if (n != liveCount) fail(std::string(after) + ": the ring lost entries");
    }

    void insert(const Key& k) {
        if (!Kind::storable(k)) return;
        int found;
        Jrb* before = Kind::findGte(tree, k, &found);
        int serial = static_cast<int>(keyOf.size());
        keyOf.push_back(k);
        live.push_back(true);
        ++liveCount;
        model.insert(k);
        Jrb* e = kind.insert(tree, k, new_jval_i(serial));
        if (e == nullptr || e == tree || e->internal) fail("insert returned no entry");
        if (serialOf(e) != serial || !Kind::same(e->key, k)) fail("insert returned another entry");
        // The new entry goes just before the node that the search ahead of it returned.
        if (e->next != before) fail("insert placed the entry elsewhere than the search found");
        check("insert");
    }

    void search(const Key& k) {
        int found = -1;
        Jrb* gte = Kind::findGte(tree, k, &found);
        Jrb* exact = Kind::find(tree, k);
        if (!Kind::storable(k)) {
            // A NaN ends at the last entry, not found; in an empty tree at the head.
            if (found != 0 || exact != nullptr || gte != tree->prev) fail("NaN search");
            return;
        }
        auto at = model.lower_bound(k);
        bool present = at != model.end() && !(k < *at);
        if (found != (present ? 1 : 0)) fail("gte search: wrong found flag");
        if (at == model.end()) {
            if (gte != tree) fail("gte search: an entry past every key");
        } else {
            if (gte == tree) fail("gte search: the head, though a key is not smaller");
            if (!Kind::same(gte->key, *at)) fail("gte search: not the first key not smaller");
        }
        if (present) {
            if (exact == nullptr || !Kind::same(exact->key, k)) fail("exact search missed");
        } else if (exact != nullptr) {
            fail("exact search found an absent key");
        }
    }

    void remove(Jrb* e) {
        int s = serialOf(e);
        auto at = model.find(keyOf[s]);
        if (at == model.end()) fail("delete: the entry's key is not in the model");
        model.erase(at);
        live[s] = false;
        --liveCount;
        jrb_delete_node(e);
        check("delete");
    }

    void removeAt(std::size_t position) {
        if (liveCount == 0) return;
        position %= liveCount;
        Jrb* e = tree->next;
        for (std::size_t i = 0; i < position; ++i)
            e = e->next;
        remove(e);
    }

    void play(Reader& r) {
        while (!r.empty()) {
            std::uint8_t op = r.byte();
            switch (op % 8) {
                case 0:
                case 1:
                case 2:
                    insert(Kind::narrow(r));
                    break;
                case 3:
                    insert(Kind::wide(r));
                    break;
                case 4:
                    search(Kind::narrow(r));
                    break;
                case 5:
                    search(Kind::wide(r));
                    break;
                case 6:
                    removeAt(static_cast<std::size_t>(r.bytes(2)));
                    break;
                default:
                    if (liveCount > 0) remove(op & 8 ? tree->prev : tree->next);
                    break;
            }
        }
    }
};

template <class Kind>
void play(Reader& r) {
    Run<Kind> run;
    run.play(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader r{data, data + size};
    switch (r.byte() % 3) {
        case 0:
            play<IntKeys>(r);
            break;
        case 1:
            play<TextKeys>(r);
            break;
        default:
            play<DoubleKeys>(r);
            break;
    }
    return 0;
}
