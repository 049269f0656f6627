// Drawing between the last two ticks: moving objects glide from where they
// stood before the tick to where they stand after it, and jumps are drawn
// where they end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "PrintFrame.h"
#include "frame/Motion.h"
#include "support/GameTest.h"

namespace hopwick {
namespace {

class Glide : public test::GameTest {
protected:
    Glide() {
        Ticks(5);  // the player has landed and stands still
        tovik = Place(game.scene.Tovik);
    }

    std::size_t Place(const SceneObject& object) const {
        const Scene::ConstDrawList order = std::as_const(game.scene).DrawOrder();
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), &object) - order.begin());
    }

    // One tick of the game, or `move` standing in for what a tick does.
    void Tick(const std::function<void()>& move = {}) {
        motion.TickStarts(game);
        if (move) move();
        else game.Tick();
        motion.TickEnded(game);
    }

    // Where the frame `between` of the way through the last tick draws the
    // object at `place`.
    PixelBox Drawn(std::size_t place, double between) {
        ComposeFrame(game, motion, between, frame);
        for (const DrawOp& op : frame.ops) {
            if (op.object == static_cast<std::int32_t>(place)) return op.box;
        }
        ADD_FAILURE() << "object " << place << " not drawn";
        return {};
    }

    static int Pixels(double twips) { return static_cast<int>(std::nearbyint(twips / 15)); }

    TickMotion motion;
    Frame frame;
    std::size_t tovik = 0;
};

TEST_F(Glide, ARunningPlayerIsDrawnBetweenItsPlacesBeforeAndAfterTheTick) {
    const float before = game.scene.Tovik.Left;
    game.KeyDown(kKeyRight);
    Tick();
    ASSERT_EQ(game.scene.Tovik.Left, before + 50);
    const PixelBox now = PixelRect(game.scene.Tovik);
    for (const double between : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const PixelBox drawn = Drawn(tovik, between);
        EXPECT_EQ(drawn.x, Pixels(before + 50 * between)) << between;
        EXPECT_EQ(drawn.y, now.y) << between;
        EXPECT_EQ(drawn.width, now.width);
        EXPECT_EQ(drawn.height, now.height);
    }
    // Outside the tick's span the ends hold.
    EXPECT_EQ(Drawn(tovik, -1).x, Pixels(before));
    EXPECT_EQ(Drawn(tovik, 7).x, now.x);
}

TEST_F(Glide, AMoveOfMoreThan300TwipsIsDrawnWhereItEnds) {
    struct Case {
        const char* what;
        float dx;
        float dy;
        bool glides;
    };
    const Case cases[] = {
        {"300 right, the longest glide", 300, 0, true},
        {"300 up", 0, -300, true},
        {"301 right", 301, 0, false},
        {"301 left", -301, 0, false},
        {"a lift wrapping round", 0, 3000, false},
        {"back to the start", -5000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& player = game.scene.Tovik;
        player.Left = 6000;
        player.Top = 1500;
        Tick([&] {
            player.Left += c.dx;
            player.Top += c.dy;
        });
        const PixelBox drawn = Drawn(tovik, 0.5);
        if (c.glides) {
            EXPECT_EQ(drawn.x, Pixels(6000 + c.dx / 2));
            EXPECT_EQ(drawn.y, Pixels(1500 + c.dy / 2));
        } else {
            EXPECT_EQ(drawn, PixelRect(player));
        }
    }
}

TEST_F(Glide, ATickThatSetsALevelUpIsDrawnAsItEnds) {
    struct Case {
        const char* what;
        std::function<void(Game&)> setUp;
        const char* level;
        const char* lives;
    };
    const Case cases[] = {
        {"the next level",
         [](Game& g) {
             g.scene.Tovik.Left = 19050;  // about to walk out of level 1-1
             g.KeyDown(kKeyRight);
         },
         "Level 1-2", "Lives: 3"},
        {"a life lost, the level again",
         [](Game& g) {
             g.scene.Tovik.Left = 4000;  // into the lava below the view
             g.scene.Tovik.Top = 5600;
         },
         "Level 1-1", "Lives: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordedGame recordedGame;
        Game& fresh = recordedGame.game;
        for (int i = 0; i < 5; ++i) fresh.Tick();
        c.setUp(fresh);
        motion.TickStarts(fresh);
        fresh.Tick();
        motion.TickEnded(fresh);
        ASSERT_EQ(fresh.Form1.Caption, c.level);
        ASSERT_EQ(fresh.scene.livesLabel.Caption, c.lives);
        Frame asItIs;
        ComposeFrame(fresh, asItIs);
        for (const double between : {0.0, 0.5}) {
            ComposeFrame(fresh, motion, between, frame);
            EXPECT_EQ(frame.ops, asItIs.ops) << between;
        }
    }
}

TEST_F(Glide, WhatMovedOrAppearedSinceIsDrawnWhereItIs) {
    game.KeyDown(kKeyRight);
    Tick();
    game.scene.Tovik.Left += 20;  // a handler after the tick
    EXPECT_EQ(Drawn(tovik, 0), PixelRect(game.scene.Tovik));

    SceneObject& fireball = game.scene.Fireball;
    fireball.Left = 6000;
    fireball.Top = 1500;
    Tick([&] {
        fireball.Visible = true;  // thrown in the tick, from close by
        fireball.Left += 100;
    });
    EXPECT_EQ(Drawn(Place(fireball), 0), PixelRect(fireball));
}

TEST_F(Glide, BeforeAnyTickAndAtTheTicksEndTheFrameIsTheGameAsItIs) {
    Frame asItIs;
    ComposeFrame(game, asItIs);
    ComposeFrame(game, motion, 0, frame);
    EXPECT_EQ(frame.ops, asItIs.ops);
    game.KeyDown(kKeyRight);
    Tick();
    ComposeFrame(game, asItIs);
    ComposeFrame(game, motion, 1, frame);
    EXPECT_EQ(frame.ops, asItIs.ops);
    EXPECT_EQ(frame.text, asItIs.text);
}

}  // namespace
}  // namespace hopwick
