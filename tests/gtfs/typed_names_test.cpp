// Stations of real cities found as riders type them: every station name of the published feeds
// beside the checkout, imported with busroute-gtfs and read with busroute's own reader and
// builder, typed without its diacritics, then with one typo as well, and with one typo in the
// name as it stands, must find that station and no other. Only names that the feed leaves unique
// count (two stations of one bare name cannot be told apart by typing), and for typos only names
// that hold a word of 4 letters or more, where the rule allows one. The typos are drawn from a
// fixed seed, so every run types the same.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/network_builder.hpp"
#include "app/route_files.hpp"
#include "app/station_search.hpp"
#include "feed_writer.hpp"
#include "hop_check.hpp"
#include "run_program.hpp"
#include "text/name_key.hpp"
#include "text/utf8.hpp"

namespace {

// The name with its marks left out and nothing else changed, as a rider types it on a keyboard
// without them: decomposed, the marks dropped, composed again; the case as it was.
std::string withoutMarks(const std::string& name) {
    utf8proc_uint8_t* result = nullptr;
    utf8proc_ssize_t n = utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>(name.data()),
        static_cast<utf8proc_ssize_t>(name.size()), &result,
        static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_STRIPMARK));
    std::string text =
        n >= 0 ? std::string(reinterpret_cast<const char*>(result), static_cast<std::size_t>(n))
               : name;
    std::free(result);  // NOLINT(cppcoreguidelines-no-malloc): the library's own malloc
    return text;
}

bool isLetter(std::int32_t c) {
    utf8proc_category_t category = utf8proc_category(c);
    return (category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO) ||
           (category >= UTF8PROC_CATEGORY_ND && category <= UTF8PROC_CATEGORY_NO);
}

std::string utf8Of(const std::vector<std::int32_t>& points) {
    std::string text;
    for (std::int32_t c : points) {
        utf8proc_uint8_t bytes[4];
        text.append(reinterpret_cast<const char*>(bytes),
                    static_cast<std::size_t>(utf8proc_encode_char(c, bytes)));
    }
    return text;
}

// One typo in one word (what stands between spaces) of 4 letters or more: a letter dropped,
// added or changed, or two different neighbours swapped. "" when the name holds no such word.
std::string withATypo(const std::string& name, std::mt19937& random) {
    std::vector<std::int32_t> points = codePoints(name);
    std::vector<std::pair<std::size_t, std::size_t>> words;  // [begin, end) of each long word
    for (std::size_t begin = 0; begin < points.size();) {
        std::size_t end = begin;
        int letters = 0;
        while (end < points.size() && points[end] != ' ')
            letters += isLetter(points[end++]) ? 1 : 0;
        if (letters >= 4) words.emplace_back(begin, end);
        begin = end + 1;
    }
    if (words.empty()) return "";
    auto [begin, end] = words[random() % words.size()];
    std::size_t at = begin + random() % (end - begin);
    auto letter = [&](std::int32_t not_this) {
        std::int32_t c = 'a' + static_cast<std::int32_t>(random() % 26);
        return c == not_this ? (c == 'z' ? 'a' : c + 1) : c;
    };
    switch (random() % 4) {
        case 0:
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case 1:
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), letter(-1));
            break;
        case 2:
            if (at + 1 < end && points[at] != points[at + 1]) {
                std::swap(points[at], points[at + 1]);
                break;
            }
            [[fallthrough]];
        default:
            points[at] = letter(points[at]);
            break;
    }
    return utf8Of(points);
}

struct Tally {
    int unique = 0, found = 0;             // typed without marks
    int typoWords = 0, typoFound = 0;      // and with one typo
    int markedWords = 0, markedFound = 0;  // one typo in the name with its marks
    std::vector<std::string> missed;       // a few of each, to show
};

