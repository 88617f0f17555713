// service_days: which trips a day and a span of hours select, and how many departures each one
// counts: calendar.txt, calendar_dates.txt and frequencies.txt.
//
// Contract: parseServiceDate and parseServiceHours read the option values (false when the text
// is not a day that exists, or not a span of hours that starts before it ends). selectDepartures,
// called once the stop times are loaded, sets every trip's weight: the number of times it leaves
// within the selection, each departure of a frequencies.txt row counted (from start_time every
// headway_secs, before end_time), 0 for a trip not selected, and drops the stop times of the
// trips not selected. Without a day every trip runs; without hours every departure counts.
// With a day, a trip runs on it when calendar.txt's weekdays and date range hold it and
// calendar_dates.txt removes it not, or when calendar_dates.txt adds it; the hours are then
// those of that day's clock, so a trip of the day before that leaves past 24:00 counts in a
// span after midnight. Without a day the hours are service-day times as written (24:30 comes
// after 23:59). A day or hours on which no trip of the selected routes leaves is a failure that
// names the dates the feed covers; so are the files' malformed rows, with file and line. The
// calendar files are read only for a day; frequencies.txt whenever it is there.
#pragma once

#include <string>
#include <string_view>

#include "gtfs/feed_files.hpp"
#include "gtfs/feed_tables.hpp"

struct ServiceSelection {
    bool dateGiven = false;
    int date = 0;  // days since 1970-01-01
    bool hoursGiven = false;
    int from = 0, to = 0;  // seconds into the day: a departure at t counts when from <= t < to
};

// The latest time --hours takes: service days run past midnight, into the next day.
constexpr int kLatestHour = 48;

// YYYY-MM-DD, a day of the Gregorian calendar, into days since 1970-01-01.
bool parseServiceDate(std::string_view text, int& date);

// HH:MM-HH:MM (H:MM too), each from 00:00 to 48:00, the start before the end.
bool parseServiceHours(std::string_view text, int& from, int& to);

// The day as people read it: "Wednesday 2027-01-06".
std::string dayText(int date);

// What the selection takes, for the summary and the reasons: "on Wednesday 2027-01-06",
// "between 07:00 and 09:00", or both; "" without a day and hours.
std::string selectionText(const ServiceSelection& selection);

// Sets each trip's weight and drops the stop times of the trips not selected, after
// loadStopTimes. False with a message in error when the selection takes no trip, or a file
// it reads is malformed.
bool selectDepartures(const FeedFiles& files, const ServiceSelection& selection, Feed& feed,
                      std::string& error);
