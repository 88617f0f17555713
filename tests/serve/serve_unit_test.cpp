// busroute-serve's command line and request targets, in process: a row a case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serve/command_line.hpp"
#include "serve/request.hpp"

namespace {

// Checks two parsers against tables: a row holds an input and the result it must give, and a loop
// runs the row and shows the input on a mismatch. Command lines go through parse, which puts a
// program name in front so that the rows hold the arguments alone; request targets go straight to
// parseTarget. The checks are EXPECT ones, so a failing row does not hide those after it.
ServeCommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "busroute-serve");
    return parseServeCommandLine(static_cast<int>(args.size()), args.data());
}

struct LineRow {
    std::vector<const char*> args;
    ServeAction action;
    const char* error;  // the reason's start, for Wrong
};

TEST(ServeCommandLine, Table) {
    // Help does not end the parsing: "--help" before "--bogus" is still Wrong. After "--" the text
    // "--help" is a plain file name, so that row must give Serve.
    const LineRow rows[] = {
        {{"o", "r"}, ServeAction::Serve, ""},
        {{"--help"}, ServeAction::Help, ""},
        {{"-h", "o", "r"}, ServeAction::Help, ""},
        {{"--version"}, ServeAction::Version, ""},
        {{"--help", "--bogus"}, ServeAction::Wrong, "unknown option"},
        {{"o"}, ServeAction::Wrong, "OUTBOUND_FILE and RETURN_FILE are needed"},
        {{"o", "r", "x"}, ServeAction::Wrong, "too many arguments"},
        {{"--listen", "0.0.0.0:80", "o", "r"}, ServeAction::Serve, ""},
        {{"--listen=[::1]:0", "o", "r"}, ServeAction::Serve, ""},
        {{"--listen", "localhost:80", "o", "r"}, ServeAction::Wrong, "--listen needs"},
        {{"--listen", "127.0.0.1:65536", "o", "r"}, ServeAction::Wrong, "--listen needs"},
        {{"--listen", "127.0.0.1", "o", "r"}, ServeAction::Wrong, "--listen needs"},
        {{"--listen"}, ServeAction::Wrong, "--listen needs ADDR:PORT"},
        {{"--threads", "0", "o", "r"}, ServeAction::Wrong, "--threads needs a number"},
        {{"--threads", "4", "o", "r"}, ServeAction::Serve, ""},
        {{"--threads", "4", "--threads", "2", "o", "r"}, ServeAction::Wrong, ""},
        {{"--tiles", "ftp://x/{z}", "o", "r"}, ServeAction::Wrong, "--tiles needs"},
        {{"--tiles", "https://t.example/a b", "o", "r"}, ServeAction::Wrong, "--tiles needs"},
        {{"--allow-origin", "https://a.example\r\nX: y", "o", "r"},
         ServeAction::Wrong,
         "--allow-origin needs"},
        {{"--", "--help", "r"}, ServeAction::Serve, ""},
    };
    for (const LineRow& row : rows) {
        ServeCommandLine line = parse(row.args);
        std::string shown = row.args.empty() ? "" : row.args[0];
        EXPECT_EQ(line.action, row.action) << shown << ": " << line.error;
        // rfind from position 0 tests for a prefix. An empty prefix fits any text, so the row with
        // "--threads" twice checks the action only.
        EXPECT_EQ(line.error.rfind(row.error, 0), 0U) << shown << ": " << line.error;
    }
    ServeCommandLine line = parse({"--listen", "[::1]:0", "--threads", "3", "a", "b"});
    EXPECT_EQ(line.address, "::1");
    EXPECT_EQ(line.port, 0);
    EXPECT_EQ(line.threads, 3);
    EXPECT_STREQ(line.outbound, "a");
    EXPECT_STREQ(line.back, "b");
    EXPECT_EQ(parse({"o", "r"}).address, "127.0.0.1");  // loopback unless told otherwise
}

struct TargetRow {
    const char* target;
    // When false, path and query are not compared and may stay empty in the row.
    bool ok;
    const char* path;
    std::vector<std::pair<std::string, std::string>> query;
};

TEST(ServeTarget, Table) {
    using std::string_literals::operator""s;
    // Empty pieces between "&" signs are dropped, while "a=" and "b" both give an empty value. The
    // lone %c3 is a UTF-8 lead byte with nothing after it, so it must be refused although its hex
    // digits are good.
    const TargetRow rows[] = {
        {"/", true, "/", {}},
        {"/api/v1/route?from=A+B&to=%C3%A9", true, "/api/v1/route", {{"from", "A B"}, {"to", "é"}}},
        {"/x?&&a=&b", true, "/x", {{"a", ""}, {"b", ""}}},
        {"/x?a=%2", false, "", {}},
        {"/x?a=%g0", false, "", {}},
        {"/x?a=%00", false, "", {}},
        {"/x?a=%c3", false, "", {}},
        {"/x?%ff=1", false, "", {}},
        {"/x?a=1&a=2", false, "", {}},
        {"x", false, "", {}},
        {"", false, "", {}},
        {"/x?a=%41%62", true, "/x", {{"a", "Ab"}}},
    };
    for (const TargetRow& row : rows) {
        Target target = parseTarget(row.target);
        EXPECT_EQ(target.ok, row.ok) << row.target;
        if (!row.ok) {
            EXPECT_FALSE(target.error.empty()) << row.target;
            continue;
        }
        EXPECT_EQ(target.path, row.path) << row.target;
        EXPECT_EQ(target.query, row.query) << row.target;
    }
}

}  // namespace
