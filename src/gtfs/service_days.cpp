// service_days: the calendar read for the days a selection needs, the frequencies counted out.
#include "gtfs/service_days.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <vector>

#include "text/message_text.hpp"

namespace {

constexpr int kDay = 24 * 3600;

// ---- Days ----------------------------------------------------------------------------------
// Days since 1970-01-01 of a day of the Gregorian calendar, and back (the eras of 400 years
// that repeat the calendar exactly).
int daysFromCivil(int year, int month, int day) {
    // The year is made to start in March, so that a leap day is its last day and shifts no later
    // month. 1970-01-01 becomes month 10 of year 1969: era 4, yearOfEra 369, dayOfYear 306,
    // dayOfEra 135080, and 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct Civil {
    int year, month, day;
};

Civil civilFromDays(int days) {
    days += 719468;
    const int era = (days >= 0 ? days : days - 146096) / 146097;
    const int dayOfEra = days - era * 146097;
    // The three corrections take out the leap days before dividing by 365. Day 0 has dayOfEra
    // 135080, so (135080 - 92 + 3 - 0) / 365 gives 369; the day of the year is then 306, shifted
    // is 10, and the result is 1970-01-01 again.
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int shifted = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const int month = shifted + (shifted < 10 ? 3 : -9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table unchecked, so it must be 1 to 12; validDay tests it before it
    // calls here.
    return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

bool digits(std::string_view text, int& value) {
    // Only digits pass, so a sign or a blank is refused before from_chars sees it. A number too
    // large for an int fails through ec.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && p == text.data() + text.size();
}

bool validDay(int year, int month, int day, int& date) {
    // The order of the tests matters: daysInMonth may be called only once the month is known to be
    // in range. date is left alone when the day does not exist, such as 20270229.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    date = daysFromCivil(year, month, day);
    return true;
}

// YYYYMMDD, as the calendar files write a day.
bool parseFeedDate(std::string_view text, int& date) {
    int year = 0, month = 0, day = 0;
    return text.size() == 8 && digits(text.substr(0, 4), year) &&
           digits(text.substr(4, 2), month) && digits(text.substr(6, 2), day) &&
           validDay(year, month, day, date);
}

std::string isoDay(int date) {
    Civil c = civilFromDays(date);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", c.year, c.month, c.day);
    return text;
}

std::string clockText(int seconds) {
    char text[32];
    // Whole minutes only, and hours are not wrapped at 24: 27000 gives "07:30" and 93600 gives
    // "26:00".
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 3600, seconds / 60 % 60);
    return text;
}

// H:MM or HH:MM, up to kLatestHour:00.
bool parseClock(std::string_view text, int& seconds) {
    std::size_t colon = text.find(':');
    int hours = 0, minutes = 0;
    // The length test asks for exactly two characters after the colon, so "7:05" passes (colon at
    // 1, length 4) and "7:5" or "07:05:00" does not.
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() != colon + 3 ||
        !digits(text.substr(0, colon), hours) || !digits(text.substr(colon + 1), minutes) ||
        minutes > 59)
        return false;
    seconds = hours * 3600 + minutes * 60;
    return seconds <= kLatestHour * 3600;
}

// ---- The calendar --------------------------------------------------------------------------
struct CalendarRule {
    bool given = false;
    int start = 0, end = 0;  // days, both included
    int weekdays = 0;        // bit 0 Monday ... bit 6 Sunday
};

// service is a valid index into the rules, as loadCalendar stores no exception for a service that
// serviceOf does not find; runningOn relies on this and does not check it.
struct CalendarException {
    int service, date;
    bool added;
};

struct Calendar {
    std::vector<CalendarRule> rules;  // by service index
    std::vector<CalendarException> exceptions;
    bool anyDay = false;  // first and last are set
    int first = 0, last = 0;
    // Widens the span to take in from and to. The first call sets both ends, since the zeros they
    // start with are a real day, 1970-01-01.
    void covers(int from, int to) {
        first = anyDay ? std::min(first, from) : from;
        last = anyDay ? std::max(last, to) : to;
        anyDay = true;
    }
};

// Monday 0 ... Sunday 6; 1970-01-01 was a Thursday.
int weekday(int date) {
    // The remainder of a negative date can be negative, hence the second step: date -4 gives -1,
    // then 6, a Sunday. For 2027-01-06, day 20824, 20827 % 7 is 2, a Wednesday.
    return ((date + 3) % 7 + 7) % 7;
}

// The service index of a calendar row's service_id; -1 for one that no trip names.
int serviceOf(const Feed& feed, std::string_view id) {
    auto found = feed.serviceIndex.find(id);
    return found == feed.serviceIndex.end() ? -1 : found->second;
}

std::string at(const char* file, const TableRow& row) {
    return std::string(file) + " line " + std::to_string(row.line) + ": ";
}

bool loadCalendar(const FeedFiles& files, const Feed& feed, Calendar& calendar,
                  std::string& error) {
    // One rule for each service, made before any row is read, so that both row handlers and
    // runningOn can use the service index directly.
    calendar.rules.assign(feed.serviceIds.size(), {});
    static const char* const kWeekdays[] = {"monday", "tuesday",  "wednesday", "thursday",
                                            "friday", "saturday", "sunday"};
    // The order of this list fixes the indexes used in takeRule: 0 is the service_id, 1 to 7 are
    // Monday to Sunday, 8 and 9 are the first and last day. A column put in between would shift
    // them all.
    std::vector<ColumnSpec> columns = {{"service_id", true}};
    for (const char* day : kWeekdays)
        columns.push_back({day, true});
    columns.push_back({"start_date", true});
    columns.push_back({"end_date", true});
    IdIndex seen;
    auto takeRule = [&](const TableRow& row, std::string& e) {
        if (!seen.emplace(std::string(row[0]), 0).second) {
            e = at("calendar.txt", row) + "service_id " + quotedName(row[0]) + " is defined twice";
            return false;
        }
        CalendarRule rule;
        rule.given = true;
        for (std::size_t d = 0; d < 7; ++d) {
            std::string_view flag = row[1 + d];
            if (flag != "0" && flag != "1") {
                e = at("calendar.txt", row) + kWeekdays[d] + " " + quotedName(flag) +
                    " is neither 0 nor 1";
                return false;
            }
            // Monday sets bit 0, the numbering that weekday returns; a service from Monday to
            // Friday ends up with 31.
            if (flag == "1") rule.weekdays |= 1 << d;
        }
        for (auto [column, day] : {std::pair{8u, &rule.start}, {9u, &rule.end}}) {
            if (!parseFeedDate(row[column], *day)) {
                e = at("calendar.txt", row) + columns[column].name + " " + quotedName(row[column]) +
                    " is not a day written YYYYMMDD";
                return false;
            }
        }
        // The span is widened before the service is looked up, so a row whose service no trip
        // names still counts in the dates that the messages give, though its rule is not kept.
        calendar.covers(rule.start, rule.end);
        int service = serviceOf(feed, row[0]);
        if (service >= 0) calendar.rules[static_cast<std::size_t>(service)] = rule;
        return true;
    };
    auto takeException = [&](const TableRow& row, std::string& e) {
        int date = 0;
        if (!parseFeedDate(row[1], date)) {
            e = at("calendar_dates.txt", row) + "date " + quotedName(row[1]) +
                " is not a day written YYYYMMDD";
            return false;
        }
        if (row[2] != "1" && row[2] != "2") {
            e = at("calendar_dates.txt", row) + "exception_type " + quotedName(row[2]) +
                " is neither 1 nor 2";
            return false;
        }
        bool added = row[2] == "1";
        // Only an added day widens the span; a removed one gives no service.
        if (added) calendar.covers(date, date);
        int service = serviceOf(feed, row[0]);
        if (service >= 0) calendar.exceptions.push_back({service, date, added});
        return true;
    };
    bool rules = hasFile(files, "calendar.txt"), exceptions = hasFile(files, "calendar_dates.txt");
    if (!rules && !exceptions) {
        error = "--date: " + files.path + " has neither calendar.txt nor calendar_dates.txt";
        return false;
    }
    const std::vector<ColumnSpec> exceptionColumns = {
        {"service_id", true}, {"date", true}, {"exception_type", true}};
    // A missing file is passed over, as one of the two is enough. The files may be read in either
    // order, because rules and exceptions are kept apart until runningOn joins them.
    return (!rules || readTable(files, "calendar.txt", columns, takeRule, error)) &&
           (!exceptions ||
            readTable(files, "calendar_dates.txt", exceptionColumns, takeException, error));
}

// Which services run on the day, by service index.
std::vector<char> runningOn(const Calendar& calendar, int date) {
    std::vector<char> runs(calendar.rules.size(), 0);
    for (std::size_t s = 0; s < runs.size(); ++s) {
        const CalendarRule& rule = calendar.rules[s];
        bool held = rule.given && rule.start <= date && date <= rule.end &&
                    (rule.weekdays >> weekday(date) & 1);
        runs[s] = held ? 1 : 0;
    }
    // The exceptions come after the rules because they override them: a service that runs on
    // weekdays is off on a Wednesday with exception type 2. If a service has several exceptions
    // for one date, the last one read decides.
    for (const CalendarException& exception : calendar.exceptions)
        if (exception.date == date)
            runs[static_cast<std::size_t>(exception.service)] = exception.added ? 1 : 0;
    return runs;
}

// ---- Frequencies ---------------------------------------------------------------------------
struct Frequency {
    int trip;
    int start, end, headway;  // seconds
};

bool loadFrequencies(const FeedFiles& files, const Feed& feed, std::vector<Frequency>& rows,
                     std::string& error) {
    // The file is optional: without it rows stays empty and each trip counts by its own first
    // time.
    if (!hasFile(files, "frequencies.txt")) return true;
    const std::vector<ColumnSpec> columns = {
        {"trip_id", true}, {"start_time", true}, {"end_time", true}, {"headway_secs", true}};
    auto take = [&](const TableRow& row, std::string& e) {
        auto trip = feed.tripIndex.find(row[0]);
        if (trip == feed.tripIndex.end()) {
            e = at("frequencies.txt", row) + "trip_id " + quotedName(row[0]) +
                " is not defined in trips.txt";
            return false;
        }
        Frequency f{trip->second, parseGtfsTime(row[1]), parseGtfsTime(row[2]), 0};
        for (auto [column, time] : {std::pair{1u, f.start}, {2u, f.end}}) {
            if (time < 0) {
                e = at("frequencies.txt", row) + columns[column].name + " " +
                    quotedName(row[column]) + " is not a time written HH:MM:SS";
                return false;
            }
        }
        // A headway of at least 1 is what departuresWithin needs, as it divides by it.
        if (!digits(row[3], f.headway) || f.headway < 1) {
            e = at("frequencies.txt", row) + "headway_secs " + quotedName(row[3]) +
                " is not a whole number of 1 or more";
            return false;
        }
        // An end equal to the start is accepted and counts no departure.
        if (f.end < f.start) {
            e = at("frequencies.txt", row) + "end_time " + quotedName(row[2]) +
                " comes before start_time " + quotedName(row[1]);
            return false;
        }
        rows.push_back(f);
        return true;
    };
    if (!readTable(files, "frequencies.txt", columns, take, error)) return false;
    // Sorting by trip index puts the rows of a trip side by side, which lets selectDepartures walk
    // them along with the trips in a single pass.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Frequency& a, const Frequency& b) { return a.trip < b.trip; });
    return true;
}

// The departures start, start + headway, ... before end that lie in [from, to).
long departuresWithin(const Frequency& f, long from, long to) {
    // Rounds up, so that the departure at start counts as soon as t is past it. With start 06:00,
    // end 07:00 and headway 600, the count before 07:00 is (3600 + 599) / 600 = 6 and before 06:30
    // is (1800 + 599) / 600 = 3, so the span 06:30 to 07:00 holds 3 departures.
    auto stepsBefore = [&](long t) {  // how many departures leave before t
        if (t <= f.start) return 0L;
        return (std::min(t, static_cast<long>(f.end)) - f.start + f.headway - 1) / f.headway;
    };
    return std::max(0L, stepsBefore(to) - stepsBefore(from));
}

std::string tripIdOf(const Feed& feed, int trip) {
    // Searches the whole index, as it maps ids to numbers and not back. It is called only for an
    // error message, so the cost is paid once.
    for (const auto& [id, index] : feed.tripIndex)
        if (index == trip) return id;
    return {};
}

std::string noDayMessage(const ServiceSelection& selection, const Calendar& calendar) {
    std::string head = "--date " + isoDay(selection.date) + ": ";
    // Has to come first: without anyDay, first and last hold no dates.
    if (!calendar.anyDay) return head + "the feed's calendar names no day on which a trip runs";
    std::string covers = isoDay(calendar.first) + " to " + isoDay(calendar.last);
    if (selection.date > calendar.last)
        return head + "the feed's service ended on " + isoDay(calendar.last) + " (it covers " +
               covers + ")";
    if (selection.date < calendar.first)
        return head + "the feed's service starts on " + isoDay(calendar.first) + " (it covers " +
               covers + ")";
    return head + "no trip of the selected routes runs on " + dayText(selection.date) +
           " (the feed covers " + covers + ")";
}

}  // namespace

