// libFuzzer target: any bytes as a request to the board's API. The first
// line is METHOD TARGET, an optional "Authorization: VALUE" line follows,
// then a blank line and the body. Besides the sanitizers' own checks, every
// request must keep the API's promises:
//   - the head is admitted or refused (4xx) before the body is looked at;
//   - no answer is a 5xx (the store here never fails);
//   - every error is JSON {"error": CODE, "message": TEXT}.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "board/Api.h"
#include "board/SqliteStore.h"

namespace {

using hopwick::board::Api;
using hopwick::board::ApiOptions;
using hopwick::board::Request;
using hopwick::board::Response;
using hopwick::board::SqliteStore;

SqliteStore& Store() {
    static SqliteStore store(":memory:");
    return store;
}

Api& TheApi() {
    static Api api(Store(), ApiOptions{0, "https://portal.example", "", "", {}}, nullptr);
    return api;
}

void Check(const Response& response) {
    if (response.status >= 500 || response.status < 200) std::abort();
    if (response.status < 400 || response.status == 204) return;
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    if (body.is_discarded() || !body.contains("error") || !body["error"].is_string() || !body.contains("message")) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = text.find('\n');
    const std::string_view first = text.substr(0, lineEnd);
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
    Request request;
    const std::size_t space = first.find(' ');
    request.head.method = std::string(first.substr(0, space));
    request.head.target = space == std::string_view::npos ? "/" : std::string(first.substr(space + 1));
    request.head.client = "192.0.2.1";
    constexpr std::string_view kAuthorization = "Authorization: ";
    if (text.starts_with(kAuthorization)) {
        const std::size_t end = text.find('\n');
        request.authorization = std::string(text.substr(kAuthorization.size(), end - kAuthorization.size()));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    if (text.starts_with("\n")) text.remove_prefix(1);
    request.body = std::string(text);
    request.head.contentLength = request.body.size();
    if (const auto refused = TheApi().Admit(request.head)) {
        Check(*refused);
        return 0;
    }
    Check(TheApi().Handle(request));
    return 0;
}
