// jrb_check: verifies every structural invariant of a jrb tree, for tests and fuzz targets.
//
// Contract: reads the tree and never changes it; never aborts, even on a badly broken tree (walks
// are bounded by depth and by the number of entries found). Equal keys are allowed; the order
// is the one given by compare on two entry keys (negative, zero or positive).
#pragma once

#include <string>

#include "containers/jrb.hpp"

// True when the tree headed by tree satisfies the ring, shape, link, mark, bound and colour
// invariants and its ring is non-decreasing under compare. Otherwise false, with the first
// violation found described in *why (when why is not null). A red root counts as valid.
bool jrb_check(Jrb* tree, JrbCompare compare, std::string* why);

// Comparisons of entry keys as the tree's own searches order them: texts as unsigned bytes, ints
// as signed 32-bit integers, doubles as IEEE values (-0.0 equal to +0.0; no NaN keys).
int jrb_compare_str_keys(Jval a, Jval b);
int jrb_compare_int_keys(Jval a, Jval b);
int jrb_compare_dbl_keys(Jval a, Jval b);
