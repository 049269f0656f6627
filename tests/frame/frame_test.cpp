/*
 * Tests for ComposeFrame, which turns the scene into a Frame of draw operations: a fill of the
 * whole surface first, then each visible object's operations from the bottom of the draw order to
 * the top, each tagged with the object's index in that order. Label texts are kept in one buffer
 * that TextOf reads back. The Compose fixture composes again on every query, so a test can change
 * the scene and look at the result straight away. The tests also cover PixelRect, which rounds
 * twip positions to pixels, and VisibleWidth.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "PrintFrame.h"
#include "frame/Frame.h"
#include "support/GameTest.h"
#include "support/SceneLookup.h"

namespace hopwick {

namespace {

class Compose : public test::GameTest {
protected:
    // Each call rebuilds the same frame member from the current scene, so references from an
    // earlier call now show the new contents.
    const Frame& Composed() {
        ComposeFrame(game, frame);
        return frame;
    }

    // The operations of the object at one place in the draw order.
    std::vector<DrawOp> OpsOf(std::string_view name, int index = -1) {
        const SceneObject* object = test::FindObject(game.scene, name, index);
        const Scene::ConstDrawList order = std::as_const(game.scene).DrawOrder();
        // DrawOp::object holds the index in the draw order, so ops are matched by that index
        // rather than by pointer.
        const auto place = std::find(order.begin(), order.end(), object) - order.begin();
        std::vector<DrawOp> ops;
        for (const DrawOp& op : Composed().ops) {
            if (op.object == place) ops.push_back(op);
        }
        return ops;
    }

    // Puts an object in a clear patch of sky: pixels (400, 100) onwards.
    SceneObject& InSky(std::string_view name, int index = -1) {
        SceneObject& object = *test::FindObject(game.scene, name, index);
        // Twips at 15 to the pixel: 6000 / 15 = 400 and 1500 / 15 = 100.
        object.Left = 6000;
        object.Top = 1500;
        object.Visible = true;
        return object;
    }

    Frame frame;
};

TEST_F(Compose, StartsWithTheWindowColourOverTheWholeSurface) {
    // The fill below expects 0x112233, so composing swaps red and blue into RGB order.
    game.Form1.BackColor = 0x00332211;  // OLE colours are blue, green, red
    const DrawOp& first = Composed().ops.front();
    EXPECT_EQ(first.kind, DrawKind::Fill);
    EXPECT_EQ(first.object, kSurfaceObject);
    // 1272 x 368 pixels is 19080 x 5520 twips, the surface edges used in
    // LeavesOutWhatShowsNothing.
    EXPECT_EQ(first.box, (PixelBox{0, 0, 1272, 368}));
    EXPECT_EQ(first.fill, 0x112233);
}

TEST_F(Compose, DrawsFromTheBottomOfTheDrawOrderToItsTop) {
    InSky("BossAttack", 2);  // first in the draw order, on top of everything
    const std::vector<DrawOp>& ops = Composed().ops;
    ASSERT_GT(ops.size(), 20u);
    // Starting at 2 leaves out the surface fill at index 0. The indices never rise, so index 0 is
    // drawn last.
    for (std::size_t i = 2; i < ops.size(); ++i) EXPECT_LE(ops[i].object, ops[i - 1].object) << i;
    EXPECT_EQ(ops.back().object, 0);
}

TEST_F(Compose, ShapesFillThenOutline) {
    InSky("shpBlock", 0);
    const std::vector<DrawOp> brick = OpsOf("shpBlock", 0);
    ASSERT_EQ(brick.size(), 2u);
    EXPECT_EQ(brick[0].kind, DrawKind::Fill);
    EXPECT_EQ(brick[0].box, (PixelBox{400, 100, 57, 17}));
    EXPECT_EQ(brick[0].fill, 0x804000);
    EXPECT_EQ(brick[1].kind, DrawKind::Outline);
    EXPECT_EQ(brick[1].box, brick[0].box);
    EXPECT_EQ(brick[1].ink, 0x000000);

    const std::vector<DrawOp> floor = OpsOf("shpFloor", 0);
    ASSERT_EQ(floor.size(), 1u);  // no outline
    EXPECT_EQ(floor[0].fill, 0x00C000);

    // 33023 is 0x0080FF in blue-green-red order, which becomes 0xFF8000 in RGB.
    InSky("Fireball").FillColor = 33023;
    const std::vector<DrawOp> fireball = OpsOf("Fireball");
    ASSERT_EQ(fireball.size(), 1u);
    EXPECT_EQ(fireball[0].kind, DrawKind::Oval);
    EXPECT_EQ(fireball[0].box, (PixelBox{400, 100, 17, 17}));
    EXPECT_EQ(fireball[0].fill, 0xFF8000);
    EXPECT_EQ(fireball[0].ink, 0x000000);
    game.scene.Fireball.Outline = false;
    // With no outline the oval is still one op; only its ink becomes kNoColour.
    EXPECT_EQ(OpsOf("Fireball")[0].ink, kNoColour);
}

TEST_F(Compose, LabelsFillTheirBoxThenBorderThenTextInsideIt) {
    // questionFaces(1): 49 x 25 pixels at (744, 232) in level 1-1, a border, "?".
    const std::vector<DrawOp> question = OpsOf("lblQ", 1);
    ASSERT_EQ(question.size(), 3u);
    EXPECT_EQ(question[0].kind, DrawKind::Fill);
    EXPECT_EQ(question[0].fill, 0xFFFF00);
    EXPECT_EQ(question[1].kind, DrawKind::Outline);
    EXPECT_EQ(question[1].box, question[0].box);
    const DrawOp& mark = question[2];
    EXPECT_EQ(mark.kind, DrawKind::Text);
    // The text sits one pixel inside the border on each side: 49 - 2 = 47 wide and 25 - 2 = 23
    // high.
    EXPECT_EQ(mark.box, (PixelBox{question[0].box.x + 1, question[0].box.y + 1, 47, 23}));
    EXPECT_EQ(frame.TextOf(mark), "?");
    EXPECT_EQ(mark.fill, 0xFFFF00);
    EXPECT_EQ(mark.ink, 0x000000);
    // Points become pixels at 4/3: 13.5 pt gives 18 and 18 pt gives 24.
    EXPECT_EQ(mark.fontPixels, 18);  // 13.5 pt
    EXPECT_EQ(mark.bold, 1);
    EXPECT_EQ(mark.align, 2);

    game.scene.scoreLabel.Caption = "1250";
    // Red in blue-green-red order, so the ink comes out as 0xFF0000.
    game.scene.scoreLabel.ForeColor = 0x000000FF;
    const std::vector<DrawOp> score = OpsOf("lblScore");
    ASSERT_EQ(score.size(), 2u);  // no border: the text has the whole box
    EXPECT_EQ(score[1].box, score[0].box);
    EXPECT_EQ(score[1].box, (PixelBox{304, 8, 89, 33}));
    EXPECT_EQ(frame.TextOf(score[1]), "1250");
    EXPECT_EQ(score[1].ink, 0xFF0000);
    EXPECT_EQ(score[1].fontPixels, 24);  // 18 pt
    EXPECT_EQ(score[1].align, 1);
    EXPECT_EQ(OpsOf("lblScores")[1].align, 0);
}

TEST_F(Compose, TextsShareOneBufferWithoutMixingUp) {
    const Frame& composed = Composed();
    std::vector<std::string_view> texts;
    for (const DrawOp& op : composed.ops) {
        if (op.kind == DrawKind::Text) texts.push_back(composed.TextOf(op));
    }
    // The four question labels, then the lives label, the score heading and the score.
    EXPECT_EQ(texts, (std::vector<std::string_view>{"?", "?", "?", "?", "Lives: 3", "Score:", "0"}));
    // Composing again starts afresh.
    EXPECT_EQ(Composed().text, "????Lives: 3Score:0");
}

TEST_F(Compose, LeavesOutWhatShowsNothing) {
    const std::size_t before = Composed().ops.size();
    const auto size = [&] { return Composed().ops.size(); };

    game.scene.livesLabel.Caption.clear();
    // An empty caption drops only the Text op; the label's fill is still drawn.
    EXPECT_EQ(size(), before - 1);  // the label's fill stays, its text goes
    game.scene.livesLabel.Visible = false;
    EXPECT_EQ(size(), before - 2);

    SceneObject& brick = InSky("shpBlock", 0);
    const std::size_t withBrick = size();
    // Each case leaves the brick showing nothing, so both its fill and its outline go. For
    // example, a height of 7 twips is 0.47 pixels, which rounds to 0, and a left of -735 with a
    // width of 735 puts the right edge at pixel 0.
    for (const auto& [left, top, width, height] : std::vector<std::tuple<float, float, float, float>>{
             {6000, 1500, 0, 375},         // no width
             {6000, 1500, 735, 7},         // rounds to no height
             {19080, 1500, 735, 375},      // right of the surface
             {-735, 1500, 735, 375},       // touches its left edge from outside
             {6000, 5520, 735, 375},       // below it
             {6000, -1e30f, 735, 375},     // far above
         }) {
        brick.Left = left, brick.Top = top, brick.Width = width, brick.Height = height;
        EXPECT_EQ(size(), withBrick - 2) << left << "," << top << " " << width << "x" << height;
    }

    InSky("Tovik").Picture = PictureId::None;
    EXPECT_TRUE(OpsOf("Tovik").empty());

    // A bordered label too small to have room for its text inside.
    SceneObject& question = InSky("lblQ", 0);
    // 30 twips is 2 pixels wide, which leaves no width inside the border, so the label keeps its
    // fill and outline but loses its text.
    question.Width = 30;
    const std::vector<DrawOp> tiny = OpsOf("lblQ", 0);
    ASSERT_EQ(tiny.size(), 2u);
    EXPECT_EQ(tiny[1].kind, DrawKind::Outline);
}

TEST_F(Compose, PicturesByTheirId) {
    InSky("Tovik");
    const std::vector<DrawOp> player = OpsOf("Tovik");
    ASSERT_EQ(player.size(), 1u);
    EXPECT_EQ(player[0].kind, DrawKind::Picture);
    EXPECT_EQ(player[0].box, (PixelBox{400, 100, 33, 41}));
    EXPECT_EQ(player[0].picture, static_cast<int>(PictureId::Tovik));
}

TEST_F(Compose, ObjectsFarBeyondTheSurfaceKeepTheirBoxesInRange) {
    SceneObject& brick = InSky("shpBlock", 0);
    brick.Left = -1e9f;
    brick.Width = 3e9f;
    const DrawOp fill = OpsOf("shpBlock", 0).at(0);
    // -1e9 twips would be about -6.7e7 pixels. The edges are clamped to plus or minus 2^20.
    EXPECT_EQ(fill.box.x, -(1 << 20));
    EXPECT_EQ(fill.box.x + fill.box.width, 1 << 20);
}

TEST(PixelRect, ConvertsEachEdgeRoundingHalvesToEven) {
    struct Case {
        float left, top, width, height;
        PixelBox expected;
    };
    const Case cases[] = {
        {2520, 4440, 495, 615, {168, 296, 33, 41}},   // the small player
        {6120, 6360, 1215, 1095, {408, 424, 81, 73}},  // the boss
        {22.5f, 37.5f, 15, 15, {2, 2, 0, 2}},          // 1.5 -> 2, 2.5 -> 2; 2.5 -> 2, 3.5 -> 4
        {-240, 0, 19095, 0, {-16, 0, 1273, 0}},
    };
    // Each edge is rounded on its own and the width is the right edge less the left. In the last
    // case the left is -240 / 15 = -16, the right is 18855 / 15 = 1257, and the width is 1257 + 16
    // = 1273.
    for (const Case& c : cases) {
        EXPECT_EQ(PixelRect(test::Box(c.left, c.top, c.width, c.height)), c.expected) << c.left << "," << c.top;
    }
}

// The frame's sides come off only when the game narrows its outer width
// below the surface's: at the full width the whole surface shows.
TEST(VisibleWidth, IsTheOuterWidthLessTheFrameWithinTheSurface) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float formWidth;
        int frameSides;
        int expected;
    };
    const Case cases[] = {
        {19080, 0, 1272}, {11610, 0, 774},  // levels 1-1 and 1-4
        {11610, 10, 764}, {19080, 2, 1272}, {19065, 2, 1269}, {30000, 8, 1272}, {15, 0, 1}, {0, 0, 1},
        {-1e9f, 0, 1},    {15, 4, 1},
        {kInf, 0, 1272},  {-kInf, 4, 1},    {std::numeric_limits<float>::quiet_NaN(), 0, 1},
    };
    // For example, 11610 twips is 774 pixels, less 10 for the sides gives 764, and 19065 twips is
    // 1271 pixels, less 2 gives 1269. The result is never below 1, even for NaN or minus infinity.
    for (const Case& c : cases) EXPECT_EQ(VisibleWidth(c.formWidth, c.frameSides), c.expected) << c.formWidth;
}

TEST_F(Compose, CarriesTheVisibleWidth) {
    EXPECT_EQ(Composed().visibleWidth, 1272);
    // Level 1-4's outer width of 11610 twips gives 774 pixels, as in the VisibleWidth cases.
    game.LoadLevel4();
    EXPECT_EQ(Composed().visibleWidth, 774);
}

}  // namespace
}  // namespace hopwick
