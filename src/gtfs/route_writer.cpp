// route_writer: the route files' lines, and the set of files handed to the safe writer.
#include "gtfs/route_writer.hpp"

#include <cstdio>
#include <set>
#include <string_view>

#include "route_format/route_format.hpp"
#include "safe_files/safe_writer.hpp"
#include "text/message_text.hpp"

namespace {

// Runs once for each direction over the same buses in the same order. Each bus gives one name line
// and each pair one station line in both texts, so lines with the same number in the two files
// belong together. An empty list of stations still gives its line feed, which keeps that match.
std::string routeText(const std::vector<BusLines>& buses, bool outbound) {
    std::string text;
    for (const BusLines& bus : buses) {
        text += bus.name;
        text += '\n';
        for (const LinePair& pair : bus.pairs) {
            const auto& line = outbound ? pair.outbound : pair.back;
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (i > 0) text += kWrittenSeparator;
                text += line[i];
            }
            text += line.size() == 1 ? " -\n" : "\n";
        }
    }
    return text;
}

// Every station name of the buses once, in the order busroute numbers them.
std::vector<const std::string*> stationsInOrder(const std::vector<BusLines>& buses) {
    // The pointers, like the views in seen, point into the strings of buses, so the result holds
    // only while buses lives unchanged.
    std::vector<const std::string*> order;
    std::set<std::string_view> seen;
    for (const BusLines& bus : buses)
        for (const LinePair& pair : bus.pairs)
            for (const auto* line : {&pair.outbound, &pair.back})
                for (const std::string& name : *line)
                    if (seen.insert(name).second) order.push_back(&name);
    return order;
}

}  // namespace

bool writeRouteFiles(const std::string& outboundPath, const std::string& returnPath,
                     const std::vector<BusLines>& buses, const std::vector<ExtraFile>& extra,
                     std::string& error) {
    if (extra.size() > kMaxExtraFiles) {
        error = "cannot write more than " + std::to_string(2 + kMaxExtraFiles) + " files at once";
        return false;
    }
    std::vector<std::string> paths = {outboundPath, returnPath};
    const std::string outboundText = routeText(buses, true), returnText = routeText(buses, false);
    // The views point into the two strings above and into extra, which must outlive the call of
    // writeTargets. paths and texts are filled in the same order, so one index names a file and
    // its content.
    std::vector<std::string_view> texts = {outboundText, returnText};
    for (const ExtraFile& file : extra) {
        paths.push_back(file.path);
        texts.emplace_back(file.text);
    }
    TargetSet set;
    TargetCheck check = checkTargets(paths, {}, set);
    if (check.refusal != Refusal::None) {
        error = check.refusal == Refusal::CannotWrite
                    ? refusalText(paths[check.target], check)
                    : quotedName(paths[check.target]) + " cannot be written as asked";
        return false;
    }
    WriteFailure failure;
    if (writeTargets(set, texts, "busroute-gtfs", failure)) return true;
    error = failureText(set, failure);
    return false;
}

std::string positionsText(const std::vector<BusLines>& buses,
                          const std::unordered_map<std::string, StationPlace>& places) {
    std::string text;
    for (const std::string* name : stationsInOrder(buses)) {
        auto place = places.find(*name);
        // A station without a place gets no line, so a line's position here need not be the
        // station's number.
        if (place == places.end()) continue;
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "\t%.6f\t%.6f\n", place->second.lat,
                      place->second.lon);
        text += *name;
        text += numbers;
    }
    return text;
}

NetworkSize networkSize(const std::vector<BusLines>& buses) {
    std::size_t pairs = 0;
    std::set<std::pair<std::string, std::string>> hops;
    for (const BusLines& bus : buses) {
        for (const LinePair& pair : bus.pairs) {
            ++pairs;
            std::vector<const std::string*> sequence;
            for (const auto& name : pair.outbound)
                sequence.push_back(&name);
            for (const auto& name : pair.back)
                sequence.push_back(&name);
            // Outbound A, B, C with back C, B, A is walked as A B C C B A: the equal names at the
            // turn are skipped, which leaves the four hops A-B, B-C, C-B and B-A, since direction
            // counts. The set holds a hop shared by several buses once.
            for (std::size_t i = 1; i < sequence.size(); ++i)
                if (*sequence[i - 1] != *sequence[i]) hops.emplace(*sequence[i - 1], *sequence[i]);
        }
    }
    return {pairs, stationsInOrder(buses).size(), hops.size()};
}
