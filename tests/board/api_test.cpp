// The API apart from HTTP: routes, refusals from the head, submissions
// verified as a worker would, and hostile requests.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "BoardTestSupport.h"
#include "support/Scenarios.h"
#include "board/Api.h"
#include "board/SqliteStore.h"
#include "board/Verifier.h"

namespace hopwick::board {
namespace {

using Json = nlohmann::json;

// Each test gets a new folder, a SQLite store in it, and an Api whose wake callback counts its
// calls in wakes; the site folder is dir/site, the other options zero or empty.
class ApiTest : public ::testing::Test {
protected:
    TempDir dir;
    SqliteStore store{(dir.path() / "board.db").string()};
    int wakes = 0;
    Api api{store, ApiOptions{0, "", "", (dir.path() / "site").string(), {}}, [this] { ++wakes; }};

    Response Call(const std::string& method, const std::string& target, const std::string& body = "",
                  const std::string& authorization = "") {
        Request request{{method, target, "192.0.2.1", body.size(), false}, authorization, body};
        // As in the server, the head is judged first; a refused request never reaches Handle.
        if (std::optional<Response> refused = api.Admit(request.head)) return *refused;
        return api.Handle(request);
    }

    // What a worker does with every queued run.
    void Work() {
        // ClaimNext gives nothing once the queue is empty, ending the loop; each claim is verified
        // under rules 1 and finished as worker test:1.
        while (const std::optional<Claim> claim = store.ClaimNext("test:1", 30, 1)) {
            store.Finish(*claim, "test:1", VerifyRecording(claim->recording, 1));
        }
    }

