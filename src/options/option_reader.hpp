// option_reader: a tool's command line read whole against the table of its options.
//
// Contract: readOptions reads argv[1] to argv[argc - 1] in order and gives the options in the
// order given, each with its values, and the other arguments (the operands) in order. An
// argument that begins with "-" and is more than "-" is an option, until "--", which ends the
// options: every argument after it is an operand. An option's values are the arguments after
// it, taken whatever they look like, or its first value follows "=" ("--dot FILE",
// "--dot=FILE"). An option stands once unless its rule says it repeats (the values of the
// times it is given add up). The first wrong argument ends the reading: an unknown option
// (named through quotedName, in the one form every tool shares), an option without its values,
// a value given to an option that takes none, an option given again. error then says what is
// wrong, in one line without its line end, and the options before it are given, so that the
// tool can check their values in line order first. Nothing is printed or opened; the values
// point into argv, which must outlive the result. Help and version are options like the others:
// the tool answers them once the whole line is read and found right.
//
// joinedText joins texts at compile time, so that a tool's usage lines stand once: at the head
// of its help text and after the reason of every wrong command line.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct OptionRule {
    int id;                       // the tool's own name for the option, given back with it
    const char* name;             // "--dot"
    const char* alias = nullptr;  // another name, such as "-h"; null for none
    int values = 0;               // how many values follow it: 0, 1 or 2
    bool repeats = false;         // it may be given again
    // The reason when its values are missing; null: "NAME needs a value".
    const char* missing = nullptr;
};

struct GivenOption {
    int id;
    const char* value = nullptr;   // the first value; null when it takes none
    const char* second = nullptr;  // the second value; null when it takes fewer
};

struct ReadOptions {
    std::vector<GivenOption> options;   // in the order given, up to the first wrong argument
    std::vector<const char*> operands;  // the arguments that are no options, in order
    std::string error;                  // the first wrong argument's reason; empty when none
};

ReadOptions readOptions(std::span<const OptionRule> rules, int argc, const char* const* argv);

// Whether the option is among those given.
bool hasOption(const ReadOptions& read, int id);

// Whether readOptions would take the argument for an option: it begins with "-" and is more.
bool looksLikeOption(std::string_view argument);

// The one form of every tool's reason for an unknown option: "unknown option "--colour"", the
// name as typed (up to an "=") quoted as quotedName quotes it.
std::string unknownOption(std::string_view argument);

// The rule by which readOptions would take this argument as an option, or null when it names
// none (an unknown option, an operand). "--dot=FILE" names --dot.
const OptionRule* optionNamed(std::span<const OptionRule> rules, const char* argument);

// A text of N - 1 characters and its closing null, built at compile time.
template <std::size_t N>
struct FixedText {
    std::array<char, N> chars;
    [[nodiscard]] constexpr const char* c_str() const { return chars.data(); }
};

template <std::size_t A, std::size_t B>
constexpr FixedText<A + B - 1> joinedText(const char (&first)[A], const char (&then)[B]) {
    FixedText<A + B - 1> text{};
    for (std::size_t i = 0; i + 1 < A; ++i)
        text.chars[i] = first[i];
    for (std::size_t i = 0; i < B; ++i)
        text.chars[A - 1 + i] = then[i];
    return text;
}

template <std::size_t A, std::size_t B>
constexpr FixedText<A + B - 1> joinedText(const FixedText<A>& first, const char (&then)[B]) {
    FixedText<A + B - 1> text{};
    for (std::size_t i = 0; i + 1 < A; ++i)
        text.chars[i] = first.chars[i];
    for (std::size_t i = 0; i < B; ++i)
        text.chars[A - 1 + i] = then[i];
    return text;
}
