// server: accepting, reading, answering and stopping, every call in its error_code form.
#include "serve/server.hpp"

#include <atomic>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using ErrorCode = beast::error_code;

// Target and headers have a limit each, but the parser knows only one for both together, 8192 +
// 8192 + 64 = 16448 bytes. onRead therefore checks each again once a request has been parsed.
constexpr std::size_t kUriLimit = 8192;
constexpr std::size_t kHeaderLimit = 8192;
// Room for the method, the blanks and the version around the target.
constexpr std::size_t kRequestLineRoom = 64;
// Set anew for each request, so it also bounds how long a kept connection may stay idle.
constexpr auto kReadDeadline = std::chrono::seconds(10);
constexpr auto kWriteDeadline = std::chrono::seconds(10);
// Shorter than the write deadline, so a slow client cannot hold up a stop for the full 10 seconds.
constexpr auto kStopDeadline = std::chrono::milliseconds(4000);

// Each thread's own search state, set before the thread runs the loop.
thread_local SearchState* threadSearch = nullptr;

class Session;

// What the sessions and the listener share across threads. mutex guards sessions; stopping is
// atomic because it is read without the lock; whenEmpty is set before the threads run and only
// copied afterwards.
struct Shared {
    const ServeData& data;
    std::string policy;
    const char* allowOrigin;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::set<std::shared_ptr<Session>> sessions;  // every open connection
    std::function<void()> whenEmpty;              // called once the last one closes after stop
};

// One connection, alternating between read and answer until close. Each pending operation holds a
// shared_ptr to the session, so it outlives its removal from the shared set until the last handler
// has run.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, Shared& shared) : stream_(std::move(socket)), shared_(shared) {}

    void start() { read(); }

    // Drops a request still being read; an answer being written is finished first.
    void stop() {
        // Posted to the connection's strand, because the signal handler runs elsewhere and
        // writing_ and closed_ belong to that strand. If an answer is under way, its write handler
        // ends in close, directly or through read, which sees stopping.
        asio::post(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->writing_) self->close();
        });
    }

