/*
 * Serves the board's Api over HTTP/1.1 with Boost.Beast, on one io_context run by several threads.
 * A Listener accepts each socket onto its own strand and hands it to a Connection, which reads the
 * head, asks Api::Admit, reserves the declared body length from a process-wide upload budget,
 * reads the body, calls Api::Handle, writes the answer and, on keep-alive, reads the next head.
 * Connections share only the uploading counter. Every refusal made before the body is read closes
 * the connection, since the unread body would otherwise be read as the next request. Serve runs
 * until SIGINT, SIGTERM or SIGHUP and returns 128 plus that signal.
 */
#include "board/Http.h"

#include <sys/resource.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <csignal>
#include <iostream>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "board/Verifier.h"

namespace hopwick::board {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// A request line and headers longer than this get 431, unread.
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
// Bodies being received at once, all connections together: beyond it a
// submission gets 503 before its body is read, so that uploads cannot
// take the memory readers need.
constexpr std::uint64_t kUploadBudget = 256ULL * 1024 * 1024;

// Bytes reserved by connections whose bodies are being read, summed over all of them; each
// Connection adds its Content-Length and takes it back through Release.
std::atomic<std::uint64_t> uploading{0};

std::string Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

// One TCP connection; every pending handler holds a shared_ptr to it, so it lives until its last
// operation ends, and the destructor returns any reservation left by a body never finished.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, Api& api, const HttpOptions& options)
        : stream_(std::move(socket)), api_(api), options_(options) {}

    ~Connection() { Release(); }

    // Starts reading on the connection's strand, where all its later handlers also run.
    void Start() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->ReadHead(); });
    }

private:
    // Gives the reservation back at most once: zeroing it makes a later call, such as the
    // destructor's after OnBody, take nothing.
    void Release() {
        uploading -= reserved_;
        reserved_ = 0;
    }

    void ReadHead() {
        // A fresh parser for each request, since a Beast parser reads only one message.
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        // The API judges a body's length from the head (413 before reading
        // it); the parser's own default limit would refuse it first.
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        stream_.expires_after(std::chrono::seconds(options_.headerSeconds));
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code error, std::size_t) {
                                    self->OnHead(error);
                                });
    }

    // The peer's address, or the last X-Forwarded-For entry when the peer is the trusted proxy:
    // "a, b" gives "b". A peer whose address cannot be read counts as the empty string.
    std::string Client(const http::request<http::string_body>& message) {
        beast::error_code error;
        const tcp::endpoint peer = stream_.socket().remote_endpoint(error);
        std::string address = error ? std::string() : peer.address().to_string();
        if (!options_.trustedProxy.empty() && address == options_.trustedProxy) {
            const auto forwarded = message.find("X-Forwarded-For");
            if (forwarded != message.end()) {
                const std::string_view list(forwarded->value().data(), forwarded->value().size());
                // The proxy adds the address it saw last.
                address = Trim(list.substr(list.rfind(',') == std::string_view::npos ? 0 : list.rfind(',') + 1));
            }
        }
        return address;
    }

    void OnHead(beast::error_code error) {
        if (error == http::error::header_limit) {
            Send(Error(431, "bad-request", "the request's line and headers are at most 16 KiB"), false);
            return;
        }
        // A client that closes, times out or resets between requests is closed quietly; any other
        // parse error is answered with 400.
        if (error) {
            if (error != http::error::end_of_stream && error != beast::error::timeout && error != asio::error::eof &&
                error != asio::error::connection_reset) {
                Send(Error(400, "bad-request", "the request is not HTTP the board reads"), false);
            } else {
                Close();
            }
            return;
        }
        const auto& message = parser_->get();
        head_.method = std::string(message.method_string());
        head_.target = std::string(message.target());
        head_.client = Client(message);
        head_.chunked = parser_->chunked();
        head_.contentLength.reset();
        if (const auto length = parser_->content_length()) head_.contentLength = *length;
        if (std::optional<Response> refused = api_.Admit(head_)) {
            // Refused from its head: the body stays unread and the
            // connection ends with the answer.
            Send(std::move(*refused), false);
            return;
        }
        const std::uint64_t length = head_.contentLength.value_or(0);
        if (length > 0) {
            // fetch_add returns the total before this request, so the check includes this body:
            // 250 MiB already reserved plus a 10 MiB body passes 256 MiB, and the addition is
            // undone and refused.
            if (uploading.fetch_add(length) + length > kUploadBudget) {
                uploading -= length;
                Response busy = Error(503, "unavailable", "the board is taking many uploads; try again shortly");
                busy.headers.emplace_back("Retry-After", "5");
                Send(std::move(busy), false);
                return;
            }
            reserved_ = length;
        }
        // A body longer than its Content-Length now fails with body_limit; with no length given,
        // the limit is one byte.
        parser_->body_limit(std::max<std::uint64_t>(length, 1));
        stream_.expires_after(std::chrono::seconds(options_.bodySeconds));
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code read, std::size_t) {
            self->OnBody(read);
        });
    }

    void OnBody(beast::error_code error) {
        if (error) {
            // The reservation goes back first on every error path, whether or not an answer is
            // sent.
            Release();
            if (error == http::error::body_limit) {
                Send(Error(413, "too-large", "the body is longer than its Content-Length"), false);
            } else {
                Close();
            }
            return;
        }
        auto& message = parser_->get();
        Request request;
        request.head = head_;
        if (const auto authorization = message.find(http::field::authorization); authorization != message.end()) {
            request.authorization = std::string(authorization->value());
        }
        request.body = std::move(message.body());
        // The whole body is in the request now, so the budget is returned before Handle runs
        // rather than after it.
        Release();
        const bool keepAlive = message.keep_alive();
        Send(api_.Handle(request), keepAlive);
    }

    // A HEAD answer carries the headers of the same GET answer: prepare_payload sets
    // Content-Length from the full body before the body is cleared, and only the header is
    // written.
    void Send(Response response, bool keepAlive) {
        auto message = std::make_shared<http::response<http::string_body>>();
        message->result(static_cast<unsigned>(response.status));
        message->version(11);
        message->set(http::field::server, "hopwick-board");
        if (!response.contentType.empty()) message->set(http::field::content_type, response.contentType);
        for (const auto& [name, value] : response.headers) message->set(name, value);
        message->keep_alive(keepAlive);
        const bool head = head_.method == "HEAD";
        message->body() = std::move(response.body);
        message->prepare_payload();
        if (head) message->body().clear();
        stream_.expires_after(std::chrono::seconds(options_.bodySeconds));
        // The handlers capture the message and serializer so that they stay alive until the write
        // completes.
        auto self = shared_from_this();
        if (head) {
            auto serializer = std::make_shared<http::response_serializer<http::string_body>>(*message);
            http::async_write_header(stream_, *serializer,
                                     [self, message, serializer, keepAlive](beast::error_code error, std::size_t) {
                                         self->AfterSend(error, keepAlive);
                                     });
            return;
        }
        http::async_write(stream_, *message, [self, message, keepAlive](beast::error_code error, std::size_t) {
            self->AfterSend(error, keepAlive);
        });
    }

    // A failed write, or a request that did not ask to keep the connection, closes it; otherwise
    // the next request is read through the same buffer, which may already hold its bytes.
    void AfterSend(beast::error_code error, bool keepAlive) {
        if (error || !keepAlive) {
            Close();
            return;
        }
        ReadHead();
    }

    // Sending is shut down first, so the peer sees the end of the answer before the socket closes.
    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    RequestHead head_;
    std::uint64_t reserved_ = 0;
    Api& api_;
    const HttpOptions& options_;
};

