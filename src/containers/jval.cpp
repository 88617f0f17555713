// jval: constructors and accessors of the 8-byte value cell.
#include "containers/jval.hpp"

#include <cstring>

namespace {

// A cell whose eight bytes are all zero. Value-initialising the union would only zero its
// first member (4 bytes), so the 8-byte member is set explicitly.
Jval zero_cell() {
    Jval j;
    j.l = 0;
    return j;
}

// Stores the value's own bits from byte 0 and leaves every other byte zero: a narrow value is
// neither sign-extended nor converted into the rest of the cell.
template <class T>
Jval cell_of(const T& value) {
    static_assert(sizeof(T) <= sizeof(Jval));
    Jval j = zero_cell();
    std::memcpy(&j, &value, sizeof value);
    return j;
}

// Reads the cell's leading bytes as a T, whichever member was stored: copying bytes is well
// defined where reading an inactive union member is not.
template <class T>
T read_as(const Jval& j) {
    static_assert(sizeof(T) <= sizeof(Jval));
    T value;
    std::memcpy(&value, &j, sizeof value);
    return value;
}

}  // namespace

const Jval JNULL{.l = 0};

// ---- Constructors --------------------------------------------------------------------------

Jval new_jval_i(int i) {
    return cell_of(i);
}
Jval new_jval_l(std::int64_t l) {
    return cell_of(l);
}
Jval new_jval_f(float f) {
    return cell_of(f);
}
Jval new_jval_d(double d) {
    return cell_of(d);
}
Jval new_jval_v(void* v) {
    return cell_of(v);
}
Jval new_jval_s(char* s) {
    return cell_of(s);
}
Jval new_jval_c(signed char c) {
    return cell_of(c);
}
Jval new_jval_uc(unsigned char uc) {
    return cell_of(uc);
}
Jval new_jval_sh(short sh) {
    return cell_of(sh);
}
Jval new_jval_ush(unsigned short ush) {
    return cell_of(ush);
}
Jval new_jval_ui(unsigned int ui) {
    return cell_of(ui);
}

Jval new_jval_iarray(int i0, int i1) {
    const int both[2] = {i0, i1};
    return cell_of(both);
}

Jval new_jval_farray(float f0, float f1) {
    const float both[2] = {f0, f1};
    return cell_of(both);
}

Jval new_jval_carray_nt(const char* text) {
    // The bytes after a copied NUL are left zero, which is one of the values they may hold.
    Jval j = zero_cell();
    char bytes[8] = {};
    for (int k = 0; k < 8; ++k) {
        bytes[k] = text[k];
        if (text[k] == '\0') break;  // the text may end here; nothing after it is readable
    }
    std::memcpy(&j, bytes, sizeof bytes);
    return j;
}

Jval new_jval_carray_nnt(const char* bytes) {
    Jval j;
    std::memcpy(&j, bytes, sizeof j);
    return j;
}

// ---- Accessors -----------------------------------------------------------------------------

int jval_i(Jval j) {
    return read_as<int>(j);
}
std::int64_t jval_l(Jval j) {
    return read_as<std::int64_t>(j);
}
float jval_f(Jval j) {
    return read_as<float>(j);
}
double jval_d(Jval j) {
    return read_as<double>(j);
}
void* jval_v(Jval j) {
    return read_as<void*>(j);
}
char* jval_s(Jval j) {
    return read_as<char*>(j);
}
signed char jval_c(Jval j) {
    return read_as<signed char>(j);
}
unsigned char jval_uc(Jval j) {
    return read_as<unsigned char>(j);
}
short jval_sh(Jval j) {
    return read_as<short>(j);
}
unsigned short jval_ush(Jval j) {
    return read_as<unsigned short>(j);
}
unsigned int jval_ui(Jval j) {
    return read_as<unsigned int>(j);
}

// The cell may hold any member. Copying its bytes onto themselves lets the array member begin its
// life over them (memmove creates objects implicitly), so accessing the elements through the
// returned pointer reads the stored bytes in a well-defined way; the bytes do not change.
int* jval_iarray(Jval& j) {
    std::memmove(&j, &j, sizeof j);
    return j.iarray;
}

float* jval_farray(Jval& j) {
    std::memmove(&j, &j, sizeof j);
    return j.farray;
}

char* jval_carray(Jval& j) {
    std::memmove(&j, &j, sizeof j);
    return j.carray;
}
