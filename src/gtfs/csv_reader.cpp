// csv_reader: libcsv driven block by block, with the line count kept beside it.
#include "gtfs/csv_reader.hpp"

#include <csv.h>

#include <cstring>

#include "memory/memory.hpp"

namespace {

constexpr std::size_t kBlockSize = 1 << 16;

// What the libcsv callbacks share while one text is parsed. The fields of the row being read
// are kept as (offset, size) into bytes, so that growing bytes cannot leave a field dangling.
struct Reader {
    CsvRowFn onRow;
    void* context;
    std::string bytes;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    CsvRow row;
    long line = 1;  // the line the parser has reached
    bool stopped = false;
    long tooLargeLine = 0;  // the line of the row with a field larger than kMaxFieldSize, or 0
};

// RFC 4180 keeps blanks as part of a field, so no byte counts as space to libcsv.
int noSpace(unsigned char) {
    return 0;
}

void takeField(void* data, std::size_t size, void* context) {
    auto& r = *static_cast<Reader*>(context);
    if (r.stopped) return;
    if (r.spans.empty()) r.row.line = r.line;
    if (size > kMaxFieldSize) {
        r.tooLargeLine = r.row.line;
        r.stopped = true;
        return;
    }
    const char* text = static_cast<const char*>(data);
    r.spans.emplace_back(r.bytes.size(), size);
    if (size == 0) return;
    r.bytes.append(text, size);
    // A quoted field may hold line ends; the rows after it begin that many lines further on.
    for (const char* p = text; (p = static_cast<const char*>(std::memchr(
                                    p, '\n', size - static_cast<std::size_t>(p - text))));
         ++p)
        ++r.line;
}

// Called at every CR and LF outside a field (CSV_REPALL_NL), so every LF is counted once; a row
// ended by CRLF is taken at its CR and the LF then ends an empty row.
void takeRowEnd(int terminator, void* context) {
    auto& r = *static_cast<Reader*>(context);
    if (!r.stopped && !r.spans.empty()) {
        r.row.fields.clear();
        for (auto [offset, size] : r.spans)
            r.row.fields.emplace_back(r.bytes.data() + offset, size);
        if (!r.onRow(r.context, r.row)) r.stopped = true;
    }
    r.spans.clear();
    r.bytes.clear();
    if (terminator == '\n') ++r.line;
}

// The line on which the row being parsed began.
long currentRowLine(const Reader& r) {
    return r.spans.empty() ? r.line : r.row.line;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Text of names and ids has no NUL byte; UTF-16 has one in every ASCII character.
bool startsAsUtf16(const char* text, std::size_t size) {
    if (size < 2) return size == 1 && text[0] == '\0';
    auto first = static_cast<unsigned char>(text[0]), second = static_cast<unsigned char>(text[1]);
    return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF) || first == 0 ||
           second == 0;
}

// Parses size bytes; false, with result set, when the text is malformed.
bool parse(csv_parser& parser, const char* text, std::size_t size, Reader& r, CsvResult& result) {
    if (csv_parse(&parser, text, size, takeField, takeRowEnd, &r) == size) {
        // The library holds the field it is reading in a buffer of its own; one that has grown
        // past the limit is refused before it grows further.
        if (!r.stopped && parser.entry_pos > kMaxFieldSize) {
            r.tooLargeLine = currentRowLine(r);
            r.stopped = true;
        }
        return true;
    }
    if (csv_error(&parser) == CSV_ENOMEM) mem_out_of_memory();
    result = {CsvStatus::Malformed, currentRowLine(r)};
    return false;
}

}  // namespace

CsvResult readCsv(ByteSource source, CsvRowFn onRow, void* context) {
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0) mem_out_of_memory();
    csv_set_space_func(&parser, noSpace);
    Reader r{onRow, context, {}, {}, {}};
    std::vector<char> block(kBlockSize);
    CsvResult result{CsvStatus::Ok, 0};
    std::size_t bomSeen = 0;  // bytes of the mark matched so far; kBom.size() once decided
    bool firstBlock = true;
    for (;;) {
        long n = source.read(source.context, block.data(), block.size());
        if (n < 0) {
            result.status = CsvStatus::ReadError;
            break;
        }
        if (n == 0) {
            if (bomSeen < kBom.size() && !parse(parser, kBom.data(), bomSeen, r, result)) break;
            if (csv_fini(&parser, takeField, takeRowEnd, &r) != 0) {
                if (csv_error(&parser) == CSV_ENOMEM) mem_out_of_memory();
                result = {CsvStatus::Malformed, currentRowLine(r)};
            }
            break;
        }
        const char* text = block.data();
        auto size = static_cast<std::size_t>(n);
        if (firstBlock && startsAsUtf16(text, size)) {
            result.status = CsvStatus::Utf16;
            break;
        }
        firstBlock = false;
        // The byte-order mark may arrive split over the first blocks of a slow source.
        while (bomSeen < kBom.size() && size > 0 && *text == kBom[bomSeen]) {
            ++bomSeen;
            ++text;
            --size;
        }
        if (bomSeen < kBom.size() && size > 0) {
            // Not a mark after all: the bytes taken for one are text.
            if (!parse(parser, kBom.data(), bomSeen, r, result)) break;
            bomSeen = kBom.size();
        }
        if (!parse(parser, text, size, r, result)) break;
        if (r.stopped) break;
    }
    // A stop by the callback came first in the text, so it outranks what was found after it.
    if (r.tooLargeLine > 0) {
        result = {CsvStatus::FieldTooLarge, r.tooLargeLine};
    } else if (r.stopped) {
        result = {CsvStatus::Stopped, 0};
    }
    csv_free(&parser);
    return result;
}
