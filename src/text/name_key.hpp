// name_key: the names that a person takes for one, and how far apart two names are.
//
// Contract: pure functions of their arguments. A name's key folds its case (Unicode case
// folding; the letters A to Z alone for ASCII), its compatibility forms where the folding says
// so (a ligature, a decomposed accent, a no-break space; utf8proc's compatibility
// normalisation, then composition), and its spacing: every run of blanks becomes one space,
// with none at either end. Blanks are the space, the tab and Unicode's space separators, and
// the other ASCII white space (line feed, vertical tab, form feed, carriage return) where the
// folding says so. Two names that a person takes for one have the same key. The two foldings
// differ only where the text comes from: a typed name's bytes that are no UTF-8 are each
// U+FFFD and any white space is a blank; a stored name's are read as Latin-1 (a file in
// another encoding), and a form feed or carriage return, which busroute keeps in a name, is
// no blank.
#pragma once

#include <string>
#include <string_view>

enum class BadBytes {
    Replaced,  // each as U+FFFD
    Latin1,    // read as Latin-1
};

struct NameFolding {
    BadBytes badBytes;
    bool controlBlanks;  // line feed, vertical tab, form feed and carriage return are blanks
    bool forms;          // compatibility forms fold
};

// What a person types: busroute's search by name.
constexpr NameFolding kTypedName{BadBytes::Replaced, true, true};
// What route files hold: busroute-check's names alike.
constexpr NameFolding kStoredName{BadBytes::Latin1, false, true};

// Appends the key of name to key.
void appendNameKey(std::string& key, std::string_view name, NameFolding how);
std::string nameKey(std::string_view name, NameFolding how);

// The key of a typed name.
std::string foldName(std::string_view typed);

// The number of code points to insert, delete or replace to turn one text into the other
// (each byte that is no UTF-8 one code point).
int editDistance(std::string_view a, std::string_view b);
