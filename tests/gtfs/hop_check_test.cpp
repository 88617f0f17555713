// The network busroute builds from an import rides only hops that the named buses' trips run,
// and holds every station those trips serve: on the fixture feed with each option, and on the
// published feeds beside the checkout when they are there.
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
    if (everyStation) {
        EXPECT_EQ(check.missingCount, 0u) << testing::PrintToString(check.missingStations);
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
    for (const std::string& feed : feeds) {
        for (bool mainOnly : {false, true}) {
            SCOPED_TRACE(feed + (mainOnly ? " --main-patterns" : ""));
            ImportOptions options;
            options.mainPatterns = mainOnly;
            ScratchDir dir;
            ImportCheck check = checkImport(feed, options, dir.path);
            expectSound(check, !mainOnly);
            std::printf(
                "%s%s: %zu buses, %zu route pairs, %zu stations of %zu served, %zu hops, "
                "%zu bus labels on hops no trip runs\n",
                feed.c_str(), mainOnly ? " --main-patterns" : "", check.buses, check.pairs,
                check.stations, check.stationsServed, check.hops, check.inventedCount);
        }
    }
}

}  // namespace
