// baseline_session: the plain baseline behind busroute's menu dialogue, for the session
// benchmark.
//
//     baseline_session OUT_FILE RETURN_FILE < entries
//
// It loads the network with loadBaseline and answers the same entries with the same bytes as
// busroute: the menu, the station list and the two prompts of option 2, the route by ids and
// by names, the invalid-choice text and "Bye!". Entries are read as busroute reads them (white
// space skipped, an optional sign, digits; one more byte taken after an id). Output is gathered
// in one std::string and written out only before an entry is read and at the end, so a whole
// station list costs one write. Not copied, since no session benchmark uses them: option 1 (it
// prints nothing here) and busroute's messages for broken files (a file that cannot be read
// prints "Cant read the file" and ends with status 0).
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "baseline.hpp"

namespace {

std::string out;

void flushOut() {
    std::size_t done = 0;
    while (done < out.size()) {
        ssize_t wrote = ::write(1, out.data() + done, out.size() - done);
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    out.clear();
}

void putInt(int value) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    out.append(digits, end);
}

// ---- Entries -------------------------------------------------------------------------------
// stdin is read through stdio's own buffer: unlike output, it needs no flushing.
enum class Entry { Number, NotNumber, OutOfRange, End };

bool isSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

Entry readNumber(int& value) {
    flushOut();
    int c = std::getchar();
    while (isSpace(c))
        c = std::getchar();
    if (c == EOF) return Entry::End;
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::getchar();
    }
    if (!isDigit(c)) {
        if (c != EOF) std::ungetc(c, stdin);
        return Entry::NotNumber;
    }
    long long magnitude = 0;
    while (isDigit(c)) {
        if (magnitude <= 2147483648LL) magnitude = magnitude * 10 + (c - '0');
        c = std::getchar();
    }
    if (c != EOF) std::ungetc(c, stdin);
    if (magnitude > 2147483648LL || (!negative && magnitude == 2147483648LL))
        return Entry::OutOfRange;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return Entry::Number;
}

void discardLine() {
    int c = std::getchar();
    while (c != EOF && c != '\n')
        c = std::getchar();
}

Entry readId(int& value) {
    Entry e = readNumber(value);
    if (e == Entry::NotNumber) {
        discardLine();
    } else if (e != Entry::End) {
        std::getchar();
    }
    return e;
}

// ---- The dialogue --------------------------------------------------------------------------
void printMenu() {
    out += "\n----KARVEN BUS LINE----\n\n";
    out += "1) Print all the buses and lines containing different stations.\n";
    out += "2) Type your current location, and your destination to find the shortest path.\n";
    out += "3) Exit.\n";
    out += "Choose one: ";
}

// false when the entries ended at a prompt.
bool routeQuery(const BaselineNetwork& net) {
    auto stations = static_cast<int>(net.stationNames.size());
    for (int id = 0; id < stations; ++id) {
        putInt(id);
        out += " - ";
        out += net.stationNames[id];
        out += '\n';
    }
    auto isStation = [&](Entry e, int id) {
        return e == Entry::Number && id >= 0 && id < stations;
    };

    out += "Type in your current location(type id): ";
    int from = 0;
    Entry e = readId(from);
    if (e == Entry::End) return false;
    if (e == Entry::NotNumber) {
        out += "Input must be a number, not letter.\n";
        return true;
    }
    if (!isStation(e, from)) {
        out += "Your location is not found!\n";
        return true;
    }
    out += "Type in your destination(type id): ";
    int to = 0;
    e = readId(to);
    if (e == Entry::End) return false;
    if (e == Entry::NotNumber) {
        out += "Input must be a number, not letter.\n";
        return true;
    }
    if (!isStation(e, to)) {
        out += "Your destination is not found\n";
        return true;
    }
    if (from == to) {
        out += "\nYour current location and destination are identical\n";
        return true;
    }

    std::vector<int> route = baselineRoute(net, from, to);
    if (route.empty()) {
        out += "\nGiven source and destination are not connected\n";
        return true;
    }
    for (int id : route) {
        putInt(id);
        out += ' ';
    }
    out += '\n';
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        out += net.stationNames[route[i]];
        out += " (";
        out += baselineHopBuses(net, route[i], route[i + 1]);
        out += ") --> ";
    }
    out += net.stationNames[route.back()];
    out += '\n';
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    BaselineNetwork net;
    if (argc > 2) net = loadBaseline(argv[1], argv[2]);
    if (!net.ok) {
        out += "Cant read the file\n";
        flushOut();
        return 0;
    }
    for (;;) {
        printMenu();
        int option = 0;
        Entry choice = readNumber(option);
        if (choice == Entry::End) break;
        if (choice == Entry::NotNumber) discardLine();
        if (choice != Entry::Number) option = 0;
        if (option == 2) {
            if (!routeQuery(net)) break;
        } else if (option == 3) {
            break;
        } else if (option != 1) {
            out += "Pls choose between 1 & 3 only";
        }
    }
    out += "Bye!\n";
    flushOut();
    return 0;
}