    // Throws on a body that is not JSON, failing the test.
    static Json Body(const Response& response) { return Json::parse(response.body); }
};

TEST_F(ApiTest, ASubmittedWinIsVerifiedRankedAndPublic) {
    const std::string win = ScenarioText("replay_win.sim");
    Response sent = Call("POST", "/api/runs?name=Ann%20Lee", win);
    ASSERT_EQ(sent.status, 202) << sent.body;
    const Json answer = Body(sent);
    EXPECT_EQ(answer["status"], "queued");
    ASSERT_TRUE(answer.contains("token"));
    // The one accepted submission has called the wake callback once, before any work.
    EXPECT_EQ(wakes, 1);
    Work();

    const Json run = Body(Call("GET", "/api/runs/1"));
    EXPECT_EQ(run["status"], "verified");
    EXPECT_EQ(run["name"], "Ann Lee");
    EXPECT_EQ(run["rank"], 1);
    EXPECT_EQ(run["category"], "unassisted");
    EXPECT_EQ(run["ticks"], 2368);
    EXPECT_EQ(run["time"], "0:37.00");
    EXPECT_TRUE(run["line"].get<std::string>().starts_with("won ticks=2368 "));
    EXPECT_TRUE(run["reason"].is_null());

    const Json board = Body(Call("GET", "/api/boards/unassisted?limit=5"));
    ASSERT_EQ(board["runs"].size(), 1u);
    // Every board entry carries each of these fields.
    for (const char* field : {"rank", "name", "ticks", "id", "splits", "score", "date", "rules"}) {
        EXPECT_TRUE(board["runs"][0].contains(field)) << field;
    }
    EXPECT_EQ(Body(Call("GET", "/api/boards/unassisted/level-1"))["runs"][0]["ticks"], 538);

    const Response recording = Call("GET", "/api/runs/1/recording");
    EXPECT_EQ(recording.body, win);
    EXPECT_EQ(recording.contentType, "text/plain; charset=utf-8");
    // Recordings are served as plain text with nosniff as their only extra header.
    EXPECT_EQ(recording.headers, (decltype(recording.headers){{"X-Content-Type-Options", "nosniff"}}));

    // The same inputs again, with other comments and line ends, are the same
    // run; under another name they are refused.
    std::string copy = "# another comment\r\n" + win;
    // With the token from the first submission and the same name in another case, the copy is
    // accepted again.
    EXPECT_EQ(Call("POST", "/api/runs?name=ann%20lee", copy, "Bearer " + answer["token"].get<std::string>()).status, 202);
    EXPECT_EQ(Body(Call("POST", "/api/runs?name=Bob", copy))["error"], "same-run");
    // Player lookup ignores case: ANN LEE finds the run sent as Ann Lee, ranked first.
    EXPECT_EQ(Body(Call("GET", "/api/players/ANN%20LEE"))["best"]["unassisted"], 1);
}

TEST_F(ApiTest, RejectedRunsSayWhy) {
    const struct {
        std::string recording;
        std::string reason;
    } cases[] = {
        {ScenarioText("replay_lose.sim"), "not a win: the game was lost"},
        {"keydown 39\ntick 10\n", "not a win: the recording ends before the game does"},
        {"render x.png\n", "not a run: line 1: a player cannot render"},
        {"bogus\n", "a script error: line 1: "},
    };
    // Only the first submission goes without a token; the rest reuse it under the same name, so
    // the four are runs 1 to 4 in this order.
    const Json first = Body(Call("POST", "/api/runs?name=Dee", cases[0].recording));
    const std::string token = "Bearer " + first["token"].get<std::string>();
    for (std::size_t i = 1; i < std::size(cases); ++i) Call("POST", "/api/runs?name=Dee", cases[i].recording, token);
    Work();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Json run = Body(Call("GET", "/api/runs/" + std::to_string(i + 1)));
        EXPECT_EQ(run["status"], "rejected");
        // Reasons are matched by prefix, since a script error's message goes on past its line
        // number.
        EXPECT_TRUE(run["reason"].get<std::string>().starts_with(cases[i].reason)) << run["reason"];
        EXPECT_TRUE(run["rank"].is_null());
    }
}

TEST_F(ApiTest, HostileRequestsGetAClearClientError) {
    const std::string win = ScenarioText("replay_win.sim");
    const struct {
        std::string method;
        std::string target;
        std::string body;
        int status;
        std::string error;
    } cases[] = {
        {"POST", "/api/runs?name=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E", win, 400, "bad-name"},
        {"POST", "/api/runs?name=a%01b", win, 400, "bad-name"},
        {"POST", "/api/runs?name=" + std::string(10000, 'a'), win, 400, "bad-name"},
        {"POST", "/api/runs?name=%FF%FE", win, 400, "bad-name"},
        {"POST", "/api/runs?name=a%00b", win, 400, "bad-name"},
        {"POST", "/api/runs?name=%20ann", win, 400, "bad-name"},
        {"POST", "/api/runs?name=an%20%20n", win, 400, "bad-name"},
        {"POST", "/api/runs?name=x';DROP%20TABLE%20runs;--", win, 400, "bad-name"},
        {"POST", "/api/runs", win, 400, "bad-name"},
        {"POST", "/api/runs?name=ann", "", 400, "not-a-run"},
        {"POST", "/api/runs?name=ann", "tick 1\n\xff\xfe", 400, "not-a-run"},
        {"POST", "/api/runs?name=ann", std::string("tick 1\n\0tick", 11), 400, "not-a-run"},
        {"POST", "/api/runs?name=%zz", win, 400, "bad-request"},
        {"GET", "/api/runs/..%2F..%2Fetc%2Fpasswd", "", 404, "not-found"},
        {"GET", "/api/runs/../../etc/passwd", "", 404, "not-found"},
        {"GET", "/api/runs/1%20OR%201=1", "", 404, "not-found"},
        {"GET", "/api/runs/99999999999999999999999", "", 404, "not-found"},
        {"GET", "/api/runs/-1", "", 404, "not-found"},
        {"GET", "/api/boards/unassisted?limit=-5", "", 400, "bad-limit"},
        {"GET", "/api/boards/unassisted?limit=abc", "", 400, "bad-limit"},
        {"GET", "/api/boards/everything", "", 404, "not-found"},
        {"GET", "/api/boards/unassisted/level-9", "", 404, "not-found"},
        {"GET", "/api/players/" + std::string(100000, 'x'), "", 404, "not-found"},
        {"GET", "/api/players/%3Cscript%3E", "", 404, "not-found"},
        {"DELETE", "/api/runs/1", "", 405, "method-not-allowed"},
        {"POST", "/api", win, 404, "not-found"},
        {"GET", "/api/runs", "", 405, "method-not-allowed"},
        {"GET", "/board/../../etc/passwd", "", 404, "not-found"},
        {"GET", "/board/%2e%2e/%2e%2e/etc/passwd", "", 404, "not-found"},
        {"GET", "/api/boards/unassisted?limit=" + std::string(100000, '9'), "", 400, "bad-limit"},
    };
    // Each hostile request must get its status and a JSON body with an error code and a message
    // string.
    for (const auto& c : cases) {
        const Response response = Call(c.method, c.target, c.body);
        // Targets are cut to 80 characters so the long cases keep failure messages short.
        EXPECT_EQ(response.status, c.status) << c.method << " " << c.target.substr(0, 80);
        // Parsing without exceptions marks a non-JSON body as discarded instead of throwing.
        const Json body = Json::parse(response.body, nullptr, false);
        ASSERT_FALSE(body.is_discarded()) << response.body;
        EXPECT_EQ(body["error"], c.error) << c.target.substr(0, 80);
        EXPECT_TRUE(body["message"].is_string());
    }
    // None of the requests, even those carrying a valid recording, stored a run.
    EXPECT_EQ(store.Runs().size(), 0u);
}

TEST_F(ApiTest, SubmissionsAreRefusedFromTheirHeadBeforeTheBodyIsRead) {
    // A second Api on the same store, with 10 as its first option and no wake callback.
    Api limited10{store, ApiOptions{10, "", "", "", {}}, nullptr};
    // One byte over kMaxRecordingBytes is refused with 413 from the head alone.
    RequestHead head{"POST", "/api/runs?name=ann", "192.0.2.7", kMaxRecordingBytes + 1, false};
    EXPECT_EQ(limited10.Admit(head)->status, 413);
    head.contentLength.reset();
    // A submission with no length is refused with 411.
    EXPECT_EQ(limited10.Admit(head)->status, 411);
    head.contentLength = 100;
    // The two refusals above used none of the client's allowance: ten more are admitted, and the
    // eleventh gets 429.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(limited10.Admit(head)) << i;
    const std::optional<Response> limited = limited10.Admit(head);
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 429);
    EXPECT_EQ(Body(*limited)["error"], "rate-limited");
    ASSERT_EQ(limited->headers.size(), 1u);
    EXPECT_EQ(limited->headers[0].first, "Retry-After");
    EXPECT_EQ(limited->headers[0].second, "6");
    head.client = "192.0.2.8";
    // Another client address is still admitted, so the limit counts per client.
    EXPECT_FALSE(limited10.Admit(head));
}

TEST_F(ApiTest, TheBoardsPageIsServedFromItsFolder) {
    // The Api was given dir/site as its folder, which the fixture does not create.
    std::filesystem::create_directories(dir.path() / "site");
    std::ofstream(dir.path() / "site" / "index.html") << "<p>board</p>";
    const Response page = Call("GET", "/board");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<p>board</p>");
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    // /board and /board/ both serve index.html.
    EXPECT_EQ(Call("GET", "/board/").body, "<p>board</p>");
    // A file missing from the folder is 404.
    EXPECT_EQ(Call("GET", "/board/missing.js").status, 404);
    EXPECT_EQ(Call("GET", "/").status, 404);  // no --site
}

}  // namespace
}  // namespace hopwick::board
