#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/Platform.h"
#include "scene/Convert.h"
#include "scene/Rect.h"
#include "scene/Scene.h"

namespace hopwick {

// The window's own attributes that the game reads and writes.
struct Form1Attributes {
    std::string Caption = "Level 1-1";
    OleColor BackColor = 0x00FFFF00;
    float Width = 19080;  // outer width in twips
    float ScaleHeight = 5520;
};

// Virtual-key codes the game reacts to.
enum KeyCode : int { kKeySpace = 32, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39 };

enum class Side : std::uint8_t { Above, Below, Right, Left };

// How `mover` touches `solid`: nothing when their rectangles do not overlap,
// else the side of least penetration (ties: above, below, right, left).
// Inline: the tick asks it some fifty times, nearly always of objects apart.
inline std::optional<Side> Contact(const SceneObject& mover, const SceneObject& solid) {
    if (!Overlaps(mover, solid)) return std::nullopt;

    const auto depth = [](double a, double b, double c) { return ToInt16(a + b - c); };
    const std::int16_t above = depth(mover.Top, mover.Height, solid.Top);
    const std::int16_t below = depth(solid.Top, solid.Height, mover.Top);
    const std::int16_t right = depth(solid.Left, solid.Width, mover.Left);
    const std::int16_t left = depth(mover.Left, mover.Width, solid.Left);

    if (above <= below && above <= right && above <= left) return Side::Above;
    if (below <= right && below <= left) return Side::Below;
    if (right <= left) return Side::Right;
    return Side::Left;
}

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
    void Form_Load();
    void Timer1_Timer();
    void Form_KeyDown(int keyCode);
    void Form_KeyUp(int keyCode);
    void mnuExit_Click();
    void mnuHTP_Click();
    void mnuAbout_Click();

    // The checks of the tick, in the tick's order.
    void CheckLevelEnd();
    void MoveLifts();
    void CheckFloors();
    void CheckBlocks();
    void CheckQuestionBlocks();
    void CheckMovingBlocks();
    void CheckMushroom();
    void CheckFireFlower();
    void CheckLava();
    void CheckWumpet();
    void CheckZorbin();
    void FireballHitsWumpet();
    void FireballHitsZorbin();
    void FireballFloors();
    void FireballBlocks();
    void FireballGoldBlocks();
    void FireballHitsBoss();
    void CheckBossAttack();
    void CheckBoss();

    // Level set-ups, parking, lives and defeats.
    void LoadLevel1();
    void LoadLevel2();
    void LoadLevel3();
    void LoadLevel4();
    void HideBlocks();
    void HideQuestionBlocks();
    void HideEnemies();
    void HidePowerUps();
    void HideMovingBlocks();
    void LoseLife();
    void KillWumpet();
    void KillZorbin();
    void HitBoss();

    // The score addition: the caption's leading number plus `points`.
    void AddScore(double points);

private:
    void EndProgram();
    void LandOn(const SceneObject& solid);    // stop the fall, bottom edge on the top edge
    void PutUnder(const SceneObject& solid);  // top edge on the bottom edge, stop the rise
    void Hurt(Side side, const SceneObject& opponent);
    void CheckWalker(SceneObject& enemy, void (Game::*kill)());
    void Kill(SceneObject& enemy, double points);
    void DefeatBoss();
    void ParkTops(std::span<SceneObject> objects, float top);

    bool IsLevel(std::string_view caption) const { return Form1.Caption == caption; }
    bool IsSmall() const;
    bool IsBig() const;
    bool HasFirePower() const;

    Platform& platform_;
    bool ended_ = false;
};

// Every procedure `hopwick-sim` can call, by name.
struct Procedure {
    std::string_view name;
    void (Game::*run)();
};
std::span<const Procedure> Procedures();

}  // namespace hopwick
