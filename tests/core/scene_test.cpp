// Rectangles, overlap, the integer conversions and the score addition.

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "support/GameTest.h"
#include "base/Convert.h"
#include "scene/Rect.h"
#include "support/SceneLookup.h"

namespace hopwick::test {
namespace {

// Saturation bounds expected from ToInt32 and ObjectRect whenever a value, or a summed edge, lies
// beyond int32's range.
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
// NaN converts to 0 and the infinities to the saturation bounds in the conversion tables below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// ToFloat clamps to this value, and the ObjectRect cases use it to push every edge past int32.
constexpr float kFloatMax = std::numeric_limits<float>::max();

// --- Catalogue -------------------------------------------------------------

// The lifts wear the fire power's orange, the lava the fireball's red.
constexpr OleColor kGreen = 0x0000FF00, kFloorGreen = 0x0000C000, kBrown = 0x00004080, kCyan = 0x00FFFF00;

// One expected object of the design layout, listed in the order DrawOrder returns; index is -1 for
// an object outside an indexed group, and the last three fields are read by kind, as the switch in
// DesignLayoutInDrawOrder shows, with pictures carrying 0 and false.
struct CatalogueRow {
    const char* name;
    int index;
    ObjectKind kind;
    // Compared exactly with ==, so each design value must be a float that holds the whole number
    // written here.
    float left, top, width, height;
    OleColor colour;  // shapes: fill; labels: background
    bool ovalOrBorder;  // shapes: oval; labels: thin border
    bool outline;       // shapes only
};

// Short aliases keep each catalogue row on one line.
constexpr ObjectKind kShape = ObjectKind::Shape, kPicture = ObjectKind::Picture, kLabel = ObjectKind::Label;

// Draw position 1 (on top) first.
const CatalogueRow kCatalogue[] = {
    {"BossAttack", 2, kShape, 5160, 6000, 855, 255, kGreen, true, true},
    {"BossAttack", 1, kShape, 5160, 6720, 855, 255, kGreen, true, true},
    {"BossAttack", 0, kShape, 5160, 6360, 855, 255, kGreen, true, true},
    {"shpFloor", 2, kShape, -240, 9120, 19095, 495, kFloorGreen, false, false},
    {"MovingBlock", 4, kShape, 16080, 6360, 3255, 495, kOrange, false, true},
    {"MovingBlock", 3, kShape, 13560, 6840, 1455, 375, kOrange, false, true},
    {"MovingBlock", 2, kShape, 9600, 6960, 1455, 375, kOrange, false, true},
    {"MovingBlock", 1, kShape, 4560, 6960, 1455, 375, kOrange, false, true},
    {"MovingBlock", 0, kShape, 120, 6960, 3255, 495, kOrange, false, true},
    {"imgMushroom", -1, kPicture, 11280, 6240, 495, 495, 0, false, false},
    {"imgFF", -1, kPicture, 12720, 6240, 495, 495, 0, false, false},
    {"TovikRight", -1, kPicture, 3120, 6000, 495, 615, 0, false, false},
    {"TovikLeft", -1, kPicture, 2520, 6000, 495, 615, 0, false, false},
    {"Boss", -1, kPicture, 6120, 6360, 1215, 1095, 0, false, false},
    {"Zorbin", -1, kPicture, 11520, 7200, 495, 750, 0, false, false},
    {"Wumpet", -1, kPicture, 8280, 6600, 495, 495, 0, false, false},
    {"shpLava", -1, kShape, 3840, 5520, 13215, 495, kRed, false, false},
    {"shpFloor", 1, kShape, 0, 5040, 19095, 495, kFloorGreen, false, false},
    {"Tovik", -1, kPicture, 2520, 4440, 495, 615, 0, false, false},
    {"Fireball", -1, kShape, 2880, 4320, 255, 255, kRed, true, true},
    {"lblScore", -1, kLabel, 4560, 120, 1335, 495, kCyan, false, false},
    {"lblScores", -1, kLabel, 3240, 120, 1215, 495, kCyan, false, false},
    {"lblMessage", -1, kLabel, 120, 120, 1695, 495, kCyan, false, false},
    {"shpBlock", 8, kShape, 15120, 7680, 735, 375, kBrown, false, true},
    {"shpBlock", 7, kShape, 13320, 7680, 735, 375, kBrown, false, true},
    {"shpBlock", 6, kShape, 11400, 7680, 735, 375, kBrown, false, true},
    {"shpBlock", 5, kShape, 9600, 7680, 735, 375, kBrown, false, true},
    {"shpBlock", 4, kShape, 7680, 7680, 735, 375, kBrown, false, true},
    {"shpBlock", 3, kShape, 5880, 7680, 735, 375, kBrown, false, true},
    {"shpBlock", 2, kShape, 4080, 7680, 735, 375, kBrown, false, true},
    {"shpBlock", 1, kShape, 7320, 6840, 855, 255, kBrown, false, true},
    {"shpBlock", 0, kShape, 6240, 6960, 855, 255, kBrown, false, true},
    {"lblQ", 4, kLabel, 16200, 6600, 735, 375, kYellow, true, false},
    {"lblQ", 3, kLabel, 13200, 6240, 735, 375, kYellow, true, false},
    {"lblQ", 2, kLabel, 11880, 6720, 735, 375, kYellow, true, false},
    {"lblQ", 1, kLabel, 11160, 6720, 735, 375, kYellow, true, false},
    {"lblQ", 0, kLabel, 12600, 6720, 735, 375, kYellow, true, false},
    {"shpGoldBlock", 4, kShape, 16200, 6600, 735, 375, kYellow, false, true},
    {"shpGoldBlock", 3, kShape, 13200, 6240, 735, 375, kYellow, false, true},
    {"shpGoldBlock", 2, kShape, 11880, 6720, 735, 375, kYellow, false, true},
    {"shpGoldBlock", 1, kShape, 11160, 6720, 735, 375, kYellow, false, true},
    {"shpGoldBlock", 0, kShape, 12600, 6720, 735, 375, kYellow, false, true},
    {"shpFloor", 0, kShape, 0, 5040, 19095, 495, kFloorGreen, false, false},
    {"shpFloor", 4, kShape, -240, 8160, 19095, 495, kFloorGreen, false, false},
    {"shpFloor", 3, kShape, -240, 8640, 19095, 495, kFloorGreen, false, false},
};

// Walks the whole draw list against kCatalogue row by row, so both the number of objects and their
// stacking order must match; an object added to the scene needs a row here at its draw position.
TEST(CatalogueTest, DesignLayoutInDrawOrder) {
    const Scene scene;
    const Scene::ConstDrawList order = scene.DrawOrder();
    // ASSERT rather than EXPECT, because the loop indexes kCatalogue by draw position and would
    // run past the table if the sizes differ.
    ASSERT_EQ(std::size(kCatalogue), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const CatalogueRow& row = kCatalogue[i];
        // The draw position is printed from 1, matching the table's note that position 1 is on
        // top.
        SCOPED_TRACE(testing::Message() << "draw " << i + 1 << ' ' << row.name << '(' << row.index << ')');
        const SceneObject& o = *order[i];
        EXPECT_EQ(o.Name, row.name);
        EXPECT_EQ(o.Index, row.index);
        // FindObject by name and index must return this very object, so the table also proves that
        // no two objects share a name and index.
        EXPECT_EQ(test::FindObject(scene, row.name, row.index), &o);
        EXPECT_EQ(o.Kind, row.kind);
        EXPECT_EQ(o.Left, row.left);
        EXPECT_EQ(o.Top, row.top);
        EXPECT_EQ(o.Width, row.width);
        EXPECT_EQ(o.Height, row.height);
        // Only Fireball starts hidden; every other object in the design is visible.
        EXPECT_EQ(o.Visible, std::string_view(row.name) != "Fireball");
        // The colour and flag fields stand for different properties per kind, so each kind checks
        // only its own.
        switch (row.kind) {
        case ObjectKind::Shape:
            EXPECT_EQ(o.FillColor, row.colour);
            // For shapes the flag chooses Oval over Rectangle, and outline is checked separately.
            EXPECT_EQ(o.Shape, row.ovalOrBorder ? Figure::Oval : Figure::Rectangle);
            EXPECT_EQ(o.Outline, row.outline);
            break;
        case ObjectKind::Label:
            EXPECT_EQ(o.BackColor, row.colour);
            // Every label is bold; for labels the flag is the thin border and the colour the
            // background.
            EXPECT_EQ(o.Border, row.ovalOrBorder);
            EXPECT_TRUE(o.Bold);
            break;
        case ObjectKind::Picture:
            EXPECT_EQ(PictureName(o.Picture), row.name);  // each holds a picture of its own
            break;
        }
    }
}

// Covers captions, alignment and font sizes that the draw-order test leaves out; the score caption
// "0" is also the total AddScore starts from.
TEST(CatalogueTest, LabelsCaptionsAndFonts) {
    const Scene scene;
    EXPECT_EQ(scene.scoreLabel.Caption, "0");
    EXPECT_EQ(scene.scoreLabel.Alignment, TextAlign::Right);
    EXPECT_EQ(scene.scoreLabel.FontPoints, 18);
    EXPECT_EQ(scene.scoreTitle.Caption, "Score:");
    EXPECT_EQ(scene.scoreTitle.Alignment, TextAlign::Left);
    EXPECT_EQ(scene.livesLabel.Caption, "Lives: 3");
    EXPECT_EQ(scene.livesLabel.Alignment, TextAlign::Left);
    EXPECT_EQ(scene.livesLabel.FontPoints, 18);
    // Each question block's face shows a centred "?" at 13.5 points, a size that a float holds
    // exactly, so == is a fair test.
    for (const SceneObject& q : scene.questionFaces) {
        EXPECT_EQ(q.Caption, "?");
        EXPECT_EQ(q.Alignment, TextAlign::Center);
        EXPECT_EQ(q.FontPoints, 13.5f);
    }
    // Same pixels, different pictures.
    EXPECT_NE(scene.Tovik.Picture, scene.TovikRight.Picture);
}

// The fixture's game opens on level 1-1 with neither boss hit counter started.
TEST_F(GameTest, WindowStartsAtLevel11) {
    EXPECT_EQ(game.Form1.Caption, "Level 1-1");
    // BackColor is compared as an unsigned OLE colour value.
    EXPECT_EQ(game.Form1.BackColor, 0x00FFFF00u);
    EXPECT_EQ(game.Form1.ScaleHeight, 5520);
    EXPECT_EQ(game.BossJumpHits, 0);
    EXPECT_EQ(game.BossFireHits, 0);
}

// --- ObjectRect ---------------------------------------------------------

struct RectCase {
    // One ObjectRect input as float left, top, width and height, with the integer edges expected;
    // right and bottom are left + width and top + height, each rounded only after the sum.
    const char* what;
    float left, top, width, height;
    test::IntRect expected;
};

TEST(ObjectRectTest, RoundsEachEdgeHalvesToEvenAndSaturates) {
    const RectCase cases[] = {
        {"whole numbers", 2520, 4440, 495, 615, {2520, 4440, 3015, 5055}},
        {"negative left", -240, 9120, 19095, 495, {-240, 9120, 18855, 9615}},
        {"far below", 100, 100000, 50, 50, {100, 100000, 150, 100050}},
        // 2.5 -> 2, 3.5 -> 4, 2.5 + 1 = 3.5 -> 4, 3.5 + 1 = 4.5 -> 4.
        {"halves to even", 2.5f, 3.5f, 1, 1, {2, 4, 4, 4}},
        {"negative halves", -2.5f, -3.5f, 5, 1, {-2, -4, 2, -2}},
        {"not halves", 2.4f, 2.75f, 0.25f, 0.5f, {2, 3, 3, 3}},
        // 2^24 + 3 is not a float: the edge must be summed in double.
        {"sum wider than a float", 16777216.0f, 16777216.0f, 3, 1, {16777216, 16777216, 16777219, 16777217}},
        {"beyond int32", 3e9f, -3e9f, 10, 10, {kInt32Max, kInt32Min, kInt32Max, kInt32Min}},
        {"largest floats", kFloatMax, -kFloatMax, kFloatMax, kFloatMax, {kInt32Max, kInt32Min, kInt32Max, 0}},
    };
    // With the largest floats the bottom edge is -max + max = 0, so it stays 0 while the other
    // three edges saturate; 3e9 + 10 and -3e9 + 10 likewise clamp to the int32 bounds.
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Box builds an object from the four floats, and ObjectRect gives its integer edges.
        const test::IntRect r = test::ObjectRect(Box(c.left, c.top, c.width, c.height));
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

// --- Overlaps -------------------------------------------------------------

struct OverlapCase {
    // Two objects and whether they are expected to overlap; the test checks them in both orders.
    const char* what;
    SceneObject a;
    SceneObject b;
    bool overlaps;
};

// Overlap needs a shared area of at least one unit after each edge is rounded: edges that only
// touch, or a box whose width or height is zero, rounds to zero or is negative, never count. For
// example, 11.5 rounds to 12 and 10.5 to 10, a shared column of 2, while 10.5 and 10.5 both round
// to 10 and only touch.
TEST(OverlapsTest, PositiveAreaOnly) {
    const SceneObject square = Box(0, 0, 10, 10);
    const OverlapCase cases[] = {
        {"right edge on left edge", square, Box(10, 0, 10, 10), false},
        {"one twip further in", square, Box(9, 0, 10, 10), true},
        {"bottom edge on top edge", square, Box(0, 10, 10, 10), false},
        {"one twip further up", square, Box(0, 9, 10, 10), true},
        {"left edge on right edge", square, Box(-10, 0, 10, 10), false},
        {"top edge on bottom edge", square, Box(0, -10, 10, 10), false},
        {"corner only", square, Box(10, 10, 10, 10), false},
        {"contained", Box(0, 0, 100, 100), Box(40, 40, 5, 5), true},
        {"zero width inside", Box(0, 0, 100, 100), Box(40, 40, 0, 5), false},
        {"zero height inside", Box(0, 0, 100, 100), Box(40, 40, 5, 0), false},
        {"rounds to zero height", Box(0, 0, 100, 100), Box(40, 40, 5, 0.4f), false},
        {"negative width", Box(0, 0, 100, 100), Box(50, 40, -10, 5), false},
        // Floats 10.2 < 10.4 overlap, but both edges round to 10.
        {"edges meet after rounding", Box(0, 0, 10.4f, 10), Box(10.2f, 0, 10, 10), false},
        {"half rounds down to touch", Box(0, 0, 10.5f, 10), Box(10.5f, 0, 10, 10), false},
        {"half rounds up into it", Box(0, 0, 11.5f, 10), Box(10.5f, 0, 10, 10), true},
        {"negative coordinates", Box(-240, 9120, 19095, 495), Box(-300, 9000, 100, 200), true},
        {"far outside the surface", Box(500, 100000, 50, 50), Box(540, 100040, 50, 50), true},
        {"far apart", Box(500, 100000, 50, 50), Box(500, 100050, 50, 50), false},
    };
    // Each case runs in both argument orders and against the integer rectangles, so Overlaps must
    // be symmetric and agree with the rounded-edge comparison.
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Overlaps(c.a, c.b), c.overlaps);
        EXPECT_EQ(Overlaps(c.b, c.a), c.overlaps) << "swapped";
        EXPECT_EQ(test::Overlaps(test::ObjectRect(c.a), test::ObjectRect(c.b)), c.overlaps) << "integer rectangles";
    }
}

// Overlaps ignores Visible, so a hidden object collides just as a shown one does.
TEST(OverlapsTest, HiddenObjectsOverlapLikeVisibleOnes) {
    const Scene scene;
    ASSERT_FALSE(scene.Fireball.Visible);  // 2880, 4320, 255 x 255 at design
    // The Fireball spans 2880..3135 across and 4320..4575 down, so a box starting at 3134, 4574
    // shares one unit each way.
    SceneObject inside = Box(3134, 4574, 10, 10);
    EXPECT_TRUE(Overlaps(scene.Fireball, inside));
    inside.Visible = false;
    EXPECT_TRUE(Overlaps(scene.Fireball, inside));
    // Starting at 3135 the box only touches the Fireball's right edge, so there is no overlap.
    EXPECT_FALSE(Overlaps(scene.Fireball, Box(3135, 4574, 10, 10)));
}

// --- Conversions ----------------------------------------------------------

TEST(ConvertTest, Int32RoundsHalvesToEvenAndSaturates) {
    // One double input and the int32 that ToInt32 must give for it.
    const struct {
        double in;
        std::int32_t out;
    } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3},
        {2147483646.5, 2147483646}, {2147483647.0, kInt32Max}, {2147483647.5, kInt32Max},
        {-2147483648.0, kInt32Min}, {-2147483648.5, kInt32Min}, {1e10, kInt32Max}, {-1e10, kInt32Min},
        {1e300, kInt32Max}, {-1e300, kInt32Min}, {kInf, kInt32Max}, {-kInf, kInt32Min}, {kNaN, 0},
    };
    // ToInt32 rounds half to even, so 0.5 gives 0 and 1.5 gives 2; it saturates beyond int32,
    // including 2147483647.5, whose even neighbour 2147483648 is out of range, and it gives 0 for
    // NaN.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.in);
        EXPECT_EQ(ToInt32(c.in), c.out);
    }
}

