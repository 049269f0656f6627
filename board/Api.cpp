// The board's routes. Beyond the fields the API promises, these are added
// (the API's document lists them too):
//   GET  /api/runs/ID          "ticks", "time" (m:ss.cc), "splits", "score",
//                              "date" (of the verification), "rules",
//                              "removed" (the operator's reason, or null)
//   GET  /api/boards/CATEGORY  "category", "level" (0: the whole game),
//                              "rules" (the board's rules version),
//                              "current_rules"; each run also has "time";
//                              ?rules=N reads the board of an older version
//   GET  /api/boards/CATEGORY/sum-of-best
//                              {"runs": [{"rank", "name", "ticks", "time",
//                              "levels": [ID of each level's best]}]}
//   GET  /api/players/NAME     {"name", "runs": [as GET /api/runs/ID],
//                              "best": {CATEGORY: rank or null}}
//   OPTIONS /api/...           CORS preflight, with --allow-origin
//   POST /api/live, POST /api/live/chunks, GET /api/live: live runs
//                              (board/Live.h)
// Error codes: bad-request, bad-name, bad-limit, bad-token, banned,
// name-taken, same-run, not-a-run, not-found, method-not-allowed, live-ended,
// length-required, too-large, rate-limited, unavailable, internal.
#include "board/Api.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "board/Identity.h"
#include "board/Line.h"
#include "board/Live.h"
#include "board/Names.h"
#include "board/Verifier.h"
#include "script/Run.h"

namespace hopwick::board {

namespace {

using Json = nlohmann::ordered_json;

// A request's body beside a submission: nothing the API reads has one.
constexpr std::uint64_t kMaxOtherBody = 64 * 1024;
// The number of runs a board lists when the request gives no ?limit.
constexpr int kDefaultBoardLimit = 100;
// A cached board is served unchanged for one second after it was made, so bursts of readers share
// one store query.
constexpr auto kBoardCacheTime = std::chrono::seconds(1);
// Site files larger than 64 MiB answer not-found rather than being read into memory.
constexpr std::uintmax_t kMaxSiteFile = 64 * 1024 * 1024;
// Cache keys come from the category, board, limit and rules a client asks for, so the cache is
// emptied whole once it holds this many entries.
constexpr std::size_t kMaxCachedBoards = 4096;

// Dumps compactly (indent -1) without escaping non-ASCII. Invalid UTF-8 in a stored string is
// replaced with U+FFFD instead of making nlohmann throw.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Every JSON answer starts with no extra headers; callers append Retry-After, CORS and the like
// afterwards.
Response JsonResponse(int status, const Json& json) { return Response{status, "application/json", Dump(json), {}}; }

// Returns -1 for a non-hex character, which Decode takes as a malformed escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX decoded, and '+' as a space in a query.
std::optional<std::string> Decode(std::string_view text, bool query) {
    // Decode fails on any bad escape, so the caller can answer 400 or 404. A decoded %00 yields a
    // NUL byte, which File checks for afterwards. Example: "a%2Fb+c" gives "a/b c" in a query and
    // "a/b+c" in a path.
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // An escape needs two characters after '%'. "%4" at the end of the text fails, while
            // "%41" at the end decodes to 'A'.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (query && text[i] == '+') {
            decoded += ' ';
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Splits on '&' and then on the first '='. A pair without '=' gets an empty value, and empty pairs
// such as the middle of "a=1&&b=2" are skipped. emplace keeps the first of repeated keys, so
// "limit=5&limit=9" gives 5. One bad escape anywhere rejects the whole query.
std::optional<std::map<std::string, std::string>> ParseQuery(std::string_view query) {
    std::map<std::string, std::string> values;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        const auto key = Decode(pair.substr(0, equals), true);
        const auto value = Decode(equals == std::string_view::npos ? "" : pair.substr(equals + 1), true);
        if (!key || !value) return std::nullopt;
        values.emplace(*key, *value);
    }
    return values;
}

// Accepts only plain decimal digits, from 0 up to most. At most 18 digits are allowed, so
// from_chars cannot overflow int64. Leading zeros pass ("007" is 7), while signs, spaces and
// trailing text fail.
std::optional<std::int64_t> ReadNumber(std::string_view text, std::int64_t most) {
    std::int64_t value = 0;
    if (text.empty() || text.size() > 18 || text.front() == '-' || text.front() == '+') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value > most) return std::nullopt;
    return value;
}

// Accepts well-formed UTF-8 without NUL bytes. It rejects stray continuation bytes, truncated
// sequences, overlong forms, UTF-16 surrogates and code points above U+10FFFF.
bool ValidUtf8Text(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0) return false;
        std::size_t more = 0;
        std::uint32_t code = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        if ((byte & 0xe0) == 0xc0) {
            more = 1;
            code = byte & 0x1f;
        } else if ((byte & 0xf0) == 0xe0) {
            more = 2;
            code = byte & 0x0f;
        } else if ((byte & 0xf8) == 0xf0) {
            more = 3;
            code = byte & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + more, which must still be inside the text.
        if (i + more >= text.size()) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            code = code << 6 | (next & 0x3f);
        }
        // This is the smallest code point each length may encode. C3 A9 decodes to 0xE9 (≥ 0x80,
        // accepted), while C0 80 decodes to 0 and is rejected as overlong.
        const std::uint32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += more + 1;
    }
    return true;
}