private:
    beast::tcp_stream stream_;
    Shared& shared_;
    // Kept from one request to the next, as it may already hold the start of the following one;
    // the parser is made afresh each time.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> parser_;
    // A member, not a local, because async_write refers to it until its handler runs.
    http::response<http::string_body> response_;
    bool writing_ = false;
    bool keepAlive_ = false;
    bool closed_ = false;

    void read() {
        if (shared_.stopping) return close();
        parser_.emplace();
        parser_->header_limit(
            static_cast<std::uint32_t>(kUriLimit + kHeaderLimit + kRequestLineRoom));
        parser_->body_limit(0);
        stream_.expires_after(kReadDeadline);
        http::async_read(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](ErrorCode error, std::size_t) { self->onRead(error); });
    }

    // Whether the bytes read so far hold no line end within the longest request line allowed.
    bool requestLineTooLong() const {
        auto data = buffer_.cdata();
        std::string_view bytes(static_cast<const char*>(data.data()), data.size());
        std::size_t end = bytes.find("\r\n");
        return end == std::string_view::npos ? bytes.size() > kUriLimit + kRequestLineRoom
                                             : end > kUriLimit + kRequestLineRoom;
    }

    void onRead(ErrorCode error) {
        // stop may have closed the session while this read was pending; its handler still runs.
        if (closed_) return;
        if (error == http::error::end_of_stream) return close();
        // Timeouts, a stop and, below, a broken connection end without an answer. Errors in the
        // request itself get one, with keepAlive false, since the place where the next request
        // would begin is not known.
        if (error == beast::error::timeout || error == asio::error::operation_aborted ||
            shared_.stopping)
            return close();
        if (error == http::error::header_limit) {
            if (requestLineTooLong())
                return answer(errorResponse(414, "the request target is over 8 KiB"), false);
            return answer(errorResponse(431, "the request headers are over 8 KiB"), false);
        }
        if (error == http::error::unexpected_body || error == http::error::body_limit)
            return answer(errorResponse(400, "a request has no body"), false);
        if (error == asio::error::eof || error == asio::error::connection_reset ||
            error == http::error::partial_message)
            return close();
        if (error) return answer(errorResponse(400, "the request is no HTTP/1.1 request"), false);

        const auto& request = parser_->get();
        std::string_view target(request.target().data(), request.target().size());
        if (target.size() > kUriLimit)
            return answer(errorResponse(414, "the request target is over 8 KiB"), false);
        std::size_t headerBytes = 0;
        for (const auto& field : request)
            headerBytes += field.name_string().size() + field.value().size() + 4;
        if (headerBytes > kHeaderLimit)
            return answer(errorResponse(431, "the request headers are over 8 KiB"), false);
        std::string_view method(request.method_string().data(), request.method_string().size());
        // Handlers run only inside context.run(), where the thread's work has set threadSearch.
        // target and method point into the parser, so they are valid only until read replaces it.
        Response response = answerRequest(shared_.data, *threadSearch, method, target);
        bool head = request.method() == http::verb::head;
        answer(std::move(response), request.keep_alive(), head, request.version() == 10 ? 10 : 11);
    }

    void answer(Response response, bool keepAlive, bool head = false, unsigned version = 11) {
        // During a stop the answer already tells the client that the connection will close.
        keepAlive_ = keepAlive && !shared_.stopping;
        response_ = {};
        response_.version(version);
        response_.result(static_cast<unsigned>(response.status));
        response_.set(http::field::content_type, response.contentType);
        response_.set("Content-Security-Policy", shared_.policy);
        response_.set("X-Content-Type-Options", "nosniff");
        response_.set(http::field::cache_control, response.cacheable ? "no-cache" : "no-store");
        response_.set("Referrer-Policy", "no-referrer");
        if (response.status == 405) response_.set(http::field::allow, "GET, HEAD");
        if (shared_.allowOrigin != nullptr) {
            response_.set(http::field::access_control_allow_origin, shared_.allowOrigin);
            response_.set(http::field::vary, "Origin");
        }
        // Comes after version, because HTTP/1.0 and HTTP/1.1 express keeping a connection
        // differently.
        response_.keep_alive(keepAlive_);
        // Taken before the body is moved away. For HEAD it still states the length GET would have:
        // a body of 120 bytes gives Content-Length 120 and no body.
        response_.content_length(response.body.size());
        if (!head) response_.body() = std::move(response.body);
        writing_ = true;
        stream_.expires_after(kWriteDeadline);
        http::async_write(stream_, response_,
                          [self = shared_from_this()](ErrorCode error, std::size_t) {
                              self->writing_ = false;
                              if (error || !self->keepAlive_) return self->close();
                              self->read();
                          });
    }

    // Several paths may lead here, and closed_ lets only the first act. Closing the socket ends a
    // pending read with an error, which onRead then ignores.
    void close() {
        if (closed_) return;
        closed_ = true;
        ErrorCode ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.socket().close(ignored);
        std::function<void()> whenEmpty;
        {
            std::lock_guard<std::mutex> lock(shared_.mutex);
            shared_.sessions.erase(shared_from_this());
            // Copied under the lock and called after it is released, so the callback never runs
            // with the mutex held. Only the session that empties the set during a stop calls it.
            if (shared_.stopping && shared_.sessions.empty()) whenEmpty = shared_.whenEmpty;
        }
        if (whenEmpty) whenEmpty();
    }
};

class Listener {
public:
    Listener(asio::io_context& context, Shared& shared)
        : context_(context), acceptor_(context), retry_(context), shared_(shared) {}

    // Each step runs only if those before it succeeded, so reason names the first failure.
    // reuse_address lets a restarted server bind while old connections are still winding down.
    bool open(const tcp::endpoint& at, std::string& reason) {
        ErrorCode error;
        acceptor_.open(at.protocol(), error);
        if (!error) acceptor_.set_option(asio::socket_base::reuse_address(true), error);
        if (!error) acceptor_.bind(at, error);
        if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
        if (error) reason = error.message();
        return !error;
    }

    // Asks the socket, not the settings, so that port 0 shows as the port the system picked.
    tcp::endpoint local() const {
        ErrorCode error;
        return acceptor_.local_endpoint(error);
    }

    void accept() {
        // The new socket gets its own strand as executor, so the handlers of one session do not
        // overlap although several threads run the loop. One accept is pending at a time; onAccept
        // starts the next.
        acceptor_.async_accept(
            asio::make_strand(context_),
            [this](ErrorCode error, tcp::socket socket) { onAccept(error, std::move(socket)); });
    }

    void close() {
        ErrorCode ignored;
        acceptor_.close(ignored);
        retry_.cancel();
    }

private:
    asio::io_context& context_;
    tcp::acceptor acceptor_;
    asio::steady_timer retry_;
    Shared& shared_;

    void onAccept(ErrorCode error, tcp::socket socket) {
        if (shared_.stopping || error == asio::error::operation_aborted) return;
        if (error) {
            // Out of descriptors, say: wait a little instead of spinning on the same error.
            retry_.expires_after(std::chrono::milliseconds(50));
            retry_.async_wait([this](ErrorCode waited) {
                if (!waited && !shared_.stopping) accept();
            });
            return;
        }
        ErrorCode ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        auto session = std::make_shared<Session>(std::move(socket), shared_);
        {
            std::lock_guard<std::mutex> lock(shared_.mutex);
            // Inserted before start, because start may close the session at once when stopping is
            // set. The other order would leave a closed session in the set, which would then never
            // become empty.
            shared_.sessions.insert(session);
        }
        session->start();
        accept();
    }
};

