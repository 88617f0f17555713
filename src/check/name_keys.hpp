// name_keys: station names that a person reads as one, though busroute takes them as two.
//
// Contract: checkAlikeNames warns of every station whose name has the key of an earlier
// station's (by id), at firstSeen of the later one, with a note where the earlier one first
// stands. Keys are the stored names' (kStoredName, text/name_key.hpp): the same up to case,
// runs of blanks (a tab, a no-break or other Unicode space among them) and Unicode's
// compatibility forms (a decomposed accent, a ligature), and a name in Latin-1 against its twin
// in UTF-8; the warning says which of these the two differ in. names and firstSeen are indexed
// by station id. Linear in the names' length; a few large blocks, however many the names.
// It then warns of names that look like an earlier one (equal confusable skeletons,
// text/confusable.hpp) where one of the two goes beyond ASCII and they are not alike already
// (twins, or the same but for invisible characters); with only ASCII names it costs nothing.
#pragma once

#include <vector>

#include "check/check_state.hpp"

void checkAlikeNames(Check& c, const std::vector<const char*>& names,
                     const std::vector<Location>& firstSeen);
