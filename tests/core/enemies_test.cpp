// The player against the walking enemies, the boss and its projectiles: one
// contact side rule, one hurt rule. And the fireball against the walkers.

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "support/GameTest.h"

namespace hopwick::test {
namespace {

// Stomp hides the opponent and adds its points. BossLanding counts a landing and sends the player
// back to Left 1200. FireLost only drops the fire colour. Shrunk makes a big player small and may
// move it. Dies costs a life.
enum class Outcome { Stomp, BossLanding, FireLost, Shrunk, Dies };

struct Opponent {
    const char* name;
    // Returns a reference into the scene, so a case can move and inspect the same object that the
    // check reads.
    SceneObject& (*get)(Scene&);
    // The Game member that judges contact with this opponent.
    void (Game::*check)();
    int points;  // for a stomp
};

// A stomp scores 150 for a Wumpet and 175 for a Zorbin. The boss and projectiles carry 0 because
// no table row has them stomped.
const Opponent kWumpet{"Wumpet", [](Scene& s) -> SceneObject& { return s.Wumpet; }, &Game::CheckWumpet, 150};
const Opponent kZorbin{"Zorbin", [](Scene& s) -> SceneObject& { return s.Zorbin; }, &Game::CheckZorbin, 175};
const Opponent kBoss{"Boss", [](Scene& s) -> SceneObject& { return s.Boss; }, &Game::CheckBoss, 0};
// Both projectiles share CheckBossVolley. It checks the whole volley, so the others must be parked
// out of reach for one contact to be seen.
const Opponent kAttack0{"BossAttack(0)", [](Scene& s) -> SceneObject& { return s.bossVolley[0]; },
                        &Game::CheckBossVolley, 0};
const Opponent kAttack2{"BossAttack(2)", [](Scene& s) -> SceneObject& { return s.bossVolley[2]; },
                        &Game::CheckBossVolley, 0};

struct ContactCase {
    const Opponent* opponent;
    PlayerForm form;
    Place place;
    Outcome outcome;
    // Examples of the push rule: a big player pushed right of a Wumpet goes to 8000 + 495 + 120 =
    // 8615, and pushed left to 7500. A Below hit keeps the placed Left of 8000. BelowLeftTie keeps
    // its placed Left, 8000 - 615 + 20 = 7405.
    float leftAfter = 0;  // the player's Left after a shrink
};

// Every opponent stands at (8000, 3000); the player is 20 twips into it on
// the given side. Pushes: right to Left + Width + 120, left to Left - 500.
const ContactCase kContacts[] = {
    {&kWumpet, PlayerForm::Small, Place::Above, Outcome::Stomp},
    {&kWumpet, PlayerForm::Big, Place::Above, Outcome::Stomp},
    {&kWumpet, PlayerForm::Fire, Place::Above, Outcome::Stomp},
    {&kWumpet, PlayerForm::Fire, Place::Below, Outcome::FireLost},
    {&kWumpet, PlayerForm::Fire, Place::Right, Outcome::FireLost},
    {&kWumpet, PlayerForm::Fire, Place::Left, Outcome::FireLost},
    {&kWumpet, PlayerForm::Big, Place::Below, Outcome::Shrunk, 8000},
    {&kWumpet, PlayerForm::Big, Place::Right, Outcome::Shrunk, 8000 + 495 + 120},
    {&kWumpet, PlayerForm::Big, Place::Left, Outcome::Shrunk, 7500},
    {&kWumpet, PlayerForm::Small, Place::Below, Outcome::Dies},
    {&kWumpet, PlayerForm::Small, Place::Right, Outcome::Dies},
    {&kWumpet, PlayerForm::Small, Place::Left, Outcome::Dies},
    {&kWumpet, PlayerForm::Big, Place::AboveRightTie, Outcome::Stomp},
    {&kWumpet, PlayerForm::Big, Place::BelowLeftTie, Outcome::Shrunk, 8000 - 615 + 20},
    {&kWumpet, PlayerForm::Big, Place::RightLeftTie, Outcome::Shrunk, 8000 + 495 + 120},
    {&kZorbin, PlayerForm::Small, Place::Above, Outcome::Stomp},
    {&kZorbin, PlayerForm::Fire, Place::Below, Outcome::FireLost},
    {&kZorbin, PlayerForm::Big, Place::Right, Outcome::Shrunk, 8000 + 495 + 120},
    {&kZorbin, PlayerForm::Big, Place::Left, Outcome::Shrunk, 7500},
    {&kZorbin, PlayerForm::Small, Place::Left, Outcome::Dies},
    {&kBoss, PlayerForm::Small, Place::Above, Outcome::BossLanding},
    {&kBoss, PlayerForm::Fire, Place::Above, Outcome::BossLanding},
    {&kBoss, PlayerForm::Big, Place::AboveRightTie, Outcome::BossLanding},
    {&kBoss, PlayerForm::Fire, Place::Left, Outcome::FireLost},
    {&kBoss, PlayerForm::Big, Place::Below, Outcome::Shrunk, 8000},
    {&kBoss, PlayerForm::Big, Place::Right, Outcome::Shrunk, 8000 + 1215 + 120},
    {&kBoss, PlayerForm::Big, Place::Left, Outcome::Shrunk, 7500},
    {&kBoss, PlayerForm::Small, Place::Right, Outcome::Dies},
    // A projectile has no landing exception.
    {&kAttack0, PlayerForm::Big, Place::Above, Outcome::Shrunk, 8000},
    {&kAttack0, PlayerForm::Fire, Place::Above, Outcome::FireLost},
    {&kAttack0, PlayerForm::Small, Place::Above, Outcome::Dies},
    {&kAttack0, PlayerForm::Big, Place::Below, Outcome::Shrunk, 8000},
    {&kAttack0, PlayerForm::Big, Place::Right, Outcome::Shrunk, 8000 + 855 + 120},
    {&kAttack0, PlayerForm::Big, Place::Left, Outcome::Shrunk, 7500},
    {&kAttack2, PlayerForm::Big, Place::Right, Outcome::Shrunk, 8000 + 855 + 120},
    {&kAttack2, PlayerForm::Small, Place::Left, Outcome::Dies},
};

void PrintTo(const ContactCase& c, std::ostream* os) {
    *os << c.opponent->name << ", " << FormName(c.form) << ", " << PlaceName(c.place);
}

// Each kContacts row runs as one instance of StompLandOrHurt.
class OpponentContactTest : public GameTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(OpponentContactTest, StompLandOrHurt) {
    const ContactCase& c = GetParam();
    // Level 1-4, where a death restarts the player at Left 1200 at its height.
    EnterLevel(4);
    // Moves every opponent far away, so that the check meets only the one placed below.
    ParkOpponents();
    SceneObject& o = c.opponent->get(scene);
    o.Left = 8000;
    o.Top = 3000;
    // Shown first, so that a stomp can be seen by its turning hidden.
    o.Visible = true;
    game.SetPlayerForm(c.form);
    // w is read after the form is set, because both the placement and the expected fireball Left
    // depend on it.
    const float w = scene.Tovik.Width;
    // For example, a big player Above a Wumpet is put at (8000, 3000 - 855 + 20) = (8000, 2165).
    const auto [left, top] = PlaceAgainst(o, {w, scene.Tovik.Height}, c.place);
    PlacePlayer(left, top);
    // A score above zero shows an addition as a sum (50 + 150 = 200 for a Wumpet), and also shows
    // a reset.
    scene.scoreLabel.Caption = "50";
    // Odd speeds that no contact would set, so any write to them fails the checks below.
    game.XSpeed = 50;
    game.YSpeed = 7;
    game.FireXSpeed = 40;
    game.FireYSpeed = 5;
    // The fireball flies far from the opponent, so only a stomp can move or hide it.
    scene.Fireball.Visible = true;  // in flight
    scene.Fireball.Left = 1000;
    scene.Fireball.Top = 1000;
    const OleColor colour = scene.Fireball.FillColor;

