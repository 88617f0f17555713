// confusable: the names that read as one to the eye though their characters differ, by
// Unicode's confusable skeletons (ICU's spoof checker).
//
// Contract: a Skeletons opens ICU's spoof checker once and must be closed with
// closeSkeletons; skeletonOf gives the skeleton of a UTF-8 text, two texts that a reader
// cannot tell apart (a Cyrillic "а" for a Latin "a") having the same one, and false for a
// text that is no well-formed UTF-8 or when the checker could not be opened. A skeleton maps
// each character on its own, so a text's is its words' (between plain spaces) joined by
// spaces: each word beyond ASCII is asked of ICU once and kept, an ASCII word is made from a
// table of ICU's skeletons of the ASCII characters, so that a million names cost a table
// look-up per letter. No exception; the checker is ICU's own, kept by Debian's libicu.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct USpoofChecker;

// Words are looked up by view, without a copy.
struct WordHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view word) const noexcept {
        return std::hash<std::string_view>{}(word);
    }
};

struct Skeletons {
    USpoofChecker* checker = nullptr;
    std::array<std::string, 128> ascii;  // each ASCII character's skeleton
    std::array<bool, 128> plain{};       // its skeleton is ASCII, so that such words' join
    std::unordered_map<std::string, std::string, WordHash, std::equal_to<>>
        words;  // skeletons of words beyond ASCII
};

Skeletons openSkeletons();
void closeSkeletons(Skeletons& s);
bool skeletonOf(Skeletons& s, std::string_view text, std::string& skeleton);