bool parseServiceDate(std::string_view text, int& date) {
    int year = 0, month = 0, day = 0;
    // The length is tested first, so that the fixed positions and the substrings lie within the
    // text.
    return text.size() == 10 && text[4] == '-' && text[7] == '-' &&
           digits(text.substr(0, 4), year) && digits(text.substr(5, 2), month) &&
           digits(text.substr(8, 2), day) && validDay(year, month, day, date);
}

bool parseServiceHours(std::string_view text, int& from, int& to) {
    std::size_t dash = text.find('-');
    // A second hyphen ends up in the later clock, which parseClock refuses. The start must come
    // before the end, so a span over midnight is written 22:00-26:00 and not 22:00-02:00.
    return dash != std::string_view::npos && parseClock(text.substr(0, dash), from) &&
           parseClock(text.substr(dash + 1), to) && from < to;
}

std::string dayText(int date) {
    static const char* const kNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                         "Friday", "Saturday", "Sunday"};
    return std::string(kNames[weekday(date)]) + " " + isoDay(date);
}

std::string selectionText(const ServiceSelection& selection) {
    std::string text;
    if (selection.dateGiven) text = "on " + dayText(selection.date);
    if (!selection.hoursGiven) return text;
    if (!text.empty()) text += ' ';
    text += "between ";
    text += clockText(selection.from);
    text += " and ";
    text += clockText(selection.to);
    return text;
}