    (game.*c.opponent->check)();

    // No contact changes the player's speeds or the fireball's.
    EXPECT_EQ(game.XSpeed, 50);
    EXPECT_EQ(game.YSpeed, 7);
    EXPECT_EQ(game.FireXSpeed, 40);
    EXPECT_EQ(game.FireYSpeed, 5);
    EXPECT_TRUE(platform.events.empty());

    // Outside a stomp or a death, the opponent must keep its place and stay shown. A death's
    // effect on the opponent is not checked.
    const bool opponentUntouched = c.outcome != Outcome::Stomp && c.outcome != Outcome::Dies;
    if (opponentUntouched) {
        EXPECT_TRUE(o.Visible);
        EXPECT_EQ(o.Left, 8000);
        EXPECT_EQ(o.Top, 3000);
    }
    if (c.outcome != Outcome::Stomp) {
        EXPECT_EQ(scene.scoreLabel.Caption, "50");
        EXPECT_TRUE(scene.Fireball.Visible);
        EXPECT_EQ(scene.Fireball.Left, 1000);
    }
    // Only a landing on the boss counts, so a projectile touched from above adds nothing.
    if (c.outcome != Outcome::BossLanding) {
        EXPECT_EQ(game.BossJumpHits, 0);
    }
    // Lives start at 3; only a death takes one.
    EXPECT_EQ(scene.livesLabel.Caption, c.outcome == Outcome::Dies ? "Lives: 2" : "Lives: 3");

