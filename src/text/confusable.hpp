// confusable: the names that read as one to the eye though their characters differ, by
// Unicode's confusable skeletons (ICU's spoof checker).
//
// Contract: a Skeletons opens ICU's spoof checker once and must be closed with
// closeSkeletons; skeletonOf gives the skeleton of a UTF-8 text, two texts that a reader
// cannot tell apart (a Cyrillic "а" for a Latin "a") having the same one, and false for a
// text that is no well-formed UTF-8 or when the checker could not be opened. No exception;
// the checker is ICU's own, kept by Debian's libicu.
#pragma once

#include <string>
#include <string_view>

struct USpoofChecker;

struct Skeletons {
    USpoofChecker* checker = nullptr;
};

Skeletons openSkeletons();
void closeSkeletons(Skeletons& s);
bool skeletonOf(const Skeletons& s, std::string_view text, std::string& skeleton);