// The WebAssembly build's rounding: the native one wherever that is inside
// int32's range, and outside it for the rest, which then takes the
// saturating conversion.
TEST(ConvertTest, RoundingByShiftMatchesTheNativeRoundingInsideInt32) {
    // Tests a result against int32's bounds as a 64-bit value, so an out-of-range result is seen
    // rather than wrapped.
    const auto inside = [](std::int64_t value) { return value >= kInt32Min && value <= kInt32Max; };
    // Halves, near-halves, signed zero, a tiny value and values at both int32 bounds, where
    // RoundByShift must give exactly what ToInt32 gives.
    const double edges[] = {2.5, 3.5, -2.5, -3.5, 0.5, -0.5, 1.5, 2.4999, 2.5001, -0.0, 1e-300,
                            2147483646.5, 2147483647.0, 2147483647.4, -2147483648.0, -2147483648.5};
    for (const double value : edges) {
        SCOPED_TRACE(testing::Message() << "value " << value);
        EXPECT_EQ(detail::RoundByShift(value), ToInt32(value));
    }
    // For these the rounded result must fall outside int32, so the saturating conversion takes
    // over; the test asks only that it be out of range, not for any particular value.
    const double outside[] = {2147483647.5, -2147483649.5, 1e10, -1e10, 4503599627370495.5, -4503599627370495.5,
                              6755399441055744.0, -6755399441055744.0, 1e300, -1e300, kInf, -kInf, kNaN, -kNaN};
    for (const double value : outside) {
        SCOPED_TRACE(testing::Message() << "value " << value);
        EXPECT_FALSE(inside(detail::RoundByShift(value)));
    }
    // Edges as the tick makes them: a float plus a float, in double.
    std::mt19937 random(36);
    std::uniform_real_distribution<float> place(-40000.0f, 40000.0f);
    for (int i = 0; i < 100000; ++i) {
        // A float plus a whole multiple of one half, summed in double, to mimic the edges that the
        // tick produces.
        const double value = static_cast<double>(place(random)) + std::round(place(random)) / 2;
        // ASSERT stops at the first mismatch rather than reporting every later one.
        ASSERT_EQ(detail::RoundByShift(value), ToInt32(value)) << "value " << value;
    }
}

