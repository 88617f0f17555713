// sample_network: the small network most tests run on, as the texts of its two route files and
// the station list option 2 prints for it.
//
// Two buses over four stations: Bus A rides North Gate - Market - Harbour and back, Bus B
// Harbour - Airport and Market - Airport and back; Market to Airport is Bus B's alone.
#pragma once

#include <string>

inline const std::string kSampleOutbound =
    "Bus A\nNorth Gate - Market - Harbour\nBus B\nHarbour - Airport\nMarket-Airport\n";
inline const std::string kSampleReturn =
    "Bus A\nHarbour - Market - North Gate\nBus B\nAirport - Harbour\nAirport-Market\n";
inline const std::string kSampleStations = "0 - North Gate\n1 - Market\n2 - Harbour\n3 - Airport\n";
