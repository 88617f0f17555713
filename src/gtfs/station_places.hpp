// station_places: which of the stops that share a name are one place, so that route files, which
// know a station only by its name, never join two ends of a city into one station.
//
// Contract: groupPlaces takes the places that bear one name (each a parent station with its
// platforms, or a stop of its own), each as the points of its stops, and gives every one of them
// a group. Two places are in one group only when every point of the one lies within limit metres
// of every point of the other, and of every point of the group's other places, so the limit
// holds between any two of the group's points that belong to different places, never step by
// step along a chain. Groups are numbered from 0 in the order of their first place; each place
// joins the first group it fits, and a place without points (no position known) joins group 0.
// metresApart is the distance along the earth's surface (a sphere of radius 6,371 km).
#pragma once

#include <vector>

// The default of --merge-within: a walk of a few minutes, well beyond the width of a square or
// a crossing with a stop on each side, well below the distance between two stops on a line.
constexpr double kDefaultMergeWithin = 500;

struct Point {
    double lat, lon;  // degrees
};

double metresApart(Point a, Point b);

struct PlaceGroups {
    std::vector<int> groupOf;   // per place given
    int groups = 0;             // how many; 1 when the name stays one station
    double largestJoined = -1;  // metres between the farthest two points of different places
                                // of one group; -1 when no group joins two places with positions
};

PlaceGroups groupPlaces(const std::vector<std::vector<Point>>& places, double limit);