// Looks up the file's extension case-sensitively, so ".PNG" or a file without an extension is sent
// as application/octet-stream.
std::string ContentType(const std::filesystem::path& path) {
    static const std::map<std::string, std::string> kTypes = {
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".wasm", "application/wasm"},
        {".png", "image/png"},
        {".gif", "image/gif"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".sim", "text/plain; charset=utf-8"},
        {".zip", "application/zip"},
        {".wav", "audio/wav"},
    };
    const auto type = kTypes.find(path.extension().string());
    return type == kTypes.end() ? "application/octet-stream" : type->second;
}

// The status a run shows: its latest verification's, or queued before it
// has any.
std::string StatusOf(const RunRecord& run) {
    // front() is read as the latest verification here and in RunJson, RankOfRun and PlayerPage.
    if (run.verifications.empty()) return "queued";
    return run.verifications.front().status;
}

Json Splits(const std::vector<std::int64_t>& splits) {
    Json list = Json::array();
    for (const std::int64_t split : splits) list.push_back(split);
    return list;
}

// Empty text becomes JSON null, so a client never has to tell "" from absent.
Json NullOr(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

// The time fields (ticks, time, splits, score) are filled only when the latest verification
// produced a line. A queued or failed run shows them as null, while date and rules are present for
// any verified-or-not attempt that has a verification.
Json RunJson(const RunRecord& run, std::optional<int> rank) {
    Json json;
    json["id"] = run.id;
    json["name"] = run.name;
    json["status"] = StatusOf(run);
    const Verification* latest = run.verifications.empty() ? nullptr : &run.verifications.front();
    json["line"] = latest ? NullOr(latest->line) : Json(nullptr);
    json["reason"] = latest ? NullOr(latest->reason) : Json(nullptr);
    json["category"] = latest ? NullOr(latest->category) : Json(nullptr);
    json["rank"] = rank ? Json(*rank) : Json(nullptr);
    const bool timed = latest && !latest->line.empty();
    json["ticks"] = timed ? Json(latest->ticks) : Json(nullptr);
    json["time"] = timed ? Json(sim::GameTime(static_cast<std::uint64_t>(latest->ticks))) : Json(nullptr);
    json["splits"] = timed ? Splits(latest->splits) : Json(nullptr);
    json["score"] = timed ? NullOr(latest->score) : Json(nullptr);
    json["date"] = latest ? Json(latest->verifiedAt) : Json(nullptr);
    json["rules"] = latest ? Json(latest->rules) : Json(nullptr);
    json["removed"] = run.removedReason ? Json(*run.removedReason) : Json(nullptr);
    return json;
}

// Only a run whose latest verification is "verified" and which has not been removed gets a rank.
// It is ranked on the board of the rules version that verification used, not necessarily the
// current one.
std::optional<int> RankOfRun(Store& store, const RunRecord& run) {
    if (run.verifications.empty() || run.verifications.front().status != "verified" || run.removedReason) {
        return std::nullopt;
    }
    return store.RankOf(run.id, run.verifications.front().rules);
}

// Matches "/api" and "/api/..." but not "/apiary".
bool IsApi(std::string_view path) { return path == "/api" || path.starts_with("/api/"); }

}  // namespace

