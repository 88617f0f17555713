// The network busroute builds from an import rides exactly the hops that the named buses' trips
// run (with --main-patterns: no other), holds every station those trips serve, and joins stops
// of different parent stations only within the walking distance: on the fixture feed with each
// option, and on the published feeds beside the checkout when they are there.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "feed_writer.hpp"
#include "hop_check.hpp"

namespace {

void expectSound(const ImportCheck& check, bool everyStation) {
    ASSERT_TRUE(check.imported) << check.error;
    EXPECT_EQ(check.inventedCount, 0u) << testing::PrintToString(check.inventedHops);
    // Stops of different parent stations are one station only within the walking distance.
    EXPECT_LE(check.largestByName, kDefaultMergeWithin);
    if (everyStation) {
        EXPECT_EQ(check.missingCount, 0u) << testing::PrintToString(check.missingStations);
        EXPECT_EQ(check.missingHopCount, 0u) << testing::PrintToString(check.missingHops);
    }
}

TEST(GtfsHops, FixtureFeedWithEachOption) {
    struct Case {
        const char* name;
        ImportOptions options;
    };
    ImportOptions allTypes, mainPatterns, busiest, near;
    allTypes.allTypes = true;
    mainPatterns.mainPatterns = true;
    busiest.busiest = 2;
    near.nearGiven = true;
    near.nearLat = 50.1;
    near.nearLon = 8.1;
    near.radiusKm = 1;
    const Case cases[] = {{"default", {}},
                          {"all types", allTypes},
                          {"main patterns", mainPatterns},
                          {"busiest", busiest},
                          {"near", near}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        ImportCheck check = checkImport(GTFS_FEED_DIR, c.options, dir.path);
        expectSound(check, !c.options.mainPatterns);
        EXPECT_EQ(check.stations, check.stationsServed);
    }
}

// The figures printed are those of the import's summary and of the built network.
TEST(GtfsHops, PublishedFeeds) {
    const std::string folder = SHARED_FEEDS_DIR;
    std::vector<std::string> feeds;
    for (const std::string& name : folderEntries(folder))
        if (name.size() > 4 && name.ends_with(".zip")) feeds.push_back(folder + "/" + name);
    if (feeds.empty()) GTEST_SKIP() << "no published feeds in " << folder;
    // Every route_type as well, within the bus limit: buses and trolleybuses that share a
    // short name stay apart.
    ImportOptions mainPatterns, allTypes;
    mainPatterns.mainPatterns = true;
    allTypes.allTypes = true;
    allTypes.busiest = 100;
    const std::pair<const char*, ImportOptions> variants[] = {
        {"", {}}, {" --main-patterns", mainPatterns}, {" --all-types --busiest 100", allTypes}};
    for (const std::string& feed : feeds) {
        for (const auto& [label, options] : variants) {
            SCOPED_TRACE(feed + label);
            ScratchDir dir;
            ImportCheck check = checkImport(feed, options, dir.path);
            expectSound(check, !options.mainPatterns);
            std::printf(
                "%s%s: %zu buses, %zu route pairs, %zu stations of %zu served, %zu hops, "
                "%zu bus labels on hops no trip runs, %zu run hops missing, %zu names split, "
                "stops of one station up to %.0f m apart (%.0f m of different parent "
                "stations)\n",
                feed.c_str(), label, check.buses, check.pairs, check.stations, check.stationsServed,
                check.hops, check.inventedCount, check.missingHopCount, check.namesSplit,
                check.largestSpan, check.largestByName);
        }
    }
}

}  // namespace
