// jval: the untagged 8-byte value cell that every container key and value is held in.
//
// Contract: a Jval is a plain value, passed and returned by value. Every member overlays the
// cell from byte 0 in little-endian order; the constructor of a member narrower than 8 bytes
// sets every other byte to zero (carray_nt excepted, see below). A cell holding v or s never
// owns what the pointer designates. The cell carries no tag: reading a member other than the
// one stored yields the stored bytes reinterpreted, which the accessors make well defined by
// copying bytes instead of reading an inactive union member. Nothing here fails or allocates.
#pragma once

#include <cstdint>
#include <cstring>

union Jval {
    int i;
    std::int64_t l;
    float f;
    double d;
    void* v;
    char* s;
    signed char c;
    unsigned char uc;
    short sh;
    unsigned short ush;
    unsigned int ui;
    int iarray[2];
    float farray[2];
    char carray[8];
};
static_assert(sizeof(Jval) == 8, "a Jval is one 8-byte word");
static_assert(alignof(Jval) == 8, "a Jval is aligned like a pointer");

// All eight bytes zero: 0 as i, null as v and s, +0.0 as d.
extern const Jval JNULL;

// ---- Constructors -------------------------------------------------------------------------
// Inline, like the accessors below: every tree step reads a cell, and a call per read would
// cost more than the read itself.
namespace jval_detail {
// Stores the value's own bits from byte 0 and leaves every other byte zero: a narrow value is
// neither sign-extended nor converted into the rest of the cell.
template <class T>
inline Jval cell_of(const T& value) {
    static_assert(sizeof(T) <= sizeof(Jval));
    Jval j;
    j.l = 0;
    std::memcpy(&j, &value, sizeof value);
    return j;
}

// Reads the cell's leading bytes as a T, whichever member was stored: copying bytes is well
// defined where reading an inactive union member is not.
template <class T>
inline T read_as(const Jval& j) {
    static_assert(sizeof(T) <= sizeof(Jval));
    T value;
    std::memcpy(&value, &j, sizeof value);
    return value;
}
}  // namespace jval_detail

inline Jval new_jval_i(int i) {
    return jval_detail::cell_of(i);
}
inline Jval new_jval_l(std::int64_t l) {
    return jval_detail::cell_of(l);
}
inline Jval new_jval_f(float f) {
    return jval_detail::cell_of(f);
}
inline Jval new_jval_d(double d) {
    return jval_detail::cell_of(d);
}
inline Jval new_jval_v(void* v) {
    return jval_detail::cell_of(v);
}
// Stores the pointer; the characters are not copied.
inline Jval new_jval_s(char* s) {
    return jval_detail::cell_of(s);
}
inline Jval new_jval_c(signed char c) {
    return jval_detail::cell_of(c);
}
inline Jval new_jval_uc(unsigned char uc) {
    return jval_detail::cell_of(uc);
}
inline Jval new_jval_sh(short sh) {
    return jval_detail::cell_of(sh);
}
inline Jval new_jval_ush(unsigned short ush) {
    return jval_detail::cell_of(ush);
}
inline Jval new_jval_ui(unsigned int ui) {
    return jval_detail::cell_of(ui);
}
Jval new_jval_iarray(int i0, int i1);
Jval new_jval_farray(float f0, float f1);
// Copies at most 8 characters of the text, up to and including its first NUL; the bytes after
// a copied NUL hold no value to rely on (this implementation leaves them zero). Never reads past
// the NUL or past the eighth character.
Jval new_jval_carray_nt(const char* text);
// Copies exactly 8 characters, NULs included; the argument must have 8 readable bytes.
Jval new_jval_carray_nnt(const char* bytes);

// ---- Accessors ----------------------------------------------------------------------------
inline int jval_i(Jval j) {
    return jval_detail::read_as<int>(j);
}
inline std::int64_t jval_l(Jval j) {
    return jval_detail::read_as<std::int64_t>(j);
}
inline float jval_f(Jval j) {
    return jval_detail::read_as<float>(j);
}
inline double jval_d(Jval j) {
    return jval_detail::read_as<double>(j);
}
inline void* jval_v(Jval j) {
    return jval_detail::read_as<void*>(j);
}
inline char* jval_s(Jval j) {
    return jval_detail::read_as<char*>(j);
}
inline signed char jval_c(Jval j) {
    return jval_detail::read_as<signed char>(j);
}
inline unsigned char jval_uc(Jval j) {
    return jval_detail::read_as<unsigned char>(j);
}
inline short jval_sh(Jval j) {
    return jval_detail::read_as<short>(j);
}
inline unsigned short jval_ush(Jval j) {
    return jval_detail::read_as<unsigned short>(j);
}
inline unsigned int jval_ui(Jval j) {
    return jval_detail::read_as<unsigned int>(j);
}
// Element 0 of the caller's own cell, read and written in place; valid while the cell lives.
int* jval_iarray(Jval& j);
float* jval_farray(Jval& j);
char* jval_carray(Jval& j);