// Every error body has the shape {"error": CODE, "message": TEXT}. CORS headers are left to the
// caller.
Response Error(int status, const std::string& code, const std::string& message) {
    return JsonResponse(status, Json{{"error", code}, {"message", message}});
}

// rateLimit_ reads options_.submitRate from the member, because the parameter has already been
// moved from by then.
Api::Api(Store& store, ApiOptions options, std::function<void()> wake)
    : store_(store), options_(std::move(options)), wake_(std::move(wake)), rateLimit_(options_.submitRate) {}

// Judges a request from its head alone, before the body is read. nullopt lets the read go on.
// Submissions and live starts draw on the same rate limiter, so each counts against the other for
// one client.
std::optional<Response> Api::Admit(const RequestHead& head) {
    const std::string path = head.target.substr(0, head.target.find('?'));
    if (head.method == "POST" && path == "/api/runs") {
        // A chunked body's size is unknown until it is read, so only a declared Content-Length can
        // be checked against the limit here.
        if (head.chunked || !head.contentLength) {
            return WithCors(Error(411, "length-required", "a recording is sent with its Content-Length"));
        }
        if (*head.contentLength > kMaxRecordingBytes) {
            return WithCors(Error(413, "too-large", "a recording is at most 4 MiB"));
        }
        if (const std::optional<int> wait = rateLimit_.Take(head.client)) {
            Response refused = Error(429, "rate-limited",
                                     "at most " + std::to_string(options_.submitRate) +
                                         " submissions a minute from one address; try again in " +
                                         std::to_string(*wait) + " s");
            refused.headers.emplace_back("Retry-After", std::to_string(*wait));
            return WithCors(refused);
        }
        return std::nullopt;
    }
    // A chunk with a Content-Length falls through to the general body limit below, so a chunk
    // larger than kMaxOtherBody is refused before being read.
    if (head.method == "POST" && path == "/api/live/chunks" && (head.chunked || !head.contentLength)) {
        return WithCors(Error(411, "length-required", "a chunk is sent with its Content-Length"));
    }
    if (head.method == "POST" && path == "/api/live") {
        if (const std::optional<int> wait = rateLimit_.Take(head.client)) {
            Response refused = Error(429, "rate-limited", "too many live runs from one address; try again in " +
                                                              std::to_string(*wait) + " s");
            refused.headers.emplace_back("Retry-After", std::to_string(*wait));
            return WithCors(refused);
        }
    }
    // Every other request, and any chunk, is held to kMaxOtherBody.
    if (head.chunked || (head.contentLength && *head.contentLength > kMaxOtherBody)) {
        return Error(413, "too-large", "this request takes no body");
    }
    return std::nullopt;
}

// Headers are added only when --allow-origin is set. Exposing Retry-After lets browser scripts
// read the wait on 429 and 503 answers.
Response Api::WithCors(Response response) const {
    if (!options_.allowOrigin.empty()) {
        response.headers.emplace_back("Access-Control-Allow-Origin", options_.allowOrigin);
        response.headers.emplace_back("Access-Control-Expose-Headers", "Retry-After");
    }
    return response;
}

