#include "board/Verifier.h"

#include <sstream>
#include <string>

#include "board/Line.h"
#include "script/Verify.h"

namespace hopwick::board {

namespace {

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.starts_with("hopwick-sim: ")) line.erase(0, 13);
    return line;
}

}  // namespace

Verification VerifyRecording(std::string_view recording, int rules) {
    Verification verification;
    verification.rules = rules;
    verification.status = "rejected";
    if (recording.size() > kMaxRecordingBytes) {
        verification.reason = "not a run: over the 4 MiB limit";
        return verification;
    }
    std::istringstream script{std::string(recording)};
    std::ostringstream out;
    std::ostringstream err;
    const int status = sim::VerifyScript(script, out, err);
    if (status == sim::kExitNotARun) {
        verification.reason = FirstLine(err.str());
        return verification;
    }
    if (status != 0) {
        verification.reason = "a script error: " + FirstLine(err.str());
        return verification;
    }
    verification.line = FirstLine(out.str());
    const std::optional<LineFacts> facts = ReadLine(verification.line);
    if (!facts) {
        verification.reason = "the verifier's line cannot be read";
        return verification;
    }
    if (facts->rules != 0) verification.rules = facts->rules;
    verification.ticks = facts->ticks;
    verification.splits = facts->splits;
    verification.score = facts->score;
    verification.category = CategoryOf(*facts);
    if (facts->outcome != "won") {
        verification.reason = facts->outcome == "lost"     ? "not a win: the game was lost"
                              : facts->outcome == "exited" ? "not a win: the game was left"
                                                           : "not a win: the recording ends before the game does";
        return verification;
    }
    verification.status = "verified";
    return verification;
}

int VerifierRules() {
    std::istringstream empty;
    std::ostringstream out;
    std::ostringstream err;
    sim::VerifyScript(empty, out, err);
    const std::optional<LineFacts> facts = ReadLine(FirstLine(out.str()));
    return facts ? facts->rules : 0;
}

}  // namespace hopwick::board
