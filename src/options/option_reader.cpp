// option_reader: the arguments, one after the other, against a tool's table of options.
#include "options/option_reader.hpp"

#include <array>
#include <cassert>
#include <string_view>

#include "text/message_text.hpp"

namespace {

// The option's name as typed: the argument up to an "=".
std::string_view typedName(std::string_view argument) {
    // Without an "=", find gives npos and substr keeps the whole argument; "--dot=a=b" is cut at
    // the first "=", giving "--dot".
    return argument.substr(0, argument.find('='));
}

// The result points into the caller's table, so it lives only as long as that table; when two
// rules share a name, the earlier one wins.
const OptionRule* ruleFor(std::span<const OptionRule> rules, std::string_view name) {
    for (const OptionRule& rule : rules)
        if (name == rule.name || (rule.alias != nullptr && name == rule.alias)) return &rule;
    return nullptr;
}

}  // namespace

bool looksLikeOption(std::string_view argument) {
    return argument.size() > 1 && argument[0] == '-';
}

std::string unknownOption(std::string_view argument) {
    return "unknown option " + quotedName(typedName(argument));
}

const OptionRule* optionNamed(std::span<const OptionRule> rules, const char* argument) {
    std::string_view text = argument;
    // "--" is longer than "-" and so looks like an option; it needs its own test here.
    if (!looksLikeOption(text) || text == "--") return nullptr;
    return ruleFor(rules, typedName(text));
}

bool hasOption(const ReadOptions& read, int id) {
    for (const GivenOption& given : read.options)
        if (given.id == id) return true;
    return false;
}

ReadOptions readOptions(std::span<const OptionRule> rules, int argc, const char* const* argv) {
    ReadOptions read;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        std::string_view text = argument;
        // optionsEnded is tested first, so a second "--" becomes an operand.
        if (optionsEnded || !looksLikeOption(text)) {
            read.operands.push_back(argument);
            continue;
        }
        if (text == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = typedName(text);
        const OptionRule* rule = ruleFor(rules, name);
        if (rule == nullptr) {
            read.error = unknownOption(text);
            return read;
        }
        // Ids are compared, not spellings, so an alias after the full name also counts as a
        // repeat.
        if (!rule->repeats && hasOption(read, rule->id)) {
            read.error = std::string(name) + " is given twice";
            return read;
        }
        // The name is shorter than the argument only when an "=" was found; "--dot=" therefore
        // counts as joined, with an empty first value.
        bool joined = name.size() < text.size();
        if (joined && rule->values == 0) {
            read.error = std::string(name) + " takes no value";
            return read;
        }
        // The values the option still needs after the argument that names it.
        int wanted = rule->values - (joined ? 1 : 0);
        // With argc 4 and i 2, one argument is left: too few for a two-value option, but enough if
        // its first value is joined.
        if (argc - 1 - i < wanted) {
            read.error =
                rule->missing != nullptr ? rule->missing : std::string(name) + " needs a value";
            return read;
        }
        assert(rule->values >= 0 && rule->values <= 2);
        GivenOption given{rule->id};
        std::array<const char*, 2> values = {nullptr, nullptr};
        std::size_t taken = 0;
        // Skips the name and its "="; the rest is still null-terminated because it is the tail of
        // the argv string.
        if (joined) values[taken++] = argument + name.size() + 1;
        // Advancing i here keeps the outer loop from reading these values again as arguments; the
        // count check above keeps the index below argc.
        while (taken < static_cast<std::size_t>(rule->values))
            values[taken++] = argv[++i];
        given.value = values[0];
        given.second = values[1];
        read.options.push_back(given);
    }
    return read;
}
