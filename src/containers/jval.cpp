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

using jval_detail::cell_of;

}  // namespace

const Jval JNULL{.l = 0};

// ---- Constructors --------------------------------------------------------------------------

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