    switch (c.outcome) {
    case Outcome::Stomp:
        EXPECT_FALSE(o.Visible);
        EXPECT_EQ(o.Top, 10000);
        EXPECT_EQ(o.Left, 8000);
        EXPECT_EQ(scene.scoreLabel.Caption, std::to_string(50 + c.opponent->points));
        // The fireball, even in flight, goes hidden to the player's top right corner.
        EXPECT_FALSE(scene.Fireball.Visible);
        // The player's right edge at the height of its top, e.g. 8000 + 615 = 8615 and 2165 for a
        // big player above a Wumpet.
        EXPECT_EQ(scene.Fireball.Left, left + w);
        EXPECT_EQ(scene.Fireball.Top, top);
        EXPECT_EQ(scene.Fireball.FillColor, colour);
        EXPECT_EQ(scene.Tovik.Left, left);
        EXPECT_EQ(scene.Tovik.Top, top);
        EXPECT_EQ(scene.Tovik.Width, w);
        break;
    case Outcome::BossLanding:
        EXPECT_EQ(game.BossJumpHits, 1);
        // A landing restarts the player at Left 1200 like a death does, but keeps the life and the
        // form.
        EXPECT_EQ(scene.Tovik.Left, 1200);
        EXPECT_EQ(scene.Tovik.Top, top);
        EXPECT_EQ(scene.Tovik.Width, w);
        EXPECT_EQ(scene.Fireball.FillColor, colour);
        break;
    // The player keeps its big size and place; only the fireball colour falls back to red.
    case Outcome::FireLost:
        EXPECT_EQ(scene.Fireball.FillColor, kRed);
        EXPECT_EQ(scene.Tovik.Width, 615);
        EXPECT_EQ(scene.Tovik.Height, 855);
        EXPECT_EQ(scene.Tovik.Left, left);
        EXPECT_EQ(scene.Tovik.Top, top);
        break;
    case Outcome::Shrunk:
        EXPECT_EQ(scene.Tovik.Width, 495);
        EXPECT_EQ(scene.Tovik.Height, 615);
        EXPECT_EQ(scene.Tovik.Left, c.leftAfter);
        // Top is kept while Height drops from 855 to 615, so the player's bottom edge rises 240
        // twips.
        EXPECT_EQ(scene.Tovik.Top, top);
        EXPECT_EQ(scene.Fireball.FillColor, kRed);
        break;
    case Outcome::Dies:
        EXPECT_EQ(scene.Tovik.Left, 1200);
        EXPECT_EQ(scene.Tovik.Top, top);
        EXPECT_EQ(scene.Tovik.Width, 495);
        // With lives left, a death does not end the game.
        EXPECT_FALSE(game.Ended());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OpponentContactTest, ::testing::ValuesIn(kContacts), [](const auto& tp) {
    std::string name = std::string(tp.param.opponent->name) + "_" + std::string(FormName(tp.param.form)) + "_" +
                       std::string(PlaceName(tp.param.place));
    // Test names allow only letters, digits and underscores, so e.g. "BossAttack(0)" becomes
    // "BossAttack_0_".
    std::string clean;
    for (char ch : name) clean += (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') ? ch : '_';
    return clean;
});

// ---- The fireball against the walkers ----

struct Walker {
    const Opponent* opponent;
    // Judges the fireball against this walker.
    void (Game::*fireballHits)();
    // Defeats this walker directly, as a stomp would.
    void (Game::*kill)();
};
const Walker kWalkers[] = {
    {&kWumpet, &Game::FireballHitsWumpet, &Game::KillWumpet},
    {&kZorbin, &Game::FireballHitsZorbin, &Game::KillZorbin},
};

class WalkerTest : public GameTest {
protected:
    // The walker at (8000, 3000), the other one and the boss out of reach,
    // a fire player far away.
    SceneObject& Setup(const Walker& walker) {
        // Called again for every case, because an earlier defeat leaves the walker parked at Top
        // 10000.
        ParkOpponents();
        SceneObject& o = walker.opponent->get(scene);
        o.Left = 8000;
        o.Top = 3000;
        o.Visible = true;
        game.SetPlayerForm(PlayerForm::Fire);
        PlacePlayer(2000, 1000);
        // Speeds that no hit sets, so the test can see they are kept.
        game.FireXSpeed = -40;
        game.FireYSpeed = 6;
        return o;
    }
};

TEST_F(WalkerTest, FireballDefeatsHiddenOrNot) {
    struct Case {
        const char* name;
        float left, top;
        bool visible;
        bool defeats;
    };
    // The walker spans x 8000 to 8495 from y 3000; the fireball is 255 x 255.
    const Case cases[] = {
        {"shown, one twip in at the left", 8000 - 254, 3100, true, true},
        {"hidden, one twip in at the top", 8200, 3000 - 254, false, true},
        {"hidden, inside", 8100, 3100, false, true},
        {"touching the left edge", 8000 - 255, 3100, true, false},
        {"touching the top edge", 8200, 3000 - 255, false, false},
    };
    // In these cases Visible is set on the fireball, not the walker. The rows check that a hidden
    // fireball defeats as well as a shown one.
    for (const Walker& walker : kWalkers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << walker.opponent->name << ": " << c.name);
            SceneObject& o = Setup(walker);
            // Setup leaves the score alone, so it is reset to keep an earlier case's points out.
            scene.scoreLabel.Caption = "0";
            scene.Fireball.Left = c.left;
            scene.Fireball.Top = c.top;
            scene.Fireball.Visible = c.visible;

            (game.*walker.fireballHits)();

            // Overlap must be strict. At 8000 - 254 the fireball's right edge is 8001, one twip
            // into the walker. At 8000 - 255 it ends at 8000 and only touches.
            EXPECT_EQ(o.Visible, !c.defeats);
            EXPECT_EQ(o.Top, c.defeats ? 10000 : 3000);
            EXPECT_EQ(o.Left, 8000);
            EXPECT_EQ(scene.scoreLabel.Caption, c.defeats ? std::to_string(walker.opponent->points) : "0");
            if (c.defeats) {
                EXPECT_FALSE(scene.Fireball.Visible);
                // A hit sends the fireball to the player's right edge, 2000 + 615 = 2615, at the
                // player's Top of 1000.
                EXPECT_EQ(scene.Fireball.Left, 2000 + 615);
                EXPECT_EQ(scene.Fireball.Top, 1000);
            } else {
                EXPECT_EQ(scene.Fireball.Left, c.left);
            }
            // Hitting a walker with the fireball never costs the player the fire colour.
            EXPECT_EQ(scene.Fireball.FillColor, kOrange);
            EXPECT_EQ(game.FireXSpeed, -40);
            EXPECT_EQ(game.FireYSpeed, 6);
        }
    }
}

// A defeated walker stays in play where it is parked: the player or the
// fireball overlapping it there defeats it again, for the same points.
TEST_F(WalkerTest, DefeatedAgainAtItsParkedPlace) {
    for (const Walker& walker : kWalkers) {
        for (const bool byFireball : {false, true}) {
            SCOPED_TRACE(testing::Message() << walker.opponent->name << (byFireball ? " by fireball" : " by stomp"));
            SceneObject& o = Setup(walker);
            scene.scoreLabel.Caption = "0";
            (game.*walker.kill)();
            ASSERT_EQ(o.Top, 10000);
            ASSERT_FALSE(o.Visible);

            if (byFireball) {
                scene.Fireball.Left = 8100;
                scene.Fireball.Top = 10100;
                (game.*walker.fireballHits)();
            } else {
                // Places a big player above the parked walker at (8000, 10000 - 855 + 20) = (8000,
                // 9165).
                const auto [left, top] = PlaceAgainst(o, {615, 855}, Place::Above);
                PlacePlayer(left, top);
                (game.*walker.opponent->check)();
            }

            // Points are added again, giving 300 for a Wumpet or 350 for a Zorbin.
            EXPECT_EQ(scene.scoreLabel.Caption, std::to_string(2 * walker.opponent->points));
            EXPECT_EQ(o.Top, 10000);
            EXPECT_EQ(o.Left, 8000);
            EXPECT_FALSE(o.Visible);
            // A hurt would have shrunk the player to 495 wide.
            EXPECT_EQ(scene.Tovik.Width, 615);  // a stomp, not a hurt
            EXPECT_EQ(scene.Fireball.FillColor, kOrange);
        }
    }
}

// A fire player that a Wumpet walks into loses the colour on the first
// tick, is shrunk and pushed 5 twips clear on the second, and is caught
// again on the third, since the Wumpet walks 10 a tick.
TEST_F(WalkerTest, FireThenBigThenSmallOverThreeTicks) {
    game.SetPlayerForm(PlayerForm::Fire);
    // (15590, 4185). The player's right edge at 16205 is already 5 into the Wumpet at 16200.
    PlacePlayer(16200 - 615 + 5, 5040 - 855);  // on the ground, 5 left of the Wumpet

    Ticks(1);
    EXPECT_EQ(scene.Fireball.FillColor, kRed);
    EXPECT_EQ(scene.Tovik.Width, 615);
    // Losing the fire colour neither moves nor shrinks the player.
    EXPECT_EQ(scene.Tovik.Left, 15590);

    Ticks(1);
    EXPECT_EQ(scene.Tovik.Width, 495);
    EXPECT_EQ(scene.Tovik.Height, 615);
    // By the second tick the Wumpet has walked to 16180, and the small player is pushed to its
    // Left minus 500. Its Top stays 4185.
    EXPECT_EQ(scene.Tovik.Left, 16180 - 500);
    EXPECT_EQ(scene.Tovik.Top, 4185);
    EXPECT_EQ(scene.livesLabel.Caption, "Lives: 3");

    // The Wumpet, now at 16170, reaches the small player, whose right edge is 15680 + 495 = 16175.
    Ticks(1);
    EXPECT_EQ(scene.livesLabel.Caption, "Lives: 2");
    // After the death, the player and the Wumpet are back at the start values that Level1Writes
    // lists, 2520 and 16200.
    EXPECT_EQ(scene.Tovik.Left, 2520);
    EXPECT_EQ(scene.Wumpet.Left, 16200);
}

}  // namespace
}  // namespace hopwick::test
