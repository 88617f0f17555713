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
Jval new_jval_i(int i);
Jval new_jval_l(std::int64_t l);
Jval new_jval_f(float f);
Jval new_jval_d(double d);
Jval new_jval_v(void* v);
Jval new_jval_s(char* s);  // stores the pointer; the characters are not copied
Jval new_jval_c(signed char c);
Jval new_jval_uc(unsigned char uc);
Jval new_jval_sh(short sh);
Jval new_jval_ush(unsigned short ush);
Jval new_jval_ui(unsigned int ui);
Jval new_jval_iarray(int i0, int i1);
Jval new_jval_farray(float f0, float f1);
// Copies at most 8 characters of the text, up to and including its first NUL; the bytes after
// a copied NUL hold no value to rely on (this implementation leaves them zero). Never reads past
// the NUL or past the eighth character.
Jval new_jval_carray_nt(const char* text);
// Copies exactly 8 characters, NULs included; the argument must have 8 readable bytes.
Jval new_jval_carray_nnt(const char* bytes);

// ---- Accessors ----------------------------------------------------------------------------
int jval_i(Jval j);
std::int64_t jval_l(Jval j);
float jval_f(Jval j);
double jval_d(Jval j);
void* jval_v(Jval j);
char* jval_s(Jval j);
signed char jval_c(Jval j);
unsigned char jval_uc(Jval j);
short jval_sh(Jval j);
unsigned short jval_ush(Jval j);
unsigned int jval_ui(Jval j);
// Element 0 of the caller's own cell, read and written in place; valid while the cell lives.
int* jval_iarray(Jval& j);
float* jval_farray(Jval& j);
char* jval_carray(Jval& j);