bool selectDepartures(const FeedFiles& files, const ServiceSelection& selection, Feed& feed,
                      std::string& error) {
    std::vector<Frequency> frequencies;
    if (!loadFrequencies(files, feed, frequencies, error)) return false;
    Calendar calendar;
    if (selection.dateGiven) {
        if (!feed.serviceColumn && !feed.trips.empty()) {
            error = "--date: trips.txt has no column service_id";
            return false;
        }
        if (!loadCalendar(files, feed, calendar, error)) return false;
    }
    // The service days whose trips may leave within the hours: the day itself, and, as the
    // trips of a service day may leave past midnight, the days before it (shift 1, 2, ...).
    int latest = 0;
    // Starting from 0 leaves out the negative values that stand for a missing or unreadable time.
    for (const Trip& trip : feed.trips)
        latest = std::max(latest, trip.firstTime);
    for (const Frequency& f : frequencies)
        latest = std::max(latest, f.end);
    struct Shift {
        int days;
        std::vector<char> runs;  // by service; empty without a day: every trip runs
    };
    std::vector<Shift> shifts;
    int lastShift = selection.hoursGiven && selection.dateGiven ? latest / kDay + 1 : 0;
    // Hours past 24:00 reach into the next service day, which is shift -1. An end of 26:00 gives
    // -93599 / 86400 = -1; an end of 24:00 gives -86399 / 86400 = 0, since the division drops the
    // fraction.
    int firstShift = selection.hoursGiven && selection.dateGiven ? -(selection.to - 1) / kDay : 0;
    for (int d = firstShift; d <= lastShift; ++d)
        shifts.push_back({d, selection.dateGiven ? runningOn(calendar, selection.date - d)
                                                 : std::vector<char>{}});

    long total = 0, onTheDay = 0;
    bool anyTrip = false, anyLeftOut = false;
    auto frequency = frequencies.begin();
    for (std::size_t t = 0; t < feed.trips.size(); ++t) {
        Trip& trip = feed.trips[t];
        // Skips the rows of earlier trips, including those the loop left early. After the next
        // loop, frequency to ownEnd are the rows of this trip, an empty range if it has none.
        while (frequency != frequencies.end() && frequency->trip < static_cast<int>(t))
            ++frequency;
        auto ownEnd = frequency;
        while (ownEnd != frequencies.end() && ownEnd->trip == static_cast<int>(t))
            ++ownEnd;
        if (!feed.routes[static_cast<std::size_t>(trip.route)].selected ||
            trip.firstSequence == INT_MAX) {
            trip.weight = 0;
            continue;
        }
        anyTrip = true;
        // A trip that frequencies.txt repeats leaves at the times its rows give; the times of
        // its stop_times.txt rows only show how long it takes from stop to stop.
        bool repeated = frequency != ownEnd;
        long weight = 0;
        for (const Shift& shift : shifts) {
            // The test for a negative service stands before the lookup, which would otherwise
            // index outside the vector.
            if (!shift.runs.empty() &&
                (trip.service < 0 || !shift.runs[static_cast<std::size_t>(trip.service)]))
                continue;
            // Counted before the hours are looked at, so that the messages below can tell a day
            // without trips from hours without departures.
            if (shift.days == 0) ++onTheDay;
            long from = std::numeric_limits<int>::min(), to = std::numeric_limits<int>::max();
            if (selection.hoursGiven) {
                // Moves the span onto the clock of the earlier or later service day. For
                // 00:30-02:00, shift 1 looks for 88200 to 93600 among the trips of the day before,
                // so one that leaves at 25:00 (90000) counts.
                from = selection.from + static_cast<long>(shift.days) * kDay;
                to = selection.to + static_cast<long>(shift.days) * kDay;
            }
            if (repeated) {
                for (auto f = frequency; f != ownEnd; ++f)
                    weight += departuresWithin(*f, from, to);
                continue;
            }
            if (!selection.hoursGiven) {
                ++weight;
                continue;
            }
            // Reached only for a trip that runs on one of the days and has no frequency rows, so a
            // missing time elsewhere does not stop the import.
            if (trip.firstTime < 0) {
                error = "stop_times.txt line " + std::to_string(trip.firstLine) + ": trip_id " +
                        quotedName(tripIdOf(feed, static_cast<int>(t))) +
                        (trip.firstTime == kNoTime
                             ? " has no departure_time or arrival_time at its first stop"
                             : " has a time at its first stop that is not written HH:MM:SS") +
                        ", which --hours needs";
                return false;
            }
            if (from <= trip.firstTime && trip.firstTime < to) ++weight;
        }
        // No ranking needs more than a few million departures a trip.
        trip.weight = static_cast<int>(std::min(weight, 1L << 24));
        total += trip.weight;
        anyLeftOut = anyLeftOut || trip.weight == 0;
    }
    // A day without trips may still have the night of the day before in its hours.
    if (anyTrip && selection.dateGiven && onTheDay == 0 && total == 0) {
        error = noDayMessage(selection, calendar);
        return false;
    }
    if (anyTrip && selection.hoursGiven && total == 0) {
        error = "--hours " + clockText(selection.from) + "-" + clockText(selection.to) +
                ": no trip of the selected routes leaves " + selectionText(selection);
        return false;
    }
    // The weights are final by now, so the stop times can be judged by them. feed.trips itself
    // keeps its entries, because the stop times refer to trips by index.
    if (anyLeftOut)
        std::erase_if(feed.stopTimes, [&](const StopTime& time) {
            return feed.trips[static_cast<std::size_t>(time.trip)].weight == 0;
        });
    return true;
}
