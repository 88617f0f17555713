// The value cell: byte layout of every constructor, reading bytes as another member, and the
// in-place array accessors.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "containers/jval.hpp"

namespace {

using Bytes = std::array<unsigned, 8>;

// Copies the object representation with memcpy, so the result doesn't depend on which member was
// written last. Each byte is widened to unsigned so that a failed comparison prints numbers and
// not characters.
Bytes bytes_of(Jval j) {
    unsigned char raw[8];
    std::memcpy(raw, &j, sizeof raw);
    Bytes b;
    for (int k = 0; k < 8; ++k)
        b[k] = raw[k];
    return b;
}

// The expected bytes run from the lowest address up, so the rows hold for a little-endian machine:
// 0x01020304 is listed as 4, 3, 2, 1.
struct Layout {
    const char* what;
    Jval cell;
    Bytes bytes;
};

std::ostream& operator<<(std::ostream& os, const Layout& c) {
    return os << c.what;
}

class JvalLayout : public testing::TestWithParam<Layout> {};

// The zeroes after a short value matter as much as the value: reading a cell through a wider
// member takes them in, as the reinterpretation test below does.
TEST_P(JvalLayout, StoresTheValueFromByteZeroAndZeroesTheRest) {
    EXPECT_EQ(bytes_of(GetParam().cell), GetParam().bytes);
}

char pointee[] = "x";

// The float and double rows are IEEE 754 patterns: 1.0f is 0x3F800000, hence 0, 0, 0x80, 0x3F. The
// tests are named by index because the labels contain blanks and signs, which GoogleTest doesn't
// accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Constructors, JvalLayout,
    testing::Values(
        Layout{"i -1", new_jval_i(-1), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        Layout{"i order", new_jval_i(0x01020304), {4, 3, 2, 1, 0, 0, 0, 0}},
        Layout{"l", new_jval_l(0x0102030405060708), {8, 7, 6, 5, 4, 3, 2, 1}},
        Layout{"f 1.0", new_jval_f(1.0f), {0, 0, 0x80, 0x3F, 0, 0, 0, 0}},
        Layout{"f -0.0", new_jval_f(-0.0f), {0, 0, 0, 0x80, 0, 0, 0, 0}},
        Layout{"d 1.0", new_jval_d(1.0), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        Layout{"c -1", new_jval_c(-1), {0xFF, 0, 0, 0, 0, 0, 0, 0}},
        Layout{"uc", new_jval_uc(0xAB), {0xAB, 0, 0, 0, 0, 0, 0, 0}},
        Layout{"sh -2", new_jval_sh(-2), {0xFE, 0xFF, 0, 0, 0, 0, 0, 0}},
        Layout{"ush", new_jval_ush(0xBEEF), {0xEF, 0xBE, 0, 0, 0, 0, 0, 0}},
        Layout{"ui", new_jval_ui(0xDEADBEEF), {0xEF, 0xBE, 0xAD, 0xDE, 0, 0, 0, 0}},
        Layout{"iarray", new_jval_iarray(1, 2), {1, 0, 0, 0, 2, 0, 0, 0}},
        Layout{"iarray signs", new_jval_iarray(-1, 0), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        Layout{"farray", new_jval_farray(1.0f, 2.0f), {0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}},
        Layout{"carray_nnt copies past a NUL",
               new_jval_carray_nnt("ab\0cdefg"),
               {'a', 'b', 0, 'c', 'd', 'e', 'f', 'g'}},
        Layout{"v null", new_jval_v(nullptr), {0, 0, 0, 0, 0, 0, 0, 0}},
        Layout{"JNULL", JNULL, {0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const testing::TestParamInfo<Layout>& info) { return "case" + std::to_string(info.index); });

TEST(Jval, PointersAreStoredWholeAndNotFollowed) {
    Jval v = new_jval_v(pointee);
    Jval s = new_jval_s(pointee);
    EXPECT_EQ(jval_v(v), static_cast<void*>(pointee));
    EXPECT_EQ(jval_s(s), pointee);
    // Read as a 64-bit integer, the cell must give the complete address, so no upper half is lost
    // on the way.
    EXPECT_EQ(jval_l(s), static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(pointee)));
}

TEST(Jval, ReadingAnotherMemberReinterpretsTheBytes) {
    Jval i = new_jval_i(-1);
    EXPECT_EQ(jval_i(i), -1);
    EXPECT_EQ(jval_ui(i), 0xFFFFFFFFu);
    // The int fills four bytes with 0xFF and the upper four stay zero, so the wide reading is
    // 4294967295 and not -1: nothing extends the sign.
    EXPECT_EQ(jval_l(i), 0xFFFFFFFFll);

    Jval c = new_jval_c(-1);
    EXPECT_EQ(jval_c(c), -1);
    EXPECT_EQ(jval_uc(c), 255);
    // Likewise a char of -1 is the single byte 0xFF followed by zeroes, which an int reads as 255.
    EXPECT_EQ(jval_i(c), 255);

    Jval sh = new_jval_sh(-2);
    EXPECT_EQ(jval_sh(sh), -2);
    EXPECT_EQ(jval_ush(sh), 65534);
    EXPECT_EQ(jval_i(sh), 65534);

    Jval f = new_jval_f(1.0f);
    EXPECT_EQ(jval_f(f), 1.0f);
    EXPECT_EQ(jval_i(f), 0x3F800000);

    // The second int occupies bytes 4 to 7, the upper half of the 64-bit value: 2 * 2^32 + 1 =
    // 8589934593.
    EXPECT_EQ(jval_l(new_jval_iarray(1, 2)), (2ll << 32) + 1);

    EXPECT_EQ(jval_v(JNULL), nullptr);
    EXPECT_EQ(jval_s(JNULL), nullptr);
    EXPECT_EQ(jval_i(JNULL), 0);
    EXPECT_EQ(jval_d(JNULL), 0.0);
    // -0.0 compares equal to 0.0, so the sign has to be tested separately.
    EXPECT_FALSE(std::signbit(jval_d(JNULL)));
}

TEST(Jval, FloatingBitPatternsSurviveUnchanged) {
    // Signalling NaNs would be quieted by any conversion on the way in or out.
    const std::uint32_t float_nan = 0x7FA00001u;
    // In both patterns the top bit of the fraction is clear and a lower one is set, which makes
    // them signalling NaNs.
    const std::uint64_t double_nan = 0x7FF4000000000001ull;
    // A NaN is unequal even to itself, so the comparison has to be made on the bits.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(jval_f(new_jval_f(std::bit_cast<float>(float_nan)))),
              float_nan);
    EXPECT_EQ(jval_ui(new_jval_f(std::bit_cast<float>(float_nan))), float_nan);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(jval_d(new_jval_d(std::bit_cast<double>(double_nan)))),
              double_nan);
    EXPECT_EQ(static_cast<std::uint64_t>(jval_l(new_jval_d(-0.0))), 0x8000000000000000ull);
}

TEST(Jval, ArrayAccessorsWorkInPlace) {
    Jval j = new_jval_iarray(1, 2);
    // The pointer leads into j itself, so a write through it changes the cell, and it may be used
    // only as long as j exists.
    int* ints = jval_iarray(j);
    EXPECT_EQ(ints[0], 1);
    EXPECT_EQ(ints[1], 2);
    ints[1] = 7;
    EXPECT_EQ(jval_l(j), (7ll << 32) + 1);

    Jval g = new_jval_farray(1.0f, 2.0f);
    float* floats = jval_farray(g);
    EXPECT_EQ(floats[1], 2.0f);
    floats[0] = -1.0f;
    // The sign is the top bit of byte 3, so 1.0f turning into -1.0f changes 0x3F to 0xBF and
    // leaves the second float alone.
    EXPECT_EQ(bytes_of(g), (Bytes{0, 0, 0x80, 0xBF, 0, 0, 0, 0x40}));

    Jval t = new_jval_l(0x4847464544434241);  // "ABCDEFGH"
    char* chars = jval_carray(t);
    // All eight bytes are text and no NUL follows, so the length must be given; the string
    // comparison below works once byte 7 has been overwritten.
    EXPECT_EQ(std::string(chars, 8), "ABCDEFGH");
    chars[7] = '\0';
    EXPECT_STREQ(jval_carray(t), "ABCDEFG");
}

// new_jval_carray_nt reads each text from a heap block of exactly its own size, so that reading
// past the NUL or past the eighth character is caught by AddressSanitizer.
TEST(Jval, CarrayNtCopiesUpToTheNulOrEightCharacters) {
    struct Case {
        std::string text;  // stored with its NUL unless it has 8 characters or more
        std::string expected;
    };
    for (const Case& c : {Case{"abc", std::string("abc\0", 4)}, Case{"", std::string(1, '\0')},
                          Case{"abcdefg", std::string("abcdefg\0", 8)},
                          Case{"abcdefgh", "abcdefgh"}, Case{"abcdefghij", "abcdefgh"}}) {
        bool terminated = c.text.size() < 8;
        // "abc" gets a block of 4 bytes with its NUL, whereas "abcdefghij" gets 8 bytes and no NUL
        // at all.
        std::size_t size = terminated ? c.text.size() + 1 : 8;
        auto block = std::make_unique<char[]>(size);
        std::memcpy(block.get(), c.text.data(), std::min(size, c.text.size() + 1));

        Jval j = new_jval_carray_nt(block.get());
        // Comparing expected.size() bytes rather than a C string brings the stored NUL into the
        // check: for "abc" that is 4 bytes, for the empty text 1. What follows the NUL is not
        // compared.
        EXPECT_EQ(std::string(jval_carray(j), c.expected.size()), c.expected) << c.text;
    }
}

}  // namespace