class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(asio::io_context& io, tcp::acceptor acceptor, Api& api, const HttpOptions& options)
        : io_(io), acceptor_(std::move(acceptor)), api_(api), options_(options) {}

    // Each socket gets its own strand, so one connection's handlers never run at once even with
    // many io threads. operation_aborted means the acceptor was closed, and accepting stops.
    void Accept() {
        acceptor_.async_accept(asio::make_strand(io_),
                               [self = shared_from_this()](beast::error_code error, tcp::socket socket) {
                                   if (error == asio::error::operation_aborted) return;
                                   if (!error) {
                                       std::make_shared<Connection>(std::move(socket), self->api_, self->options_)->Start();
                                       self->Accept();
                                       return;
                                   }
                                   // Out of descriptors, say: wait a little
                                   // rather than spin on the error.
                                   self->pause_.expires_after(std::chrono::milliseconds(50));
                                   self->pause_.async_wait([self](beast::error_code) { self->Accept(); });
                               });
    }

private:
    asio::io_context& io_;
    tcp::acceptor acceptor_;
    asio::steady_timer pause_{io_};
    Api& api_;
    const HttpOptions& options_;
};

// Each connection is a descriptor: take as many as the system allows.
void RaiseDescriptorLimit() {
    rlimit limit{};
    // Only the soft limit is raised, up to the hard one; if setrlimit fails, the limit stays as it
    // was.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

// Returns 2 for an address that cannot be parsed, 1 when the socket cannot listen, and otherwise
// 128 plus the stopping signal, such as 143 for SIGTERM.
int Serve(Api& api, const HttpOptions& options, const std::function<void(unsigned short)>& ready) {
    RaiseDescriptorLimit();
    asio::io_context io(options.threads);
    tcp::acceptor acceptor(io);
    beast::error_code error;
    const asio::ip::address address = asio::ip::make_address(options.address, error);
    if (error) {
        std::cerr << "hopwick-board: not an address: " << options.address << '\n';
        return 2;
    }
    const tcp::endpoint endpoint(address, options.port);
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        std::cerr << "hopwick-board: cannot listen on " << options.address << ":" << options.port << ": "
                  << error.message() << '\n';
        return 1;
    }
    // Read back after bind, so port 0 reports the port the system chose.
    const unsigned short port = acceptor.local_endpoint().port();
    std::make_shared<Listener>(io, std::move(acceptor), api, options)->Accept();
    int stoppedBy = 0;
    asio::signal_set signals(io, SIGINT, SIGTERM, SIGHUP);
    signals.async_wait([&](beast::error_code, int signal) {
        stoppedBy = signal;
        io.stop();
    });
    if (ready) ready(port);
    std::vector<std::thread> threads;
    // The calling thread is one of options.threads running the context; the others are joined once
    // a signal has stopped it.
    for (int i = 1; i < options.threads; ++i) threads.emplace_back([&io] { io.run(); });
    io.run();
    for (std::thread& thread : threads) thread.join();
    return 128 + stoppedBy;
}

}  // namespace hopwick::board
