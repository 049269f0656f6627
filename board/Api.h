#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/RateLimit.h"
#include "board/Store.h"

// The board's HTTP API and its files, apart from any HTTP library: a
// request's head is admitted or refused before its body is read, then the
// whole request is answered.
namespace hopwick::board {

struct RequestHead {
    std::string method;
    std::string target;  // the path with its query
    std::string client;  // the address the board counts submissions by
    std::optional<std::uint64_t> contentLength;
    bool chunked = false;
};

struct Request {
    RequestHead head;
    std::string authorization;
    std::string body;
};

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct ApiOptions {
    int submitRate = 10;  // submissions a minute from one address; 0: no limit
    std::string allowOrigin;
    std::string siteDir;       // the game's site, at /
    std::string boardSiteDir;  // the board's page, at /board
    // The board's clock for live runs, in seconds; the store's (the
    // database's) unless a test plans it.
    std::function<double()> clock;
};

class Api {
public:
    // `wake` is called when a run is queued.
    Api(Store& store, ApiOptions options, std::function<void()> wake);

    // A refusal from the head alone, before any of the body is read: a
    // body over the limit, too many submissions, an unknown route.
    std::optional<Response> Admit(const RequestHead& head);
    Response Handle(const Request& request);

private:
    Response Submit(const Request& request, const std::map<std::string, std::string>& query);
    Response Run(const std::string& id, bool recording);
    Response LiveStart(const Request& request, const std::map<std::string, std::string>& query);
    Response LiveChunk(const Request& request, const std::map<std::string, std::string>& query);
    Response LiveStatus(const Request& request);
    double Now();
    Response Board(const std::string& category, const std::string& board,
                   const std::map<std::string, std::string>& query);
    nlohmann::ordered_json BoardJson(const std::string& category, int level, bool sum, std::optional<int> rules,
                                     int limit);
    Response PlayerPage(const std::string& name);
    Response File(const std::string& dir, const std::string& path);
    Response WithCors(Response response) const;

    Store& store_;
    ApiOptions options_;
    std::function<void()> wake_;
    RateLimit rateLimit_;

    // Boards change only when a run is verified: a second's copy is fine.
    struct Cached {
        std::chrono::steady_clock::time_point made;
        std::string body;
        bool refreshing = false;
    };
    std::mutex cacheMutex_;
    std::map<std::string, Cached> cache_;
};

// The one body of every error: {"error": CODE, "message": TEXT}.
Response Error(int status, const std::string& code, const std::string& message);

inline constexpr int kMaxBoardLimit = 1000;

}  // namespace hopwick::board
