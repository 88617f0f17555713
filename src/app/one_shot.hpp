// one_shot: one question answered on a built model, without the menu: a route between two
// stations typed by id or name, or the stations whose name holds a text.
//
// Contract: answerRoute and answerStations print the answer on standard output, as text or as
// one JSON document, and give the exit status. A route: 0 when printed, or when both ends are
// the same station (the identical message); 1 when none exists ("Given source and destination
// are not connected"); 2 when a typed station finds no single station, which standard error
// explains (the nearest names, the names that match best, or a text far too long) while standard
// output stays empty. The
// route is the one the menu finds (fewest stops, the same ties), printed as the menu prints it,
// followed by the itinerary: the fewest rides that cover it, each a stretch of one route pair in
// its order (so a ride never turns back), one line each, every change of bus beginning
// "change to "; a ride names its buses in file order, a name shared by two of them once. With
// --journeys the journeys that no other beats on both rides and stops follow, fewest rides
// first, each a line "N rides, M stops" and its rides in the same form (in JSON the key
// "journeys", each {"rides": [...], "stops": M}, its rides as "rides" gives them); the same
// station twice has the one journey of no ride, no route none. Stations: 0, or 1 when no name
// holds the text. Station and bus names
// are bytes as the route files hold them; in JSON a name that is no valid UTF-8 carries each
// byte that is none as U+FFFD, with "name_replaced": true beside it (for a list of bus names,
// "buses_replaced": true in the object that holds the list). Nothing changes the model; output
// that cannot be written leaves the stream's error flag set for the run's last check.
#pragma once

#include <string>

#include "app/command_line.hpp"
#include "app/network_builder.hpp"
#include "network/journeys.hpp"

int answerRoute(const Model& model, const CommandLine& line);

// The JSON document that --route FROM TO --format json prints (--journeys: withJourneys) for two
// stations found already, whole with its line end, so that busroute-serve answers the same
// bytes; connected tells whether a route exists (true for one station). rides is indexRides of
// the model's route pairs, which the model must hold.
std::string routeDocument(const Model& model, const RideIndex& rides, int from, int to,
                          bool withJourneys, bool& connected);
int answerStations(const Model& model, const CommandLine& line);
