#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/Store.h"

// Live runs: a run the board watched arrive as it was played. Each chunk is
// stamped with the board's clock on arrival; the workers re-run the
// recording so far and hold it to that clock.
namespace hopwick::board {

inline constexpr double kTicksPerSecond = 64;
// Ticks a run may be ahead of the clock (network jitter, the first frame).
inline constexpr double kAheadTicks = 32;
// Seconds a run may arrive after its own game time.
inline constexpr double kLateSeconds = 2;
// A live chunk, as the API takes it: 2 s of inputs are far smaller.
inline constexpr std::size_t kMaxLiveChunkBytes = 64 * 1024;

// Still taking chunks or being re-run.
bool IsOpen(const LiveRun& run);
// A query's yes: `true` or `1`.
bool QueryFlag(std::string_view value);

// The chunks' ends and arrival times as one column of text, and back.
std::string JoinChunks(const std::vector<std::pair<std::int64_t, double>>& chunks);
std::vector<std::pair<std::int64_t, double>> ReadChunks(std::string_view text);

// Takes a chunk at `offset` that arrived at `at` (the serving side: only
// bytes are compared here, nothing is run). A gap or an overlap that differs
// fails the run. False when the run was not open.
bool AcceptChunk(LiveRun& run, std::int64_t offset, std::string_view bytes, double at, bool final);

// The workers' side: re-runs the recording at each chunk not yet checked and
// at its end, and fails or passes the run by the board's clock. The
// submission a passed run becomes is the caller's.
void CheckLive(LiveRun& run);

// One live run's work, for a worker: claims, checks, keeps, and on a pass
// submits the run for the live board. False when there was none.
bool WorkOnLive(Store& store, const std::string& owner, double leaseSeconds);

}  // namespace hopwick::board
