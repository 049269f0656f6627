/*
 * Holds live runs to the board's clock. AcceptChunk only appends bytes and stamps each chunk's end
 * with its arrival time. CheckLive re-verifies the recording up to each new chunk end and fails a
 * run that is ahead of the elapsed time; after the last chunk it verifies the whole recording and
 * fails a run that arrived too late. WorkOnLive claims a run from the store, checks it, turns a
 * pass into a submission and merges the outcome with any chunks that came meanwhile.
 */
#include "board/Live.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "board/Identity.h"
#include "board/Verifier.h"
#include "script/Run.h"

namespace hopwick::board {

namespace {

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

// The game time of the recording's first `end` bytes: only whole lines
// count, a line cut by a chunk's end comes with the next.
std::int64_t TicksAt(const std::string& recording, std::int64_t end) {
    // With end 130 and the last newline at byte 110, the first 111 bytes are verified; the partial
    // line after them waits for a later chunk.
    const std::size_t newline = recording.rfind('\n', static_cast<std::size_t>(end) - 1);
    if (end == 0 || newline == std::string::npos) return 0;
    return VerifyRecording(std::string_view(recording).substr(0, newline + 1), VerifierRules()).ticks;
}

void FailLive(LiveRun& run, std::string reason) {
    run.status = "failed";
    run.reason = std::move(reason);
}

}  // namespace

bool IsOpen(const LiveRun& run) { return run.status == "open"; }

bool QueryFlag(std::string_view value) { return value == "true" || value == "1"; }

std::string JoinChunks(const std::vector<std::pair<std::int64_t, double>>& chunks) {
    std::string text;
    for (const auto& [end, at] : chunks) {
        char pair[64];
        std::snprintf(pair, sizeof pair, "%s%lld@%.6f", text.empty() ? "" : ",", static_cast<long long>(end), at);
        text += pair;
    }
    return text;
}

std::vector<std::pair<std::int64_t, double>> ReadChunks(std::string_view text) {
    std::vector<std::pair<std::int64_t, double>> chunks;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string pair(text.substr(0, comma));
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
        const std::size_t at = pair.find('@');
        chunks.emplace_back(std::stoll(pair.substr(0, at)), std::stod(pair.substr(at + 1)));
    }
    return chunks;
}

bool AcceptChunk(LiveRun& run, std::int64_t offset, std::string_view bytes, double at, bool final) {
    // A run that has failed, has passed or has taken its final chunk refuses more chunks, and the
    // false return tells the caller nothing changed.
    if (run.status != "open" || run.final) return false;
    const auto size = static_cast<std::int64_t>(run.recording.size());
    if (offset > size) {
        FailLive(run, "a chunk is missing: bytes " + std::to_string(size) + " to " + std::to_string(offset) +
                          " never arrived");
        return true;
    }
    // Bytes the board already holds must match. With 100 bytes held, a 50-byte chunk at offset 80
    // has its first 20 bytes compared and its last 30 appended, ending at 130. A chunk that lies
    // wholly inside what is held appends nothing but still records its arrival.
    const std::size_t overlap = std::min<std::size_t>(static_cast<std::size_t>(size - offset), bytes.size());
    if (run.recording.compare(static_cast<std::size_t>(offset), overlap, bytes.substr(0, overlap)) != 0) {
        FailLive(run, "a chunk differs from the bytes the board has at " + std::to_string(offset));
        return true;
    }
    run.recording.append(bytes.substr(overlap));
    if (run.recording.size() > kMaxRecordingBytes) {
        FailLive(run, "the recording is over 4 MiB");
        return true;
    }
    run.chunks.emplace_back(static_cast<std::int64_t>(run.recording.size()), at);
    run.final = final;
    return true;
}

void CheckLive(LiveRun& run) {
    for (const auto& [end, at] : run.chunks) {
        if (run.status != "open") return;
        // Each chunk end is re-run once; checked is the end of the last chunk already held to the
        // clock.
        if (end <= run.checked) continue;
        const std::int64_t ticks = TicksAt(run.recording, end);
        const double elapsed = at - run.t0;
        // Ten seconds after t0 a run may have played at most 64 × 10 + 32 = 672 ticks, so 700
        // ticks fails it.
        if (static_cast<double>(ticks) > kTicksPerSecond * elapsed + kAheadTicks) {
            FailLive(run, "ahead of the clock: " + std::to_string(ticks) + " ticks played after " + Seconds(elapsed) +
                              " s");
            return;
        }
        run.checked = end;
    }
    // The full verdict waits until the final chunk has come and every byte has been checked
    // against the clock.
    if (!run.final || run.status != "open" || run.checked < static_cast<std::int64_t>(run.recording.size())) return;
    const Verification verification = VerifyRecording(run.recording, VerifierRules());
    if (verification.status != "verified") {
        FailLive(run, verification.reason);
        return;
    }
    const double elapsed = run.chunks.back().second - run.t0;
    const double gameTime = static_cast<double>(verification.ticks) / kTicksPerSecond;
    // 6400 ticks are 100 s of play. If the last chunk came 103 s after t0, the run is past the 2 s
    // allowed and fails.
    if (elapsed > gameTime + kLateSeconds) {
        FailLive(run, "too late: " + sim::GameTime(static_cast<std::uint64_t>(verification.ticks)) + " of play arrived after " +
                          Seconds(elapsed) + " s (slowed down or paused)");
        return;
    }
    run.status = "passed";
}

bool WorkOnLive(Store& store, const std::string& owner, double leaseSeconds) {
    const std::optional<LiveRun> claimed = store.ClaimLive(owner, leaseSeconds);
    if (!claimed) return false;
    LiveRun checked = *claimed;
    CheckLive(checked);
    if (checked.status == "passed") {
        // A pass becomes an ordinary submission whose identity carries a "live:" prefix, so it
        // differs from the plain RunIdentity of the same inputs.
        const SubmitAnswer answer = store.Submit(Submission{checked.name, checked.nameKey, checked.tokenHash,
                                                            checked.newTokenHash,
                                                            "live:" + RunIdentity(checked.recording),
                                                            checked.recording});
        switch (answer.result) {
        case SubmitResult::Queued:
        case SubmitResult::NewPlayer:
        case SubmitResult::Known: checked.run = answer.id; break;
        case SubmitResult::NameTaken:
        case SubmitResult::BadToken: FailLive(checked, "the name is another player's"); break;
        case SubmitResult::Banned: FailLive(checked, "this player may not submit runs"); break;
        case SubmitResult::SameRunOther: FailLive(checked, "these inputs are already another player's run"); break;
        }
    }
    // What was re-run stays checked even when a chunk came meanwhile; a
    // run the serving side failed meanwhile stays failed.
    store.UpdateLive(checked.liveTokenHash, [&](LiveRun& run) {
        run.checked = std::max(run.checked, checked.checked);
        // A verdict replaces an open stored run. A still-open result is written back only when the
        // stored checkpoint is not past the worker's.
        if (run.status == "open" && (checked.status != "open" || run.checked == checked.checked)) {
            run.status = checked.status;
            run.reason = checked.reason;
            run.run = checked.run;
        }
        return true;
    });
    return true;
}

}  // namespace hopwick::board