Response Api::Handle(const Request& request) {
    const RequestHead& head = request.head;
    const std::string& target = head.target;
    const std::size_t question = target.find('?');
    const std::string path = target.substr(0, question);
    // The query is parsed for every target, site pages included, so a malformed query answers 400
    // even for a static file.
    const auto query = ParseQuery(question == std::string::npos ? "" : std::string_view(target).substr(question + 1));
    if (!query) return Error(400, "bad-request", "the query is not well formed");
    const std::string& method = request.head.method;
    const bool read = method == "GET" || method == "HEAD";
    try {
        if (IsApi(path)) {
            // Without --allow-origin, an OPTIONS request is routed like any other and ends in 405
            // or 404. Max-Age 86400 lets a browser reuse the preflight for a day.
            if (method == "OPTIONS" && !options_.allowOrigin.empty()) {
                Response preflight{204, "", "", {}};
                preflight.headers = {{"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
                                     {"Access-Control-Allow-Headers", "Authorization, Content-Type"},
                                     {"Access-Control-Max-Age", "86400"}};
                return WithCors(preflight);
            }
            std::vector<std::string> parts;
            // Skips the 5 characters of "/api/". "/api/runs/12/recording" gives ["runs", "12",
            // "recording"], "/api/runs/" gives ["runs"], and "/api" gives no parts and so 404.
            for (std::string_view rest = std::string_view(path).substr(std::min<std::size_t>(path.size(), 5));
                 !rest.empty();) {
                const std::size_t slash = rest.find('/');
                parts.emplace_back(rest.substr(0, slash));
                rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
            }
            // Write routes are matched before the read check below, so each write route refuses
            // other methods with its own message.
            Response response = Error(404, "not-found", "no such resource");
            if (parts.size() == 1 && parts[0] == "runs") {
                response = method == "POST" ? Submit(request, *query)
                                            : Error(405, "method-not-allowed", "runs are sent with POST");
            } else if (parts.size() == 1 && parts[0] == "live") {
                response = method == "POST" ? LiveStart(request, *query)
                           : read           ? LiveStatus(request)
                                            : Error(405, "method-not-allowed", "a live run starts with POST");
            } else if (parts.size() == 2 && parts[0] == "live" && parts[1] == "chunks") {
                response = method == "POST" ? LiveChunk(request, *query)
                                            : Error(405, "method-not-allowed", "chunks are sent with POST");
            } else if (!read && !parts.empty()) {
                response = Error(405, "method-not-allowed", "this resource is read with GET");
            } else if (parts.size() >= 2 && parts.size() <= 3 && parts[0] == "runs" &&
                       (parts.size() == 2 || parts[2] == "recording")) {
                response = Run(parts[1], parts.size() == 3);
            } else if ((parts.size() == 2 || parts.size() == 3) && parts[0] == "boards") {
                response = Board(parts[1], parts.size() == 3 ? parts[2] : "", *query);
            } else if (parts.size() == 2 && parts[0] == "players") {
                const auto name = Decode(parts[1], false);
                response = name ? PlayerPage(*name) : Error(400, "bad-name", "the name is not well formed");
            }
            return WithCors(response);
        }
        // Outside /api only GET and HEAD are served, and the method check comes before any file
        // lookup.
        if (!read) return Error(405, "method-not-allowed", "the site is read with GET");
        // "/board" and "/board/..." map into boardSiteDir with the prefix cut off. "/boardx" is
        // looked up in siteDir.
        if (path == "/board" || path.starts_with("/board/")) {
            return File(options_.boardSiteDir, path.substr(6));
        }
        return File(options_.siteDir, path);
    } catch (const StoreUnavailable& e) {
        std::cerr << "hopwick-board: " << e.what() << '\n';
        Response busy = Error(503, "unavailable", "the board cannot store or read runs now; try again later");
        busy.headers.emplace_back("Retry-After", "30");
        return WithCors(busy);
    } catch (const std::exception& e) {
        // A fault of ours: said in the log, and the board goes on.
        std::cerr << "hopwick-board: " << head.method << " " << path << ": " << e.what() << '\n';
        return WithCors(Error(500, "internal", "the board failed on this request"));
    }
}

// Validates everything it can before touching the store: name, non-empty body, size and UTF-8. The
// store then decides, from the name key, the token hash and the run's identity, whether the run is
// queued, already known or refused.
Response Api::Submit(const Request& request, const std::map<std::string, std::string>& query) {
    const auto given = query.find("name");
    if (given == query.end()) return Error(400, "bad-name", "a run is sent with ?name=NAME");
    std::string problem;
    const std::optional<Name> name = CheckName(given->second, problem);
    if (!name) return Error(400, "bad-name", problem);
    if (request.body.empty()) return Error(400, "not-a-run", "the body is the run's recording");
    // Admit checked only the declared Content-Length; this checks the body actually received.
    if (request.body.size() > kMaxRecordingBytes) return Error(413, "too-large", "a recording is at most 4 MiB");
    if (!ValidUtf8Text(request.body)) return Error(400, "not-a-run", "a recording is text, without NUL bytes");
    Submission submission;
    submission.name = name->shown;
    submission.nameKey = name->key;
    if (!request.authorization.empty()) {
        constexpr std::string_view kBearer = "Bearer ";
        // No Authorization header means a submission without a token. A header that is present but
        // not "Bearer X" with a non-empty X is refused rather than ignored.
        if (!request.authorization.starts_with(kBearer) || request.authorization.size() == kBearer.size()) {
            return Error(401, "bad-token", "the token is sent as Authorization: Bearer TOKEN");
        }
        submission.tokenHash = Sha256Hex(std::string_view(request.authorization).substr(kBearer.size()));
    }
    // A fresh token is minted on every submission because its hash must be in the submission. It
    // is handed out only when the store reports NewPlayer and is otherwise dropped.
    const std::string token = NewToken();
    submission.newTokenHash = Sha256Hex(token);
    submission.identity = RunIdentity(request.body);
    submission.recording = request.body;
    const SubmitAnswer answer = store_.Submit(submission);
    switch (answer.result) {
    case SubmitResult::NameTaken:
        return Error(409, "name-taken", "this name is another player's; its runs need its token");
    case SubmitResult::BadToken: return Error(403, "bad-token", "the token is not this name's");
    case SubmitResult::Banned: return Error(403, "banned", "this player may not submit runs");
    case SubmitResult::SameRunOther:
        return Error(409, "same-run", "these inputs are already another player's run");
    // A resubmission of a known run returns the existing id and its current status without waking
    // the verifier. The run may no longer be found, in which case it reads as queued.
    case SubmitResult::Known: {
        const std::optional<RunRecord> run = store_.FindRun(answer.id);
        return JsonResponse(202, Json{{"id", answer.id}, {"status", run ? StatusOf(*run) : "queued"}});
    }
    case SubmitResult::Queued:
    case SubmitResult::NewPlayer: break;
    }
    // Only a newly queued run wakes the verifier.
    if (wake_) wake_();
    Json json{{"id", answer.id}, {"status", "queued"}};
    if (answer.result == SubmitResult::NewPlayer) json["token"] = token;
    return JsonResponse(202, json);
}

namespace {

// The bearer token of a request, hashed; empty for none, nullopt for a
// malformed header.
std::optional<std::string> BearerHash(const std::string& authorization) {
    // Returns an empty string for no header, which LiveStart takes as "no token" and the
    // live-token routes refuse.
    if (authorization.empty()) return std::string();
    constexpr std::string_view kBearer = "Bearer ";
    if (!authorization.starts_with(kBearer) || authorization.size() == kBearer.size()) return std::nullopt;
    return Sha256Hex(std::string_view(authorization).substr(kBearer.size()));
}

// "received" counts the recording's bytes so far. "run" stays null while run.run tests false.
Json LiveJson(const LiveRun& run) {
    return Json{{"status", run.status},
                {"reason", NullOr(run.reason)},
                {"received", run.recording.size()},
                {"checked", run.checked},
                {"final", run.final},
                {"run", run.run ? Json(run.run) : Json(nullptr)}};
}

}  // namespace

// options_.clock, when set, replaces the store's clock for stamping live starts and chunks.
double Api::Now() { return options_.clock ? options_.clock() : store_.Now(); }

// Unlike Submit, the name and token are judged here against the stored player, before any bytes
// arrive. Only hashes of the live token and name token are stored, so each plain token is shown
// once, in this answer.
Response Api::LiveStart(const Request& request, const std::map<std::string, std::string>& query) {
    const auto given = query.find("name");
    if (given == query.end()) return Error(400, "bad-name", "a live run starts with ?name=NAME");
    std::string problem;
    const std::optional<Name> name = CheckName(given->second, problem);
    if (!name) return Error(400, "bad-name", problem);
    const std::optional<std::string> tokenHash = BearerHash(request.authorization);
    if (!tokenHash) return Error(401, "bad-token", "the token is sent as Authorization: Bearer TOKEN");
    // The name is checked now, so that a player learns before playing.
    const std::optional<Player> player = store_.FindPlayer(name->key);
    if (player && player->banned) return Error(403, "banned", "this player may not submit runs");
    // An existing name sent without a token is refused as taken, the same answer Submit gives.
    if (player && tokenHash->empty()) {
        return Error(409, "name-taken", "this name is another player's; its runs need its token");
    }
    if (player && *tokenHash != player->tokenHash) return Error(403, "bad-token", "the token is not this name's");
    LiveRun run;
    const std::string liveToken = NewToken();
    const std::string nameToken = NewToken();
    run.liveTokenHash = Sha256Hex(liveToken);
    run.name = name->shown;
    run.nameKey = name->key;
    run.tokenHash = *tokenHash;
    run.newTokenHash = Sha256Hex(nameToken);
    // t0 is the live run's start on the same clock its chunks are stamped with.
    run.t0 = Now();
    store_.StartLive(run);
    Json json{{"live", liveToken}, {"status", "open"}};
    // The name is the player's once the run passes: this token with it.
    if (!player) json["token"] = nameToken;
    return JsonResponse(201, json);
}

// The live token, not a player token, authorizes chunks. ?offset gives where the body belongs in
// the recording (0 to kMaxRecordingBytes), and ?final marks the last chunk.
Response Api::LiveChunk(const Request& request, const std::map<std::string, std::string>& query) {
    const std::optional<std::string> liveHash = BearerHash(request.authorization);
    if (!liveHash || liveHash->empty()) {
        return Error(401, "bad-token", "a chunk is sent with Authorization: Bearer LIVE-TOKEN");
    }
    const auto offsetText = query.find("offset");
    const std::optional<std::int64_t> offset =
        offsetText == query.end() ? std::nullopt : ReadNumber(offsetText->second, kMaxRecordingBytes);
    if (!offset) return Error(400, "bad-request", "a chunk is sent with ?offset=BYTES, its place in the recording");
    const auto finalText = query.find("final");
    const bool final = finalText != query.end() && QueryFlag(finalText->second);
    if (request.body.size() > kMaxLiveChunkBytes) return Error(413, "too-large", "a chunk is at most 64 KiB");
    if (!ValidUtf8Text(request.body)) return Error(400, "not-a-run", "a recording is text, without NUL bytes");
    // One time stamp is taken before the update so the stored change uses a single value.
    const double at = Now();
    bool accepted = false;
    // The store applies the lambda to the stored live run. AcceptChunk's verdict is both returned
    // to the store and captured in accepted for the answer below.
    const std::optional<LiveRun> run = store_.UpdateLive(*liveHash, [&](LiveRun& live) {
        accepted = AcceptChunk(live, *offset, request.body, at, final);
        return accepted;
    });
    if (!run) return Error(403, "bad-token", "no live run has this token");
    // A refused chunk on a run that is still open answers 409; a refused chunk on a run that has
    // closed answers 200 with the run's state.
    if (!accepted && IsOpen(*run)) return Error(409, "live-ended", "this live run's last chunk has come");
    // The verifier is woken only when new bytes arrived on an open run.
    if (accepted && IsOpen(*run) && wake_) wake_();
    return JsonResponse(200, LiveJson(*run));
}

// Reads a live run's state by its live token without changing anything.
Response Api::LiveStatus(const Request& request) {
    const std::optional<std::string> liveHash = BearerHash(request.authorization);
    if (!liveHash || liveHash->empty()) {
        return Error(401, "bad-token", "a live run is read with Authorization: Bearer LIVE-TOKEN");
    }
    const std::optional<LiveRun> run = store_.FindLive(*liveHash);
    if (!run) return Error(403, "bad-token", "no live run has this token");
    return JsonResponse(200, LiveJson(*run));
}

Response Api::Run(const std::string& text, bool recording) {
    // Any id that is not plain digits up to INT64_MAX/2 reads as a missing run (404), not a bad
    // request.
    const std::optional<std::int64_t> id = ReadNumber(text, INT64_MAX / 2);
    if (!id) return Error(404, "not-found", "no such run");
    if (recording) {
        const std::optional<std::string> bytes = store_.Recording(*id);
        if (!bytes) return Error(404, "not-found", "no such run");
        Response response{200, "text/plain; charset=utf-8", *bytes, {}};
        // nosniff keeps browsers from reading an uploaded recording as anything but plain text.
        response.headers.emplace_back("X-Content-Type-Options", "nosniff");
        return response;
    }
    const std::optional<RunRecord> run = store_.FindRun(*id);
    if (!run) return Error(404, "not-found", "no such run");
    return JsonResponse(200, RunJson(*run, RankOfRun(store_, *run)));
}

Response Api::Board(const std::string& category, const std::string& board,
                    const std::map<std::string, std::string>& query) {
    if (!IsCategory(category)) return Error(404, "not-found", "no such category");
    int level = 0;
    const bool sum = board == "sum-of-best";
    // An empty board is the whole game (level 0). "level-N" needs N from 1 to kLevels, so
    // "level-0", "level-" and "level-x" answer 404.
    if (!board.empty() && !sum) {
        const std::optional<std::int64_t> n =
            board.starts_with("level-") ? ReadNumber(std::string_view(board).substr(6), kLevels) : std::nullopt;
        if (!n || *n < 1) return Error(404, "not-found", "no such board");
        level = static_cast<int>(*n);
    }
    int limit = kDefaultBoardLimit;
    if (const auto given = query.find("limit"); given != query.end()) {
        const std::optional<std::int64_t> n = ReadNumber(given->second, INT64_MAX / 2);
        if (!n || *n < 1) return Error(400, "bad-limit", "limit is a whole number from 1");
        // A limit above kMaxBoardLimit is clamped rather than refused, while 0 or non-digits
        // answer 400.
        limit = static_cast<int>(std::min<std::int64_t>(*n, kMaxBoardLimit));
    }
    std::optional<int> rules;
    if (const auto given = query.find("rules"); given != query.end()) {
        const std::optional<std::int64_t> n = ReadNumber(given->second, 1'000'000);
        if (!n) return Error(400, "bad-request", "rules is a whole number");
        rules = static_cast<int>(*n);
    }
    // The key uses the clamped limit, so limit=5000 and limit=9000 share one entry when both
    // exceed the maximum. An example key is "unassisted/level-3/100/current".
    const std::string key = category + "/" + board + "/" + std::to_string(limit) + "/" +
                            (rules ? std::to_string(*rules) : std::string("current"));
    // The stamp is taken before the query, so a board's one-second freshness counts from when its
    // query began.
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(cacheMutex_);
        const auto cached = cache_.find(key);
        // A stale copy is served while one request makes the next, so that
        // readers never queue behind a board's query.
        if (cached != cache_.end() && (now - cached->second.made < kBoardCacheTime || cached->second.refreshing)) {
            return Response{200, "application/json", cached->second.body, {}};
        }
        // Marking the old copy makes concurrent readers get it while this request queries. A key
        // with no cached copy has nothing to mark, so concurrent first requests each query.
        if (cached != cache_.end()) cached->second.refreshing = true;
    }
    Json json;
    try {
        json = BoardJson(category, level, sum, rules, limit);
    } catch (...) {
        std::lock_guard lock(cacheMutex_);
        if (const auto cached = cache_.find(key); cached != cache_.end()) cached->second.refreshing = false;
        throw;
    }
    Response response = JsonResponse(200, json);
    std::lock_guard lock(cacheMutex_);
    // Emptying the whole cache at the cap bounds its size without tracking which entries are
    // oldest.
    if (cache_.size() >= kMaxCachedBoards) cache_.clear();
    cache_[key] = Cached{now, response.body, false};
    return response;
}

