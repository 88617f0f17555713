// network_checks: what the checker finds on the built network's stations and hops.
//
// Contract: checkNetwork runs once the program's builder has built g from the route tables,
// and walks every route line again as the builder cut it, so that each station is known by
// the id the builder gave it; it counts the stations (and, through the strongly connected
// parts, the hops) into c, and reports an error when there is no station, and otherwise
// warnings on the names (empty, beginning with a form feed or carriage return, holding
// invisible characters, twice in one line, alike or confusable with another; name_keys.hpp),
// on return lines that are another route pair's way back (of another bus, or two in each
// other's place), on a name that stands once where the outbound line reversed has one a typo or
// two away (the text layer's typo rule), a note where a return line is not its outbound line
// reversed for no reason told, and a warning where the network falls into parts that do not all
// reach each other. It changes nothing but c.
#pragma once

#include "check/check_state.hpp"
#include "network/graph.hpp"

void checkNetwork(Check& c, Graph g);
