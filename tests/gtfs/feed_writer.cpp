// feed_writer: std::filesystem for folders, libzip for archives.
#include "feed_writer.hpp"

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "gtfs-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so it needs a writable buffer. When it fails, path stays
    // empty and the destructor removes nothing.
    if (mkdtemp(pattern.data())) path = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error_code, a failed removal does not throw filesystem_error out of the destructor.
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

std::vector<std::string> folderEntries(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ignored;
    // A folder that cannot be opened gives the end iterator, so the result is empty.
    for (const auto& entry : fs::directory_iterator(path, ignored))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare whole lists and fixes the member
    // order in zipFolders.
    std::sort(names.begin(), names.end());
    return names;
}

bool zipFolder(const std::string& folder, const std::string& zipPath, const std::string& prefix) {
    return zipFolders({{folder, prefix}}, zipPath);
}

bool zipFolders(const std::vector<std::pair<std::string, std::string>>& foldersAndPrefixes,
                const std::string& zipPath) {
    int code = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) return false;
    bool added = true;
    for (const auto& [folder, prefix] : foldersAndPrefixes) {
        for (const std::string& name : folderEntries(folder)) {
            std::string path = folder + "/" + name;
            if (!fs::is_regular_file(path)) continue;
            // libzip reads the file only during zip_close, so it must still exist then.
            zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
            // No slash is added: "gtfs/" and "stops.txt" give "gtfs/stops.txt". A successful add
            // hands source to the archive; after a failed one it must be freed here.
            if (!source || zip_file_add(archive, (prefix + name).c_str(), source, 0) < 0) {
                zip_source_free(source);
                added = false;
            }
        }
    }
    if (!added) {
        // Frees the archive and drops the pending entries without writing zipPath.
        zip_discard(archive);
        return false;
    }
    return zip_close(archive) == 0;
}
