// name_key: the names that a person takes for one, how a typed name matches a station's, and
// how far apart two names are.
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
// no blank. A typed name's key also takes every dash and minus sign for a hyphen and leaves out
// the default-ignorable characters (a soft hyphen, a zero-width space); its bare key leaves out
// the diacritics as well (decomposed, the marks dropped). Stored names keep all three, so that
// busroute-check's names alike stay what they were.
//
// Matching works on keys. A word is a run of letters, marks and digits; in the scripts written
// without spaces (Han, kana) every character starts a word of its own. A piece of typed text
// matches at the start of a word, never inside one. An edit is a character dropped, added or
// changed, or two neighbours swapped (optimal string alignment); a word of 4 letters or more
// may hold one, of 8 or more two, and still be the word meant.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class BadBytes {
    Replaced,  // each as U+FFFD
    Latin1,    // read as Latin-1
};

struct NameFolding {
    BadBytes badBytes;
    bool controlBlanks;  // line feed, vertical tab, form feed and carriage return are blanks
    bool forms;          // compatibility forms fold
    bool dashes;         // every dash and minus sign is a hyphen
    bool ignorables;     // default-ignorable characters are left out
    bool marks;          // diacritics are left out
};

// What a person types: busroute's search by name.
constexpr NameFolding kTypedName{BadBytes::Replaced, true, true, true, true, false};
// The same without diacritics: what a person types who leaves the marks out.
constexpr NameFolding kBareName{BadBytes::Replaced, true, true, true, true, true};
// What route files hold: busroute-check's names alike.
constexpr NameFolding kStoredName{BadBytes::Latin1, false, true, false, false, false};

// Appends the key of name to key.
void appendNameKey(std::string& key, std::string_view name, NameFolding how);
std::string nameKey(std::string_view name, NameFolding how);

// The key of a typed name, and its bare key.
std::string foldName(std::string_view typed);
std::string bareName(std::string_view typed);

// The number of edits (above) that turn one text into the other, counted in code points (each
// byte that is no UTF-8 one code point). The bounded form stops as soon as the distance is
// known to exceed bound and then gives bound + 1; it costs about min(length) * (2 bound + 1)
// steps, and nothing when the lengths alone differ by more than bound.
int editDistance(std::string_view a, std::string_view b);
int editDistance(std::string_view a, std::string_view b, int bound);
// How many edits a word of so many letters may hold and still be the word meant.
int editsAllowed(int letters);

// Whether each piece of typed (a key, cut at its spaces) matches the start of a word of key, in
// order, each after the one before: "hlav nad" matches "hlavni nadrazi".
bool matchesWordStarts(std::string_view key, std::string_view typed);
// Whether key holds word (a key without spaces) as a whole word: "3831" in "3831 market st".
bool holdsWord(std::string_view key, std::string_view word);

// How typed (a key) matches key with edits, the words of both being here what stands between
// their spaces: Whole when their words pair off one by one, each typed word within the edits
// that its word of key allows; Pieces when each typed word is, in order, the start of a word
// of key or that whole word within its edits; None otherwise. Edits are the fewest that fit.
enum class TypoFit { Whole, Pieces, None };
struct TypoMatch {
    TypoFit fit;
    int edits;  // over all the words
};
TypoMatch matchWithTypos(std::string_view key, std::string_view typed);

// The code points of a key that tell how long it is for the rules above.
int keyLength(std::string_view key);
