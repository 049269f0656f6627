// The painter keeps labels, pictures and brushes from frame to frame;
// whatever changed in between, the scale included, a painter that has drawn
// before must draw what a new one draws.
#include <QImage>

#include <functional>

#include <gtest/gtest.h>

#include "support/RecordingPlatform.h"
#include "ui/Render.h"

namespace hopwick {
namespace {

struct Change {
    const char* what;
    std::function<void(Game&)> apply;
};

TEST(PainterKeepsNothingStale, EachChangeShowsAsInAFreshPainter) {
    const Change changes[] = {
        {"score caption", [](Game& g) { g.AddScore(150); }},
        {"lives caption", [](Game& g) { g.scene.livesLabel.Caption = "Lives: 2"; }},
        {"caption emptied", [](Game& g) { g.scene.scoreTitle.Caption.clear(); }},
        {"label back colour", [](Game& g) { g.scene.scoreLabel.BackColor = 0x00808080; }},
        {"label wider", [](Game& g) { g.scene.livesLabel.Width += 300; }},
        {"label moved, same size", [](Game& g) { g.scene.questionFaces[0].Left = 3000, g.scene.questionFaces[0].Top = 1500; }},
        {"question face hidden", [](Game& g) { g.scene.questionFaces[1].Visible = false; }},
        {"border dropped", [](Game& g) { g.scene.questionFaces[0].Border = false; }},
        {"brick moved", [](Game& g) { g.scene.bricks[0].Left += 300; }},
        {"brick colour", [](Game& g) { g.scene.bricks[0].FillColor = 0x00808080; }},
        {"brick's outline dropped", [](Game& g) { g.scene.bricks[1].Outline = false; }},
        {"fireball colour", [](Game& g) {
             g.scene.Fireball.Visible = true;
             g.scene.Fireball.Left = 3000;
             g.scene.Fireball.Top = 1500;
             g.scene.Fireball.FillColor = 33023;
         }},
        {"another level", [](Game& g) { g.LoadLevel3(); }},
    };

    test::RecordingPlatform platform;
    Game game(platform);
    game.Start();
    ScenePainter kept;
    kept.Render(game);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply(game);
        const QImage fresh = ScenePainter().Render(game);
        EXPECT_EQ(kept.Render(game), fresh);
    }

    // Scaled pictures and labels are made again for another scale.
    for (const double scale : {2.0, 1.5, 1.0, 2.0}) {
        EXPECT_EQ(kept.Render(game, scale), ScenePainter().Render(game, scale)) << scale;
    }

    // One painter may paint different games in turn.
    Game other(platform);
    other.Start();
    EXPECT_EQ(kept.Render(other), ScenePainter().Render(other));
}

}  // namespace
}  // namespace hopwick
