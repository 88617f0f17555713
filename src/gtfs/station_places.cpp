// station_places: the places of one name grouped first fit, in the order they are given.
#include "gtfs/station_places.hpp"

#include <algorithm>
#include <cmath>

double metresApart(Point a, Point b) {
    constexpr double kRadian = 3.14159265358979323846 / 180, kEarthRadius = 6371000;
    double dLat = (b.lat - a.lat) * kRadian, dLon = (b.lon - a.lon) * kRadian;
    double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
               std::cos(a.lat * kRadian) * std::cos(b.lat * kRadian) * std::sin(dLon / 2) *
                   std::sin(dLon / 2);
    return 2 * kEarthRadius * std::asin(std::sqrt(std::min(1.0, h)));
}

PlaceGroups groupPlaces(const std::vector<std::vector<Point>>& places, double limit) {
    PlaceGroups result;
    result.groupOf.assign(places.size(), 0);
    std::vector<std::vector<Point>> points;  // per group: the points of its places so far
    std::vector<double> widest;              // per group: its largest distance so far
    for (std::size_t p = 0; p < places.size(); ++p) {
        const std::vector<Point>& here = places[p];
        if (here.empty()) continue;  // group 0, whatever it becomes
        std::size_t g = 0;
        double span = 0;
        for (; g < points.size(); ++g) {
            // The farthest of this group's points from any point of this place, as soon as it
            // passes the limit.
            span = 0;
            for (Point a : points[g]) {
                for (Point b : here) {
                    span = std::max(span, metresApart(a, b));
                    if (span > limit) break;
                }
                if (span > limit) break;
            }
            if (span <= limit) break;
        }
        if (g == points.size()) {
            points.emplace_back();
            widest.push_back(-1);
            span = -1;
        }
        points[g].insert(points[g].end(), here.begin(), here.end());
        widest[g] = std::max(widest[g], span);
        result.groupOf[p] = static_cast<int>(g);
    }
    result.groups = std::max<int>(1, static_cast<int>(points.size()));
    for (double w : widest)
        result.largestJoined = std::max(result.largestJoined, w);
    return result;
}
