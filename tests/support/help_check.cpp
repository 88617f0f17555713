// help_check: the options of a help text looked for in a document.
#include "help_check.hpp"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

// Collects the long options of the help text into a sorted set, so repeats count once, and returns
// those that a search of the whole document does not find.
std::vector<std::string> unnamedOptions(const std::string& help, const std::string& path) {
    std::ifstream file(path);
    if (!file.is_open()) return {"cannot read " + path};
    std::stringstream contents;
    contents << file.rdbuf();
    std::string text = std::regex_replace(contents.str(), std::regex(R"(\\-)"), "-");
    std::set<std::string> options;
    // The match must end in a letter: "--threads=N" gives "--threads", and a bare "--" gives
    // nothing.
    std::regex option("--[a-z-]*[a-z]");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it)
        options.insert(it->str());
    std::vector<std::string> missing;
    for (const std::string& name : options)
        if (text.find(name) == std::string::npos) missing.push_back(name);
    return missing;
}
