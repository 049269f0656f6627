/*
 * Turns a recording into a Verification by running it through sim::Verify, reading the verifier's
 * line with ReadLine and filling ticks, splits, score and category from it; only a won game
 * becomes verified. VerifyClaim wraps this for workers' claims, moving a live run's win to the
 * live category.
 */
#include "board/Verifier.h"

#include <string>

#include "board/Line.h"
#include "script/Verify.h"

namespace hopwick::board {

namespace {

// One line of error text, without the verifier's "hopwick-sim: " prefix (13 characters).
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.starts_with("hopwick-sim: ")) line.erase(0, 13);
    return line;
}

}  // namespace

Verification VerifyRecording(std::string_view recording, int rules) {
    Verification verification;
    verification.rules = rules;
    // Rejected until the end, so every early return is a rejection with its reason.
    verification.status = "rejected";
    const sim::Verdict verdict = sim::Verify(recording);
    if (verdict.status == sim::kExitNotARun) {
        verification.reason = FirstLine(verdict.error);
        return verification;
    }
    if (!verdict.run) {
        verification.reason = "a script error: " + FirstLine(verdict.error);
        return verification;
    }
    verification.line = sim::VerifyLine(*verdict.run);
    const std::optional<LineFacts> facts = ReadLine(verification.line);
    if (!facts) {
        verification.reason = "the verifier's line cannot be read";
        return verification;
    }
    // The line's rules= replaces the caller's rules.
    verification.rules = facts->rules;
    verification.ticks = facts->ticks;
    verification.splits = facts->splits;
    verification.score = facts->score;
    verification.category = CategoryOf(*facts);
    // A lost, left or unfinished game stays rejected but keeps the facts read above.
    if (facts->outcome != "won") {
        verification.reason = facts->outcome == "lost"     ? "not a win: the game was lost"
                              : facts->outcome == "exited" ? "not a win: the game was left"
                                                           : "not a win: the recording ends before the game does";
        return verification;
    }
    verification.status = "verified";
    return verification;
}

Verification VerifyClaim(const Claim& claim, int rules) {
    Verification verification = VerifyRecording(claim.recording, rules);
    if (claim.live && verification.status == "verified") verification.category = "live";
    return verification;
}

int VerifierRules() { return sim::kRules; }

}  // namespace hopwick::board
