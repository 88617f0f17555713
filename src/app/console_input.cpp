// console_input: the number reader of the dialogue.
#include "app/console_input.hpp"

#include "app/white_space.hpp"

namespace {

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

}  // namespace

NumberRead readNumber(std::FILE* in) {
    // A prompt that nobody can see asks for nothing: an endless input would otherwise keep
    // the menu going long after its output is gone.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return {NumberStatus::OutputLost, 0};
    int c = std::getc(in);
    while (isWhiteSpace(c))
        c = std::getc(in);
    if (c == EOF) return {NumberStatus::EndOfInput, 0};

    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::getc(in);
    }
    if (!isDigit(c)) {
        if (c != EOF) std::ungetc(c, in);
        return {NumberStatus::NotNumber, 0};
    }

    // The magnitude stops growing once it is past every int, so it never overflows however
    // many digits follow; the digits are still consumed.
    const long long limit = 2147483648LL;  // the magnitude of the lowest int
    long long magnitude = 0;
    while (isDigit(c)) {
        if (magnitude <= limit) magnitude = magnitude * 10 + (c - '0');
        c = std::getc(in);
    }
    if (c != EOF) std::ungetc(c, in);

    if (magnitude > limit || (!negative && magnitude == limit)) {
        return {NumberStatus::OutOfRange, 0};
    }
    return {NumberStatus::Number, static_cast<int>(negative ? -magnitude : magnitude)};
}

void discardLine(std::FILE* in) {
    int c = std::getc(in);
    while (c != EOF && c != '\n')
        c = std::getc(in);
}