// -0.5 gives 0 and -1.5 gives -2, so halves go to even on the negative side too; 32767.5 would
// round to 32768 and saturates instead.
TEST(ConvertTest, Int16RoundsHalvesToEvenAndSaturates) {
    const struct {
        double in;
        std::int16_t out;
    } cases[] = {
        {24.8, 25}, {-24.8, -25}, {1.6, 2}, {0.5, 0}, {-0.5, 0}, {-1.5, -2}, {32766.5, 32766},
        {32767.0, 32767}, {32767.5, 32767}, {40000.0, 32767}, {-32768.0, -32768}, {-32768.5, -32768},
        {-40000.0, -32768}, {1e20, 32767}, {-1e20, -32768}, {kInf, 32767}, {-kInf, -32768}, {kNaN, 0},
    };
    // Each case is traced with its input, since many share the same output.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.in);
        EXPECT_EQ(ToInt16(c.in), c.out);
    }
}

// Doubles beyond the float range, and both infinities, clamp to the largest finite float instead
// of becoming infinity; values inside the range round to nearest.
TEST(ConvertTest, FloatStopsAtTheLargestFiniteFloat) {
    EXPECT_EQ(ToFloat(1e39), kFloatMax);
    EXPECT_EQ(ToFloat(-1e39), -kFloatMax);
    EXPECT_EQ(ToFloat(kInf), kFloatMax);
    EXPECT_EQ(ToFloat(-kInf), -kFloatMax);
    EXPECT_EQ(ToFloat(static_cast<double>(kFloatMax)), kFloatMax);
    EXPECT_EQ(ToFloat(4425.0), 4425.0f);
    // 2^24 + 1 lies halfway between two floats: to the even one.
    EXPECT_EQ(ToFloat(16777217.0), 16777216.0f);
    // 2^24 + 3 lies halfway between 2^24 + 2 and 2^24 + 4, and the even one is 2^24 + 4.
    EXPECT_EQ(ToFloat(16777219.0), 16777220.0f);
}