Json Api::BoardJson(const std::string& category, int level, bool sum, std::optional<int> rules, int limit) {
    // An absent ?rules reads the current rules version, and both the shown and current versions go
    // into the answer.
    const int current = store_.CurrentRules();
    const int shown = rules.value_or(current);
    Json json;
    json["category"] = category;
    json["level"] = level;
    json["rules"] = shown;
    json["current_rules"] = current;
    json["runs"] = Json::array();
    if (sum) {
        // Sum-of-best entries carry the id of each level's best run in "levels" instead of one
        // run's id and splits.
        for (const SumEntry& entry : store_.SumOfBest(category, shown, limit)) {
            json["runs"].push_back(Json{{"rank", entry.rank},
                                        {"name", entry.name},
                                        {"ticks", entry.ticks},
                                        {"time", sim::GameTime(static_cast<std::uint64_t>(entry.ticks))},
                                        {"levels", entry.runs}});
        }
    } else {
        for (const BoardEntry& entry : store_.Board(BoardKey{category, level, shown}, limit)) {
            json["runs"].push_back(Json{{"rank", entry.rank},
                                        {"name", entry.name},
                                        {"ticks", entry.ticks},
                                        {"time", sim::GameTime(static_cast<std::uint64_t>(entry.ticks))},
                                        {"id", entry.id},
                                        {"splits", Splits(entry.splits)},
                                        {"score", entry.score},
                                        {"date", entry.date},
                                        {"rules", entry.rules}});
        }
    }
    return json;
}

