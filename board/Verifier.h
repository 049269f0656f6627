#pragma once

#include <cstddef>
#include <string_view>

#include "board/Store.h"
#include "script/Verify.h"

// The core's verifier as the board's workers call it, in their own process.
namespace hopwick::board {

// The recording limit: a script longer than this is not a run.
inline constexpr std::size_t kMaxRecordingBytes = sim::kLargestRunBytes;

// Runs the recording as a player's run: verified with its line for a win,
// else rejected with the reason.
Verification VerifyRecording(std::string_view recording, int rules);

// A claimed run verified: a live run's win ranks on the live board.
Verification VerifyClaim(const Claim& claim, int rules);

// The rules version the linked verifier speaks (its line's rules=).
int VerifierRules();

}  // namespace hopwick::board