std::string shownAddress(const tcp::endpoint& at) {
    std::string address = at.address().to_string();
    if (at.address().is_v6()) address = "[" + address + "]";
    return address + ":" + std::to_string(at.port());
}

}  // namespace

// Allows images from the tile server's origin beside the page's own. It relies on tiles holding
// "://", which takeOption has checked.
std::string contentSecurityPolicy(const char* tiles) {
    std::string images = "img-src 'self' data:";
    if (tiles != nullptr) {
        std::string_view url(tiles);
        std::size_t scheme = url.find("://");
        // The search starts past "://": for an https URL scheme is 5, so it begins at 8 and finds
        // the slash that ends the host. Without one, end is npos and the whole URL is the origin.
        std::size_t end = url.find('/', scheme + 3);
        std::string origin(url.substr(0, end));
        // A tile URL's {s} stands for its servers' names.
        std::size_t sub = origin.find("{s}");
        // CSP writes any subdomain as "*", so a host "{s}.tiles.test" becomes "*.tiles.test".
        if (sub != std::string::npos) origin.replace(sub, 3, "*");
        images.append(" ").append(origin);
    }
    return "default-src 'self'; " + images +
           "; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; form-action 'self'";
}

int runServer(const ServeData& data, const SearchState& search, const ServerSettings& settings) {
    ErrorCode error;
    asio::ip::address address = asio::ip::make_address(settings.address, error);
    if (error) {
        std::fprintf(stderr, "busroute-serve: %s is no address\n", settings.address.c_str());
        return 1;
    }
    int threads = settings.threads < 1 ? 1 : settings.threads;
    asio::io_context context(threads);
    Shared shared{data, contentSecurityPolicy(settings.tiles), settings.allowOrigin, {}, {}, {},
                  {}};
    Listener listener(context, shared);
    // The cast loses nothing, as the command line admits ports 0 to 65535 only.
    tcp::endpoint at(address, static_cast<unsigned short>(settings.port));
    std::string reason;
    if (!listener.open(at, reason)) {
        std::fprintf(stderr, "busroute-serve: cannot listen on %s: %s\n", shownAddress(at).c_str(),
                     reason.c_str());
        return 1;
    }

    // The stop's steps run one after the other on a strand of their own.
    auto control = asio::make_strand(context);
    asio::signal_set signals(control, SIGINT, SIGTERM);
    asio::steady_timer deadline(control);
    // The cancel goes through the control strand, so it cannot run before the signal handler has
    // armed the deadline. Otherwise it could come too early, and the stop would wait the full 4
    // seconds.
    shared.whenEmpty = [&deadline, control] {
        asio::post(control, [&deadline] { deadline.cancel(); });
    };
    signals.async_wait([&](ErrorCode waited, int) {
        if (waited) return;
        // Set before the sessions are copied. A connection added after the copy finds the flag in
        // read and closes itself, so none is missed.
        shared.stopping = true;
        listener.close();
        std::vector<std::shared_ptr<Session>> open;
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            // Copied so that the lock is free again when the sessions close, for close takes the
            // same mutex.
            open.assign(shared.sessions.begin(), shared.sessions.end());
        }
        if (open.empty()) return;
        // Answers that cannot be written in time are given up, so that the stop keeps its bound.
        deadline.expires_after(kStopDeadline);
        deadline.async_wait([&context](ErrorCode cancelled) {
            // stop makes run return in every thread even with writes pending. Without it, run
            // returns by itself once the sessions are closed and the timer is cancelled.
            if (!cancelled) context.stop();
        });
        for (const auto& session : open)
            session->stop();
    });
    listener.accept();
    // Printed when the socket listens and the signals are registered, so whoever waits for this
    // line may connect or send SIGTERM at once.
    std::fprintf(stderr, "busroute-serve: serving http://%s/\n",
                 shownAddress(listener.local()).c_str());
    std::fflush(stderr);

    auto work = [&context, &search] {
        // Each thread searches in its own copy, so answers can be worked out in parallel without a
        // lock.
        SearchState own = search;
        threadSearch = &own;
        context.run();
        threadSearch = nullptr;
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too: 4 threads are three in the pool and this
    // one.
    for (int i = 1; i < threads; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
    // Connections the deadline cut short are released here, before the data they point to.
    std::lock_guard<std::mutex> lock(shared.mutex);
    // Destroying a session does not call close, so the mutex held here is not locked a second
    // time.
    shared.sessions.clear();
    return 0;
}