Response Api::PlayerPage(const std::string& given) {
    std::string problem;
    // A name that fails CheckName answers not-found rather than bad-name, since no player can hold
    // it.
    const std::optional<Name> name = CheckName(given, problem);
    if (!name) return Error(404, "not-found", "no such player");
    const std::optional<Player> player = store_.FindPlayer(name->key);
    if (!player) return Error(404, "not-found", "no such player");
    Json json;
    json["name"] = player->name;
    json["runs"] = Json::array();
    Json best = Json::object();
    // Seeds these four categories as null so they appear even without a ranked run. A run in any
    // other category adds its own key below.
    for (const std::string category : {"unassisted", "assisted", "tool-assisted", "live"}) best[category] = nullptr;
    for (const RunRecord& run : store_.PlayerRuns(player->id)) {
        const std::optional<int> rank = RankOfRun(store_, run);
        json["runs"].push_back(RunJson(run, rank));
        // Only ranks under the current rules count toward "best", and the smallest rank per
        // category is kept. Ranks of older versions still show on each run.
        if (rank && run.verifications.front().rules == store_.CurrentRules()) {
            Json& slot = best[run.verifications.front().category];
            if (slot.is_null() || slot.get<int>() > *rank) slot = *rank;
        }
    }
    json["best"] = best;
    return JsonResponse(200, json);
}