// AddSaturated clamps a 16-bit sum at 32767 and -32768; a step that moves away from a limit is
// added normally.
TEST(ConvertTest, SixteenBitStepsStopAtTheLimits) {
    EXPECT_EQ(AddSaturated(32767, 1), 32767);
    EXPECT_EQ(AddSaturated(32766, 1), 32767);
    EXPECT_EQ(AddSaturated(-32768, -1), -32768);
    EXPECT_EQ(AddSaturated(-32768, 1), -32767);
    EXPECT_EQ(AddSaturated(0, -10), -10);
}

// --- Score addition -------------------------------------------------------

TEST_F(GameTest, ScoreAdditionReadsTheLeadingNumberAndWritesPlainDigits) {
    // The caption before the call, the points added and the caption expected after it.
    const struct {
        const char* caption;
        double points;
        // The cases show that AddScore parses the caption's leading number as a double: leading
        // spaces and an exponent are read, text with no number counts as 0, an exponent with no
        // digits is ignored, an underflow counts as 0 and an overflow as the largest double. The
        // sum is written in plain decimal, at the shortest length that reads back to the same
        // value, with no int32 limit.
        const char* expected;
    } cases[] = {
        {"50", 100, "150"},
        {"0", 175, "175"},
        {"0", 50, "50"},
        {"", 50, "50"},
        {"Score", 100, "100"},
        {"7 points", 3, "10"},
        {"2147483647", 1, "2147483648"},
        {"12.5", 100, "112.5"},
        // 1e20 + 50 is 1e20 in double; written out in full, not as 1e+20.
        {"100000000000000000000", 50, "100000000000000000000"},
        {" -2.5e1 points", 0, "-25"},
        {".5", 1, "1.5"},
        {"5.", 1, "6"},
        {"1e", 1, "2"},  // no digits, no exponent
        {"0.1", 0.2, "0.30000000000000004"},
        {"-0", 0, "0"},
        {"1e-400", 5, "5"},
        // Beyond a double: the largest one.
        {"1e400", 100,
         "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687817154045"
         "89535143824642343213268894641827684675467035375169860499105765512820762454900903893289440758685084551339423"
         "04583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"},
    };
    // The one fixture game is reused across the cases; each case sets the caption before AddScore,
    // so no case depends on an earlier one.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.caption << "\" + " << c.points);
        scene.scoreLabel.Caption = c.caption;
        game.AddScore(c.points);
        EXPECT_EQ(scene.scoreLabel.Caption, c.expected);
    }
}

// The fixture starts the score at "0", and each call adds to the caption that the previous call
// wrote.
TEST_F(GameTest, ScoreStartsAtZeroAndAccumulates) {
    EXPECT_EQ(scene.scoreLabel.Caption, "0");
    game.AddScore(50);
    game.AddScore(50);
    EXPECT_EQ(scene.scoreLabel.Caption, "100");
}

}  // namespace
}  // namespace hopwick::test