void typeEveryName(const std::string& outPath, const std::string& retPath, std::mt19937& random,
                   Tally& tally) {
    ReadResult read = readRouteFilesAt(outPath, retPath);
    ASSERT_EQ(read, ReadResult::Ok);
    Model model = createModel();
    buildModel(model);
    std::map<std::string, int> bareCount;
    std::vector<std::pair<int, std::string>> stations;
    for (Jrb* v = model.graph.vertices->next; v != model.graph.vertices; v = v->next) {
        stations.emplace_back(jval_i(v->key), jval_s(v->val));
        ++bareCount[bareName(stations.back().second)];
    }
    StationIndex index = emptyStationIndex();
    auto finds = [&](const std::string& typed, int id) {
        StationMatch match = findStation(model.graph, index, typed);
        return match.kind == MatchKind::Station && match.id == id;
    };
    for (const auto& [id, name] : stations) {
        if (bareCount[bareName(name)] > 1) continue;
        ++tally.unique;
        std::string typed = withoutMarks(name);
        if (finds(typed, id))
            ++tally.found;
        else if (tally.missed.size() < 20)
            tally.missed.push_back("\"" + typed + "\" for \"" + name + "\"");
        std::string marked = withATypo(name, random);
        if (!marked.empty()) {
            ++tally.markedWords;
            if (finds(marked, id))
                ++tally.markedFound;
            else if (tally.missed.size() < 50)
                tally.missed.push_back("\"" + marked + "\" for \"" + name + "\"");
        }
        std::string typo = withATypo(typed, random);
        if (typo.empty()) continue;
        ++tally.typoWords;
        if (finds(typo, id))
            ++tally.typoFound;
        else if (tally.missed.size() < 40)
            tally.missed.push_back("\"" + typo + "\" for \"" + name + "\"");
    }
    releaseModel(model);
    freeRouteTables();
}

TEST(TypedNames, PublishedFeedsFoundWithoutDiacriticsAndWithATypo) {
    const std::string folder = SHARED_FEEDS_DIR;
    std::vector<std::string> feeds;
    for (const std::string& name : folderEntries(folder))
        if (name.size() > 4 && name.ends_with(".zip")) feeds.push_back(folder + "/" + name);
    if (feeds.empty()) GTEST_SKIP() << "no published feeds in " << folder;
    std::mt19937 random(31);
    Tally pooled;
    for (const std::string& feed : feeds) {
        SCOPED_TRACE(feed);
        ScratchDir dir;
        ProgramResult r = runProgram(GTFS_BINARY, {feed, dir / "out.txt", dir / "ret.txt"}, "");
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        Tally tally;
        typeEveryName(dir / "out.txt", dir / "ret.txt", random, tally);
        std::printf(
            "%s: %d of %d unique names found without diacritics, %d of %d with a typo as "
            "well, %d of %d with a typo and the diacritics\n",
            feed.c_str(), tally.found, tally.unique, tally.typoFound, tally.typoWords,
            tally.markedFound, tally.markedWords);
        for (const std::string& missed : tally.missed)
            std::printf("  missed %s\n", missed.c_str());
        pooled.unique += tally.unique;
        pooled.found += tally.found;
        pooled.typoWords += tally.typoWords;
        pooled.typoFound += tally.typoFound;
        pooled.markedWords += tally.markedWords;
        pooled.markedFound += tally.markedFound;
    }
    ASSERT_GT(pooled.unique, 0);
    ASSERT_GT(pooled.typoWords, 0);
    ASSERT_GT(pooled.markedWords, 0);
    std::printf(
        "pooled: %d of %d (%.1f %%) without diacritics, %d of %d (%.1f %%) with a typo as "
        "well, %d of %d (%.1f %%) with a typo and the diacritics\n",
        pooled.found, pooled.unique, 100.0 * pooled.found / pooled.unique, pooled.typoFound,
        pooled.typoWords, 100.0 * pooled.typoFound / pooled.typoWords, pooled.markedFound,
        pooled.markedWords, 100.0 * pooled.markedFound / pooled.markedWords);
    EXPECT_GE(100 * pooled.found, 99 * pooled.unique);
    EXPECT_GE(100 * pooled.typoFound, 90 * pooled.typoWords);
    EXPECT_GE(100 * pooled.markedFound, 90 * pooled.markedWords);
}

}  // namespace
