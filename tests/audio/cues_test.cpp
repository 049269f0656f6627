// The cues the game's steps give, as a session finds them.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio/CueDetector.h"
#include "support/Games.h"

namespace hopwick::audio {
namespace {

using test::RecordedGame;

// Joins the names with single spaces in the order ForEach gives; no cues give "", which the tests
// compare against.
std::string Names(const Cues& cues) {
    std::string names;
    cues.ForEach([&](Cue cue) { names += std::string(names.empty() ? "" : " ") + std::string(CueName(cue)); });
    return names;
}

// A player stands on the floor with Top set to this value minus the player's Height.
constexpr float kGroundTop = 5040;  // the top of level 1-1's floor

struct TickCase {
    const char* name;
    int level;
    // Puts the game in a state where the event comes within a few ticks.
    std::function<void(Game&)> setUp;
    std::function<bool(const Game&)> shows;  // the state that a player sees
    Cue cue;
};

// Each cue comes in the tick whose state shows what happened, not before.
TEST(Cues, ComeInTheTickWhereTheStateShowsThem) {
    const TickCase cases[] = {
        {"brick", 1,
         [](Game& g) {
             g.SetPlayerForm(PlayerForm::Big);
             // Places the player below brick 2 and moving up into it; only a Big player breaks it.
             g.scene.Tovik.Left = g.scene.bricks[2].Left + 100;
             g.scene.Tovik.Top = kGroundTop - g.scene.Tovik.Height;
             g.YSpeed = -50;
         },
         [](const Game& g) { return !g.scene.bricks[2].Visible; }, Cue::BrickBroken},
        {"small bump", 1,
         [](Game& g) {
             g.scene.Tovik.Left = g.scene.bricks[2].Left + 100;
             g.scene.Tovik.Top = kGroundTop - g.scene.Tovik.Height;
             g.YSpeed = -50;
         },
         [](const Game& g) { return g.YSpeed == 0 && g.scene.Tovik.Top < 4000; }, Cue::Bump},
        {"stomp", 1,
         [](Game& g) {
             g.scene.Tovik.Left = g.scene.Wumpet.Left - 100;
             // Places the player 60 units above the Wumpet, so it falls onto it.
             g.scene.Tovik.Top = g.scene.Wumpet.Top - g.scene.Tovik.Height - 60;
         },
         [](const Game& g) { return !g.scene.Wumpet.Visible; }, Cue::EnemyStomped},
        {"death", 1,
         [](Game& g) {
             // Places the small player 30 units left of the Wumpet and walking right into it from
             // the side, which costs a life.
             g.scene.Tovik.Left = g.scene.Wumpet.Left - g.scene.Tovik.Width - 30;
             g.scene.Tovik.Top = kGroundTop - g.scene.Tovik.Height;
             g.XSpeed = 50;
         },
         [](const Game& g) { return g.LivesLeft() == 2; }, Cue::LifeLost},
        {"hurt", 1,
         [](Game& g) {
             // A Fire player touching the Wumpet is brought down to Big instead of losing a life.
             g.SetPlayerForm(PlayerForm::Fire);
             g.scene.Tovik.Left = g.scene.Wumpet.Left - g.scene.Tovik.Width - 30;
             g.scene.Tovik.Top = kGroundTop - g.scene.Tovik.Height;
         },
         [](const Game& g) { return g.CurrentPlayerForm() == PlayerForm::Big; }, Cue::PlayerHurt},
        {"game over", 1, [](Game& g) { test::LoseOnTheNextTick(g); }, [](const Game& g) { return g.Ended(); },
         Cue::GameOver},
        {"game won", 4, [](Game& g) { test::WinOnTheNextTick(g); }, [](const Game& g) { return g.Ended(); },
         Cue::GameWon},
        {"next level", 1, [](Game& g) { g.scene.Tovik.Left = 19000, g.XSpeed = 50; },
         [](const Game& g) { return g.CurrentLevel() == 2; }, Cue::NextLevel},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedGame recorded(c.level);
        Game& game = recorded.game;
        c.setUp(game);
        // Made after setUp, so the changes made by the set-up are not themselves reported as cues.
        CueDetector detector(game);
        int tick = 0;
        // The cap of 200 ticks bounds a case whose event never comes; a game that has ended stops
        // the loop too.
        for (; tick < 200 && !game.Ended(); ++tick) {
            game.Tick();
            const Cues cues = detector.Step(game, StepKind::Tick);
            // The cue must arrive in the same step in which the state first shows the event, and
            // in none before it.
            if (c.shows(game)) {
                EXPECT_TRUE(cues.Has(c.cue)) << "tick " << tick << ": " << Names(cues);
                break;
            }
            EXPECT_FALSE(cues.Has(c.cue)) << "tick " << tick << ", before the state shows it";
        }
        // Reaching 200 means the loop ran out without the state ever showing the event.
        EXPECT_LT(tick, 200) << "never happened";
    }
}

TEST(Cues, KeysJumpAndThrowInTheirOwnStep) {
    RecordedGame recorded(1);
    Game& game = recorded.game;
    game.Tick();  // onto the ground
    CueDetector detector(game);

    // Keys are read in Input steps, not in ticks, so the jump is heard before the next tick.
    game.KeyDown(kKeyUp);
    EXPECT_EQ(Names(detector.Step(game, StepKind::Input)), "jump");
    game.KeyDown(kKeyUp);
    // The second press comes while the player is already in the air, so it gives no jump and no
    // cue.
    EXPECT_EQ(Names(detector.Step(game, StepKind::Input)), "") << "no jump in the air";

    game.KeyDown(kKeySpace);
    EXPECT_EQ(Names(detector.Step(game, StepKind::Input)), "") << "no fire power";
    game.SetPlayerForm(PlayerForm::Fire);
    // Lets the detector take in the change of form by itself, so that the next step's result comes
    // only from the key.
    detector.Step(game, StepKind::Input);
    game.KeyDown(kKeySpace);
    EXPECT_EQ(Names(detector.Step(game, StepKind::Input)), "fireball");
    game.Tick();
    // A fireball already in flight makes no further sound in the tick after it is thrown.
    EXPECT_EQ(Names(detector.Step(game, StepKind::Tick)), "");
    game.KeyDown(kKeySpace);
    EXPECT_EQ(Names(detector.Step(game, StepKind::Input)), "fireball") << "thrown again";
}

// The rules act on hidden and parked things too; none of that is heard.
TEST(Cues, HiddenAndParkedThingsMakeNoSound) {
    {
        SCOPED_TRACE("a fire player over the hidden mushroom scores every tick");
        RecordedGame recorded(1);
        Game& game = recorded.game;
        game.SetPlayerForm(PlayerForm::Fire);
        // Places the Fire player on the hidden mushroom, which the rules still act on in every
        // tick.
        game.scene.Tovik.Left = game.scene.mushroom.Left;
        game.scene.Tovik.Top = game.scene.mushroom.Top;
        CueDetector detector(game);
        // The score's caption must change over the five ticks, which shows that the rules acted
        // even though nothing was heard.
        const std::string score = game.scene.scoreLabel.Caption;
        for (int i = 0; i < 5; ++i) {
            game.Tick();
            EXPECT_EQ(Names(detector.Step(game, StepKind::Tick)), "");
        }
        EXPECT_NE(game.scene.scoreLabel.Caption, score);
    }
    {
        SCOPED_TRACE("the hidden fireball kills the parked Wumpet");
        RecordedGame recorded(2);
        Game& game = recorded.game;
        // A hidden fireball is placed 10 units left of the parked Wumpet with a slight upward
        // speed, so that it reaches the Wumpet in one tick.
        game.scene.Fireball.Visible = false;
        game.scene.Fireball.Left = game.scene.Wumpet.Left - 10;
        game.scene.Fireball.Top = game.scene.Wumpet.Top;
        game.FireYSpeed = -1;
        CueDetector detector(game);
        game.Tick();
        EXPECT_EQ(Names(detector.Step(game, StepKind::Tick)), "");
        EXPECT_FALSE(game.scene.Wumpet.Visible) << "the rules did kill it";
    }
}

TEST(Cues, ARepeatInTheNextTickIsHeardOnceAndDifferentCuesTogether) {
    RecordedGame recorded(1);
    Game& game = recorded.game;
    CueDetector detector(game);
    // Hides the brick directly, without a tick: the detector goes only by the state it is given.
    const auto breakBrick = [&](int i) { game.scene.bricks[i].Visible = false; };

    breakBrick(0);
    game.scene.fireFlower.Visible = true;
    // Two different cues in the same step are both given, in this order.
    EXPECT_EQ(Names(detector.Step(game, StepKind::Tick)), "brick-broken power-up-appears");
    breakBrick(1);
    // A brick breaking again in the very next tick is taken as a repeat and not heard.
    EXPECT_EQ(Names(detector.Step(game, StepKind::Tick)), "") << "the next tick";
    game.KeyDown(kKeyUp);
    EXPECT_EQ(Names(detector.Step(game, StepKind::Input)), "jump");
    breakBrick(2);
    // An Input step between two ticks does not make the second tick a new one, so the repeat is
    // still not heard.
    EXPECT_EQ(Names(detector.Step(game, StepKind::Tick)), "") << "a key between ticks changes nothing";
    EXPECT_EQ(Names(detector.Step(game, StepKind::Tick)), "");
    breakBrick(3);
    // After one tick without it, the cue is heard again.
    EXPECT_EQ(Names(detector.Step(game, StepKind::Tick)), "brick-broken") << "after a quiet tick";
}

}  // namespace
}  // namespace hopwick::audio
