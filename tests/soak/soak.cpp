// Plays the game for a long time with seeded pseudo-random key events (now
// and then thousands between two ticks), menu commands and window moves,
// restarting it whenever it ends, and checks after every tick that the state
// is one the game can be in. The same seed gives the same run, down to the
// final state's fingerprint.
//
//   hopwick-soak [TICKS] [SEED]
//
// A run of 100000 ticks or more must also have gone through all four levels,
// deaths, a game over, a win and a File > Exit, or it fails: a soak that
// stopped reaching them would pass without testing much.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/Game.h"
#include "support/RecordingPlatform.h"

namespace {

using hopwick::Game;
using hopwick::SceneObject;

bool OneOf(int value, std::initializer_list<int> allowed) {
    for (int a : allowed) {
        if (value == a) return true;
    }
    return false;
}

bool IsPlainDecimal(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The seven variables are 16-bit by type; a change of type would let them
// leave that range unnoticed.
static_assert(std::is_same_v<decltype(Game::XSpeed), std::int16_t> &&
              std::is_same_v<decltype(Game::YSpeed), std::int16_t> &&
              std::is_same_v<decltype(Game::FireYSpeed), std::int16_t> &&
              std::is_same_v<decltype(Game::AttackSpeed), std::int16_t> &&
              std::is_same_v<decltype(Game::FireXSpeed), std::int16_t> &&
              std::is_same_v<decltype(Game::BossJumpHits), std::int16_t> &&
              std::is_same_v<decltype(Game::BossFireHits), std::int16_t>);

// Empty when the state is sound, else what is wrong.
std::string CheckInvariants(const Game& game) {
    const auto& s = game.scene;
    if (!game.CurrentPlayerForm()) return "the player's form is none of the three";
    if (game.LivesLeft() < 0) return "lives caption " + s.livesLabel.Caption;
    if (game.CurrentLevel() == hopwick::kNoLevel) return "level caption " + game.Form1.Caption;
    if (!IsPlainDecimal(s.scoreLabel.Caption)) return "score caption " + s.scoreLabel.Caption;
    for (const SceneObject* object : s.DrawOrder()) {
        for (float value : {object->Left, object->Top, object->Width, object->Height}) {
            if (!std::isfinite(value)) return std::string(object->Name) + " has a coordinate that is not finite";
        }
    }
    if (!std::isfinite(game.Form1.Width)) return "the window's width is not finite";
    // What the game's own rules allow each variable to hold.
    if (!OneOf(game.XSpeed, {-50, 0, 50})) return "XSpeed " + std::to_string(game.XSpeed);
    if (game.YSpeed < -50) return "YSpeed " + std::to_string(game.YSpeed);
    if (!OneOf(game.FireXSpeed, {-40, 0, 40})) return "FireXSpeed " + std::to_string(game.FireXSpeed);
    if (!OneOf(game.AttackSpeed, {-10, 0})) return "AttackSpeed " + std::to_string(game.AttackSpeed);
    if (game.BossJumpHits < 0 || game.BossFireHits < 0) return "a negative boss hit count";
    return {};
}

// FNV-1a over the state, to show that a seed replays the same run.
class Fingerprint {
public:
    template <typename T>
    void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001b3ULL;
    }
    void Add(std::string_view text) {
        for (char c : text) Add(c);
        Add(text.size());
    }
    void Add(const Game& game) {
        for (const SceneObject* o : game.scene.DrawOrder()) {
            Add(o->Left), Add(o->Top), Add(o->Width), Add(o->Height), Add(o->Visible);
            Add(o->FillColor), Add(std::string_view(o->Caption)), Add(o->Picture);
        }
        Add(std::string_view(game.Form1.Caption)), Add(game.Form1.Width), Add(game.Form1.BackColor);
        for (std::int16_t v : {game.XSpeed, game.YSpeed, game.FireYSpeed, game.AttackSpeed, game.FireXSpeed,
                               game.BossJumpHits, game.BossFireHits}) {
            Add(v);
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

int main(int argc, char** argv) {
    const long long totalTicks = argc > 1 ? std::atoll(argv[1]) : 10'000'000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
    std::mt19937_64 random(seed);
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    // The four keys of the game, keys it ignores, and the ends of the range.
    static constexpr int kKeys[] = {hopwick::kKeyLeft, hopwick::kKeyUp, hopwick::kKeyRight, hopwick::kKeySpace,
                                    0, 13, 40, 65535};
    // Window tops in twips: on the primary screen, on a screen above it, far
    // down, and as far as a window's pixel position times 15 can go.
    static constexpr float kFarTops[] = {30, -405, -404, -9000, 300'000, -300'000, 3.2e10f, -3.2e10f};

    hopwick::test::RecordingPlatform platform;
    auto game = std::make_unique<Game>(platform);
    game->Start();
    Fingerprint fingerprint;
    long long ticks = 0, keyEvents = 0, menuCommands = 0, biggestBurst = 0, games = 1, exits = 0;
    long long levelChanges = 0, deaths = 0;
    long long reached[hopwick::kLevelCount + 1] = {0, 1, 0, 0, 0};  // games that got to each level

    while (ticks < totalTicks) {
        // Mostly a few events between ticks, now and then a burst of thousands.
        const long long burst = chance(1) ? 1000 + static_cast<long long>(random() % 4000)
                                          : static_cast<long long>(random() % 3);
        if (burst > biggestBurst) biggestBurst = burst;
        for (long long i = 0; i < burst; ++i) {
            const int key = kKeys[random() % std::size(kKeys)];
            if (chance(60)) game->KeyDown(key);
            else game->KeyUp(key);
            ++keyEvents;
        }
        // The menu commands, rarely: the boxes change nothing, Exit ends the game.
        if (random() % 5000 == 0) {
            const auto pick = random() % 3;
            if (pick == 0) game->ShowHowToPlay();
            else if (pick == 1) game->ShowAbout();
            else game->Exit(), ++exits;
            ++menuCommands;
        }
        // Random keys rarely finish a level; carry the player to the right
        // edge now and then so every level and the boss get played.
        if (random() % 2000 == 0) game->scene.Tovik.Left = 19080;
        if (random() % 5000 == 0) game->scene.Boss.Visible = false;
        if (random() % 10000 == 0) platform.windowTop = static_cast<float>(random() % 30000) - 10000;
        if (random() % 200000 == 0) platform.windowTop = kFarTops[random() % std::size(kFarTops)];

        if (!game->Ended()) {
            const int livesBefore = game->LivesLeft();
            const int levelBefore = game->CurrentLevel();
            const double scoreBefore = std::strtod(game->scene.scoreLabel.Caption.c_str(), nullptr);
            game->Tick();
            ++ticks;

            if (const std::string fault = CheckInvariants(*game); !fault.empty()) {
                std::fprintf(stderr, "soak: tick %lld (seed %u): %s\n", ticks, seed, fault.c_str());
                return 1;
            }
            // Within one game lives only go down, one at a time, levels only
            // up, one at a time, and the score never falls.
            const int lives = game->LivesLeft();
            const int level = game->CurrentLevel();
            const char* wrong = nullptr;
            if (lives > livesBefore || lives < livesBefore - 1) wrong = "the lives jumped";
            else if (level < levelBefore || level > levelBefore + 1) wrong = "the level jumped";
            else if (std::strtod(game->scene.scoreLabel.Caption.c_str(), nullptr) < scoreBefore) wrong = "the score fell";
            else if (lives == 0 && !game->Ended()) wrong = "no lives left but the game goes on";
            if (wrong != nullptr) {
                std::fprintf(stderr, "soak: tick %lld (seed %u): %s\n", ticks, seed, wrong);
                return 1;
            }
            deaths += livesBefore - lives;
            if (level != levelBefore) {
                ++levelChanges;
                ++reached[level];
            }
        }
        if (game->Ended()) {
            // The program ended: start it again, as a player would.
            fingerprint.Add(*game);
            game = std::make_unique<Game>(platform);
            game->Start();
            ++games;
            ++reached[1];
        }
    }
    fingerprint.Add(*game);
    const long long gameOvers = platform.Boxes("Game Over");
    const long long wins = platform.Boxes("YOU WIN!!!!!");

    std::printf("soak: seed %u: %lld ticks, %lld key events (bursts up to %lld between two ticks), %lld menu commands\n",
                seed, ticks, keyEvents, biggestBurst, menuCommands);
    std::printf("soak: %lld games: %lld game overs, %lld wins, %lld exits; %lld deaths, %lld level changes; "
                "games reaching level 1-1..1-4: %lld %lld %lld %lld\n",
                games, gameOvers, wins, exits, deaths, levelChanges, reached[1], reached[2], reached[3], reached[4]);
    std::printf("soak: final state fingerprint %016llx\n", static_cast<unsigned long long>(fingerprint.value()));

    if (totalTicks >= 100'000) {
        const bool covered = reached[hopwick::kLevelCount] > 0 && deaths > 0 && gameOvers > 0 && wins > 0 && exits > 0;
        if (!covered) {
            std::fprintf(stderr, "soak: the run missed part of the game (a level, a death, a game over, a win or an exit)\n");
            return 1;
        }
    }
    return 0;
}
