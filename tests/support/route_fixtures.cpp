// route_fixtures: fixture files in a temporary folder of their own, and a run on them.
#include "route_fixtures.hpp"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

FixtureFile file(const std::string& bytes) {
    return {FixtureFile::Kind::File, bytes};
}

FixtureDir::FixtureDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/busroute_fixture_XXXXXX";
    // mkdtemp fills in the six X's inside pattern itself, so path gets the real folder name. On
    // failure path stays empty, which the destructor and runOnRouteFiles both test.
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

FixtureDir::~FixtureDir() {
    if (path.empty()) return;
    // The error_code overload reports a failed removal here instead of throwing out of a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a to that contains from ends too: "aa" with
    // "a" replaced by "aa" gives "aaaa". An empty from would match forever.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

bool writeFixture(const std::string& path, const FixtureFile& fixture) {
    switch (fixture.kind) {
        case FixtureFile::Kind::Directory:
            return mkdir(path.c_str(), 0700) == 0;
        case FixtureFile::Kind::Missing:
        case FixtureFile::Kind::Omitted:
            return true;
        case FixtureFile::Kind::File:
            break;
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    bool written =
        std::fwrite(fixture.bytes.data(), 1, fixture.bytes.size(), out) == fixture.bytes.size();
    // fclose comes first so that the file is closed even after a short write; it also reports
    // bytes that fail to flush.
    return std::fclose(out) == 0 && written;
}

ProgramResult runOnRouteFiles(const FixtureFile& outbound, const FixtureFile& back,
                              const std::string& input) {
    // Must outlive the run: its destructor deletes the route files.
    FixtureDir dir;
    if (dir.path.empty()) {
        return {"", "runOnRouteFiles: cannot make a temporary folder", -1, 0, false};
    }
    const std::string outboundPath = replaced(kOutboundFixture, kFixtureDir, dir.path);
    const std::string backPath = replaced(kReturnFixture, kFixtureDir, dir.path);
    if (!writeFixture(outboundPath, outbound) || !writeFixture(backPath, back)) {
        return {"", "runOnRouteFiles: cannot write the fixtures in " + dir.path, -1, 0, false};
    }
    std::vector<std::string> args;
    // With outbound omitted, the return path becomes the first argument.
    if (outbound.kind != FixtureFile::Kind::Omitted) args.push_back(outboundPath);
    if (back.kind != FixtureFile::Kind::Omitted) args.push_back(backPath);
    ProgramResult r = runBusrouteBinary(args, input);
    // The folder name differs on every run; the placeholder keeps expected messages constant.
    r.err = replaced(std::move(r.err), dir.path, kFixtureDir);
    return r;
}
