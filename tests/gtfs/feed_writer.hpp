// feed_writer: feeds made on the fly for the import tests: a scratch folder, files written into
// it, and a zip made of a folder the way agencies publish feeds.
//
// Contract: a ScratchDir is a fresh folder under the system's temporary folder, removed with
// everything in it when the ScratchDir goes. writeFile writes text byte for byte. zipFolder
// stores every regular file of a folder in a new zip archive, under prefix + its name;
// zipFolders does so for several folders. Both return false when libzip fails.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ScratchDir {
    std::string path;
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

void writeFile(const std::string& path, const std::string& text);

// The whole file, or "" when it cannot be read.
std::string readFile(const std::string& path);

bool fileExists(const std::string& path);

// The names in a folder, sorted.
std::vector<std::string> folderEntries(const std::string& path);

bool zipFolder(const std::string& folder, const std::string& zipPath, const std::string& prefix);

// The same for several folders in one archive, each under its own prefix.
bool zipFolders(const std::vector<std::pair<std::string, std::string>>& foldersAndPrefixes,
                const std::string& zipPath);