Response Api::File(const std::string& dir, const std::string& path) {
    // An empty directory option means that site is not served.
    if (dir.empty()) return Error(404, "not-found", "no such page");
    const std::optional<std::string> decoded = Decode(path, false);
    // A decoded NUL or backslash answers not-found before any path is built.
    if (!decoded || decoded->find('\0') != std::string::npos || decoded->find('\\') != std::string::npos) {
        return Error(404, "not-found", "no such page");
    }
    std::filesystem::path relative;
    for (std::string_view rest = *decoded; !rest.empty();) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        // Empty and "." segments are dropped, so "/a//./b.css" becomes "a/b.css". ".." and any
        // segment starting with a dot, such as ".git", answer not-found.
        if (part.empty() || part == ".") continue;
        if (part == ".." || part.front() == '.') return Error(404, "not-found", "no such page");
        relative /= std::string(part);
    }
    std::filesystem::path file = std::filesystem::path(dir) / relative;
    std::error_code error;
    // A directory is served through its index.html, and a directory without one answers not-found
    // below.
    if (std::filesystem::is_directory(file, error)) file /= "index.html";
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // A missing file, a non-regular file or one above kMaxSiteFile all give the same not-found.
    if (error || !std::filesystem::is_regular_file(file, error) || size > kMaxSiteFile) {
        return Error(404, "not-found", "no such page");
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A read that fails partway also answers not-found rather than a partial file.
    if (!in) return Error(404, "not-found", "no such page");
    // The type comes from the final file, so a directory request is sent as HTML.
    Response response{200, ContentType(file), bytes.str(), {}};
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return response;
}

}  // namespace hopwick::board
