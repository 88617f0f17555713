// The rides and journeys on the published feeds beside the checkout, as busroute-gtfs imports
// them: on random routable station pairs (seeded), the journeys end with the fewest-stops
// route's stops, come fewest rides first with fewer stops each, and the first never needs more
// rides than the route's itinerary. Prints how often it needs fewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/network_builder.hpp"
#include "app/route_files.hpp"
#include "feed_writer.hpp"
#include "hop_check.hpp"
#include "network/journeys.hpp"
#include "network/path_search.hpp"

namespace {

// Routable pairs wanted per feed; draws stop at 20 times this, 2000, so a poorly connected network
// cannot keep the loop running.
constexpr int kPairs = 100;

void checkJourneys(const std::string& feed) {
    ScratchDir dir;
    ImportCheck import = checkImport(feed, ImportOptions{}, dir.path);
    ASSERT_TRUE(import.imported) << import.error;
    // checkImport leaves the route files in dir but frees the tables it read, so they are read
    // again before the model is built.
    ASSERT_EQ(readRouteFilesAt(dir.path + "/out.txt", dir.path + "/ret.txt"), ReadResult::Ok);
    Model model = createModel();
    buildModel(model, true);
    RideIndex index = indexRides(model.routePairs);
    int stations = 0;
    // The count gives the range to draw from: vertex ids are taken to run from 0 to stations - 1.
    for (Jrb* v = model.graph.vertices->next; v != model.graph.vertices; v = v->next)
        ++stations;

    std::mt19937 rng(31);
    std::uniform_int_distribution<int> station(0, stations - 1);
    int routable = 0, fewer = 0;
    for (int drawn = 0; routable < kPairs && drawn < 20 * kPairs; ++drawn) {
        int from = station(rng), to = station(rng);
        if (from == to) continue;
        std::vector<int> path;
        fewestStopsRoute(model.graph, from, to, path);
        std::vector<Journey> journeys = paretoJourneys(index, from, to);
        SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
        // Both searches must agree on whether the pair is connected at all; the checks after this
        // need a first and a last element in each result.
        EXPECT_EQ(journeys.empty(), path.empty());
        if (path.empty() || journeys.empty()) continue;
        ++routable;
        // The search gives the path from the destination back to the start, while splitRoute and
        // the journeys go in travel order.
        std::reverse(path.begin(), path.end());
        std::vector<Ride> rides = splitRoute(index, path);
        for (const Ride& ride : rides)
            EXPECT_FALSE(ride.buses.empty());
        // A path of 5 stations is 4 stops long. The last journey has the fewest stops, so it is
        // the one to match the route.
        EXPECT_EQ(journeys.back().stops, static_cast<int>(path.size()) - 1);
        EXPECT_LE(journeys.front().rides.size(), rides.size());
        if (journeys.front().rides.size() < rides.size()) ++fewer;
        for (std::size_t j = 0; j < journeys.size(); ++j) {
            const Journey& journey = journeys[j];
            EXPECT_EQ(journey.stations.front(), from);
            EXPECT_EQ(journey.stations.back(), to);
            int stops = 0;
            for (const Ride& ride : journey.rides) {
                EXPECT_FALSE(ride.buses.empty());
                // endHop is one past the ride's last hop: rides over hops 0 to 3 and 3 to 5 add up
                // to 3 + 2 = 5 stops.
                stops += ride.endHop - ride.firstHop;
            }
            EXPECT_EQ(stops, journey.stops);
            if (j == 0) continue;
            // Both comparisons are strict, so a further ride has to save at least one stop to earn
            // a place in the list.
            EXPECT_GT(journey.rides.size(), journeys[j - 1].rides.size());
            EXPECT_LT(journey.stops, journeys[j - 1].stops);
        }
    }
    // Fails if the draws ran out before enough connected pairs were found.
    EXPECT_EQ(routable, kPairs);
    std::printf("%s: the fewest-rides journey has fewer rides than the route in %d of %d pairs\n",
                feed.c_str(), fewer, routable);
    releaseModel(model);
    freeRouteTables();
}

TEST(GtfsJourneys, PublishedFeeds) {
    bool any = false;
    for (const char* name : {"donan.zip", "plzen.zip", "vilnius.zip"}) {
        const std::string feed = std::string(SHARED_FEEDS_DIR) + "/" + name;
        // Opened only to see whether the feed is there; an absent one is passed over, and the test
        // is skipped only if all three are absent.
        std::FILE* probe = std::fopen(feed.c_str(), "rb");
        if (probe == nullptr) continue;
        std::fclose(probe);
        any = true;
        SCOPED_TRACE(feed);
        // A failed ASSERT inside returns from checkJourneys alone, so the remaining feeds still
        // run.
        checkJourneys(feed);
    }
    if (!any) GTEST_SKIP() << "no published feeds in " << SHARED_FEEDS_DIR;
}

}  // namespace
