#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/KeyCodes.h"
#include "game/Platform.h"
#include "scene/Contact.h"
#include "scene/Palette.h"
#include "scene/Scene.h"
#include "scene/Sizes.h"

namespace hopwick {

// Levels 1 to 4 are "Level 1-1" to "Level 1-4"; a caption that is none of
// them, which only a script can set, is no level.
inline constexpr int kLevelCount = 4;
inline constexpr int kNoLevel = 0;
std::string_view LevelCaption(int level);

// The window's own attributes that the game reads and writes.
struct Form1Attributes {
    std::string Caption{LevelCaption(1)};
    OleColor BackColor = palette::kSky;
    float Width = sizes::kSurface.width;  // outer width in twips
    float ScaleHeight = sizes::kSurface.height;
};


// The player is small, big, or big with fire power. The form is kept in the
// player's size and the fireball's colour, nowhere else.
enum class PlayerForm : std::uint8_t { Small, Big, Fire };

// The whole game state and every procedure of the game. Deterministic: the
// same events in the same order give the same state, bit for bit.
class Game {
public:
    explicit Game(Platform& platform);

    Scene scene;
    Form1Attributes Form1;

    std::int16_t XSpeed = 0;
    std::int16_t YSpeed = 0;
    std::int16_t FireYSpeed = 0;
    std::int16_t AttackSpeed = 0;
    std::int16_t FireXSpeed = 0;
    std::int16_t BossJumpHits = 0;
    std::int16_t BossFireHits = 0;

    // True once the program has ended (File > Exit, game over, win).
    bool Ended() const { return ended_; }
    Platform& platform() { return platform_; }

    // Events.
    void Start();
    void Tick();
    void KeyDown(int keyCode);
    void KeyUp(int keyCode);
    void Exit();
    void ShowHowToPlay();
    void ShowAbout();

    // The checks of the tick, in the tick's order.
    void CheckLevelEnd();
    void MoveLifts();
    void CheckFloors();
    void CheckBricks();
    void CheckQuestionBlocks();
    void CheckLifts();
    void CheckMushroom();
    void CheckFireFlower();
    void CheckLava();
    void CheckWumpet();
    void CheckZorbin();
    void FireballHitsWumpet();
    void FireballHitsZorbin();
    void FireballFloors();
    void FireballBricks();
    void FireballQuestionBlocks();
    void FireballHitsBoss();
    void CheckBossVolley();
    void CheckBoss();
    // The boss's volley flies on in level 1-4, and is sent again.
    void MoveBossVolley();

    // Level set-ups, parking, lives and defeats.
    void LoadLevel1();
    void LoadLevel2();
    void LoadLevel3();
    void LoadLevel4();
    void LoadLevel(int level);  // LoadLevel1 to LoadLevel4; no level loads nothing
    void HideBricks();
    void HideQuestionBlocks();
    void HideEnemies();
    void HidePowerUps();
    void HideLifts();
    void LoseLife();
    void KillWumpet();
    void KillZorbin();
    void HitBoss();

    // The score addition: the caption's leading number plus `points`.
    void AddScore(double points);

    // The level being played, from the window's caption; kNoLevel for any
    // other caption.
    int CurrentLevel() const;
    // The lives left, 3 to 0, from the lives caption; -1 for any other caption.
    int LivesLeft() const;

    // The player's whole form: its size and the fireball's colour. A script
    // may set a mix that is none of the three forms.
    void SetPlayerForm(PlayerForm form);
    std::optional<PlayerForm> CurrentPlayerForm() const;

private:
    void EndProgram();
    void LandOn(const SceneObject& solid);    // stop the fall, bottom edge on the top edge
    void PutUnder(const SceneObject& solid);  // top edge on the bottom edge, stop the rise
    void Hurt(Side side, const SceneObject& opponent);
    void CheckWalker(SceneObject& enemy, void (Game::*kill)());
    void Kill(SceneObject& enemy, double points);
    void DefeatBoss();
    void ParkTops(std::span<SceneObject> objects, float top);

    // The player against a row of solid things: it lands on top and stops
    // running at the sides; a bump from below does what `fromBelow(solid,
    // index)` says, since that is where solid things differ.
    template <typename FromBelow>
    void CheckSolids(std::span<SceneObject> solids, FromBelow fromBelow);

    // What the rules ask of the player's form. Each rule asks in its own way,
    // which matters only for a mix that a script has set.
    bool IsSmall() const;       // exactly the small size
    bool IsBig() const;         // exactly the big size, which the fire form has too
    bool HasFirePower() const;  // the fireball's colour alone
    bool CanShoot() const;      // the big size and fire power
    // What changes it: the power-ups and the hurt rule.
    void Grow();
    void Shrink();
    void GainFirePower();
    void LoseFirePower();

    Platform& platform_;
    bool ended_ = false;
};

// A procedure of the game by the name scripts call it.
struct Procedure {
    std::string_view name;
    void (Game::*run)();
};

// The tick's nineteen checks in the tick's order: the one list that both
// the tick and the table of procedures read.
inline constexpr Procedure kTickChecks[] = {
    {"CheckLevelEnd", &Game::CheckLevelEnd},
    {"MoveLifts", &Game::MoveLifts},
    {"CheckFloors", &Game::CheckFloors},
    {"CheckBlocks", &Game::CheckBricks},
    {"CheckQuestionBlocks", &Game::CheckQuestionBlocks},
    {"CheckMovingBlocks", &Game::CheckLifts},
    {"CheckMushroom", &Game::CheckMushroom},
    {"CheckFireFlower", &Game::CheckFireFlower},
    {"CheckLava", &Game::CheckLava},
    {"CheckWumpet", &Game::CheckWumpet},
    {"CheckZorbin", &Game::CheckZorbin},
    {"FireballHitsWumpet", &Game::FireballHitsWumpet},
    {"FireballHitsZorbin", &Game::FireballHitsZorbin},
    {"FireballFloors", &Game::FireballFloors},
    {"FireballBlocks", &Game::FireballBricks},
    {"FireballGoldBlocks", &Game::FireballQuestionBlocks},
    {"FireballHitsBoss", &Game::FireballHitsBoss},
    {"CheckBossAttack", &Game::CheckBossVolley},
    {"CheckBoss", &Game::CheckBoss},
};

// Every procedure `hopwick-sim` can call, by name.
std::span<const Procedure> Procedures();

}  // namespace hopwick
