/*
 * Token-bucket check per address. A bucket starts full at perMinute tokens and refills at
 * perMinute/60 a second up to that cap. Each allowed call takes one token.
 */
#include "board/RateLimit.h"

#include <algorithm>
#include <cmath>

namespace hopwick::board {

std::optional<int> RateLimit::Take(const std::string& address, Clock::time_point now) {
    // A zero or negative limit turns limiting off.
    if (perMinute_ <= 0) return std::nullopt;
    const double capacity = perMinute_;
    const double perSecond = capacity / 60.0;
    std::lock_guard lock(mutex_);
    // Full buckets say nothing: drop them now and then, so that many
    // addresses cannot grow the table for ever.
    if (now - lastSweep_ > std::chrono::minutes(1)) {
        std::erase_if(buckets_, [&](const auto& entry) {
            return std::chrono::duration<double>(now - entry.second.at).count() * perSecond + entry.second.tokens >=
                   capacity;
        });
        lastSweep_ = now;
    }
    const auto [at, fresh] = buckets_.try_emplace(address, Bucket{capacity, now});
    Bucket& bucket = at->second;
    if (!fresh) {
        const double elapsed = std::chrono::duration<double>(now - bucket.at).count();
        bucket.tokens = std::min(capacity, bucket.tokens + elapsed * perSecond);
        bucket.at = now;
    }
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return std::nullopt;
    }
    // Waits out the missing fraction at the refill rate, at least 1 second: at 30 a minute (0.5/s)
    // with 0.2 tokens left, (1 - 0.2) / 0.5 = 1.6 rounds up to 2.
    return std::max(1, static_cast<int>(std::ceil((1.0 - bucket.tokens) / perSecond)));
}

}  // namespace hopwick::board
