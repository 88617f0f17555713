// fuzz_serve: busroute-serve's request handling on arbitrary bytes, on a small network built
// once from memory.
//
// Input format: the bytes of one request as a client sends them. They go through the HTTP
// parser the server uses, with its limits, and a request it takes whole is answered by
// answerRequest; the same bytes are also answered as a target alone, on GET. Every answer must
// have a status of the server's (200, 400, 404, 405) and, but for the page's assets, a body
// that is one JSON document; a target that parseTarget takes must give decoded values that are
// valid UTF-8 without NUL. Anything else aborts, so that the fuzzer keeps the input.
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/network_builder.hpp"
#include "app/route_files.hpp"
#include "serve/api.hpp"
#include "serve/request.hpp"
#include "text/utf8.hpp"

namespace {

namespace http = boost::beast::http;

constexpr char kOutbound[] =
    "Line 1\nHarbour - Fishmarket - Central Square - Guild Hall\n"
    "Line 2\nNorthgate - Central Square - Old Mint\nNorthgate - Aspen Row\n"
    "Line 3\nIsland One - Island Two\n";
constexpr char kReturn[] =
    "Line 1\nGuild Hall - Central Square - Fishmarket - Harbour\n"
    "Line 2\nOld Mint - Central Square - Northgate\nAspen Row - Northgate\n"
    "Line 3\nIsland Two - Island One\n";

struct World {
    Model model = createModel();
    ServeData data;
    SearchState search;
};

World& world() {
    static World* made = [] {
        auto* w = new World;
        std::FILE* out = fmemopen(const_cast<char*>(kOutbound), sizeof kOutbound - 1, "r");
        std::FILE* back = fmemopen(const_cast<char*>(kReturn), sizeof kReturn - 1, "r");
        if (out == nullptr || back == nullptr || readFile(out, back) != ReadResult::Ok)
            std::abort();
        std::fclose(out);
        std::fclose(back);
        buildModel(w->model, true);
        w->data = makeServeData(w->model, {}, nullptr);
        w->search = makeSearchState(w->model);
        return w;
    }();
    return *made;
}

void checkAnswer(const Response& response) {
    int s = response.status;
    if (s != 200 && s != 400 && s != 404 && s != 405) std::abort();
    if (std::string_view(response.contentType) == "application/json") {
        auto parsed = nlohmann::json::parse(response.body, nullptr, false);
        if (parsed.is_discarded()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    Target target = parseTarget(bytes);
    if (target.ok)
        for (const auto& [key, value] : target.query)
            if (firstBadUtf8(key) != std::string::npos ||
                firstBadUtf8(value) != std::string::npos || key.find('\0') != std::string::npos ||
                value.find('\0') != std::string::npos)
                std::abort();
    checkAnswer(answerRequest(w.data, w.search, "GET", bytes));

    http::request_parser<http::empty_body> parser;
    parser.header_limit(16 * 1024 + 64);
    parser.body_limit(0);
    parser.eager(true);
    boost::beast::error_code error;
    parser.put(boost::asio::buffer(data, size), error);
    if (!error && parser.is_header_done()) {
        const auto& request = parser.get();
        checkAnswer(answerRequest(
            w.data, w.search,
            std::string_view(request.method_string().data(), request.method_string().size()),
            std::string_view(request.target().data(), request.target().size())));
    }
    return 0;
}
