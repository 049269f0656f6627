/*
 * Builds the design layout of every scene object and lists the objects in draw order. Place fills
 * the fields that all objects share, and MakeShape, MakePicture and the label makers add the
 * fields of their kind on top. The named makers fix the name, size and colour for each kind of
 * level piece. The Scene constructor puts each object at its design position in twips, and
 * CollectDrawOrder serves both the mutable and the const DrawOrder, so the order is written only
 * once.
 */
#include "scene/Scene.h"

#include <string>

#include "scene/Palette.h"
#include "scene/Sizes.h"

namespace hopwick {

namespace {

// Every maker starts here. Index is narrowed to int16; the callers in this file pass only -1 to 8.
SceneObject Place(std::string_view name, int index, ObjectKind kind, float left, float top, Size size) {
    SceneObject o;
    o.Name = name;
    o.Index = static_cast<std::int16_t>(index);
    o.Kind = kind;
    o.Left = left;
    o.Top = top;
    o.Width = size.width;
    o.Height = size.height;
    return o;
}

SceneObject MakeShape(std::string_view name, int index, float left, float top, Size size, Figure figure,
                      OleColor fill, bool outline) {
    SceneObject o = Place(name, index, ObjectKind::Shape, left, top, size);
    o.Shape = figure;
    o.FillColor = fill;
    o.Outline = outline;
    return o;
}

// Pictures made here are single objects, so their index is always -1.
SceneObject MakePicture(std::string_view name, float left, float top, Size size, PictureId picture) {
    SceneObject o = Place(name, -1, ObjectKind::Picture, left, top, size);
    o.Picture = picture;
    return o;
}

// All HUD labels sit 120 twips from the top, share the label height and are 18-point bold on the
// sky colour; only left, width, caption and alignment differ.
SceneObject MakeHudLabel(std::string_view name, float left, float width, const char* caption, TextAlign align) {
    SceneObject o = Place(name, -1, ObjectKind::Label, left, 120, {width, sizes::kLabelHeight});
    o.Caption = caption;
    o.BackColor = palette::kSky;
    o.Alignment = align;
    o.FontPoints = 18;
    o.Bold = true;
    return o;
}

// The "?" face takes the block size, and the constructor gives each face the same coordinates as
// the gold block of the same index, so the face covers its block exactly.
SceneObject MakeQuestionLabel(int index, float left, float top) {
    SceneObject o = Place("lblQ", index, ObjectKind::Label, left, top, sizes::kBlock);
    o.Caption = "?";
    o.BackColor = palette::kQuestionBlock;
    o.Alignment = TextAlign::Center;
    o.FontPoints = 13.5f;
    o.Bold = true;
    o.Border = true;
    return o;
}

SceneObject MakeBrick(int index, float left, float top, Size size) {
    return MakeShape("shpBlock", index, left, top, size, Figure::Rectangle, palette::kBrick, true);
}

SceneObject MakeGoldBlock(int index, float left, float top) {
    return MakeShape("shpGoldBlock", index, left, top, sizes::kBlock, Figure::Rectangle, palette::kQuestionBlock,
                     true);
}

SceneObject MakeFloor(int index, float left, float top) {
    return MakeShape("shpFloor", index, left, top, sizes::kFloor, Figure::Rectangle, palette::kGrass, false);
}

SceneObject MakePlatform(int index, float left, float top, Size size) {
    return MakeShape("MovingBlock", index, left, top, size, Figure::Rectangle, palette::kLift, true);
}

// Boss attacks all start at left 5160 and differ only in their top.
SceneObject MakeBossAttack(int index, float top) {
    return MakeShape("BossAttack", index, 5160, top, sizes::kBossAttack, Figure::Oval, palette::kBossAttack, true);
}

// SceneT is Scene or const Scene and List is the matching pointer array. The list has 45 entries,
// matching kObjectCount, and names each member of Scene exactly once.
template <typename SceneT, typename List>
List CollectDrawOrder(SceneT& s) {
    // A lower position is drawn later, so it ends up on top. The questionFaces entries come before
    // the questionBlocks entries, so each "?" label covers its gold block, and floors 0, 4 and 3
    // at the end are painted first, behind everything else.
    return List{
        &s.bossVolley[2],   &s.bossVolley[1],   &s.bossVolley[0],   &s.floors[2],     &s.lifts[4],
        &s.lifts[3],  &s.lifts[2],  &s.lifts[1],  &s.lifts[0],  &s.mushroom,
        &s.fireFlower,           &s.TovikRight,      &s.TovikLeft,       &s.Boss,            &s.Zorbin,
        &s.Wumpet,          &s.lava,         &s.floors[1],     &s.Tovik,           &s.Fireball,
        &s.scoreLabel,        &s.scoreTitle,       &s.livesLabel,      &s.bricks[8],     &s.bricks[7],
        &s.bricks[6],     &s.bricks[5],     &s.bricks[4],     &s.bricks[3],     &s.bricks[2],
        &s.bricks[1],     &s.bricks[0],     &s.questionFaces[4],         &s.questionFaces[3],         &s.questionFaces[2],
        &s.questionFaces[1],         &s.questionFaces[0],         &s.questionBlocks[4], &s.questionBlocks[3], &s.questionBlocks[2],
        &s.questionBlocks[1], &s.questionBlocks[0], &s.floors[0],     &s.floors[4],     &s.floors[3],
    };
}

}  // namespace

// Each id maps to the name of the object that holds it. For example, mushroom gives imgMushroom
// and fireFlower gives imgFF, not the enumerator names.
std::string_view PictureName(PictureId id) {
    switch (id) {
    case PictureId::None: return "";
    case PictureId::Tovik: return "Tovik";
    case PictureId::TovikRight: return "TovikRight";
    case PictureId::TovikLeft: return "TovikLeft";
    case PictureId::Wumpet: return "Wumpet";
    case PictureId::Zorbin: return "Zorbin";
    case PictureId::Boss: return "Boss";
    case PictureId::mushroom: return "imgMushroom";
    case PictureId::fireFlower: return "imgFF";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "";
}

// The index is added in parentheses only when it is not negative: ("shpBlock", 3) gives
// "shpBlock(3)", and ("Tovik", -1) gives "Tovik".
std::string QualifiedName(std::string_view name, int index) {
    std::string text(name);
    if (index >= 0) text += "(" + std::to_string(index) + ")";
    return text;
}

// Positions are the design's, in twips. Many tops lie below the 5520-twip height of kSurface, such
// as the lifts' 6960 and floor 2's 9120. Floors 0 and 1 share one place, and Tovik starts at the
// same left as TovikLeft.
Scene::Scene()
    : bossVolley{MakeBossAttack(0, 6360), MakeBossAttack(1, 6720), MakeBossAttack(2, 6000)},
      floors{MakeFloor(0, 0, 5040), MakeFloor(1, 0, 5040), MakeFloor(2, -240, 9120), MakeFloor(3, -240, 8640),
               MakeFloor(4, -240, 8160)},
      lifts{MakePlatform(0, 120, 6960, sizes::kFixedPlatform), MakePlatform(1, 4560, 6960, sizes::kLift),
                  MakePlatform(2, 9600, 6960, sizes::kLift), MakePlatform(3, 13560, 6840, sizes::kLift),
                  MakePlatform(4, 16080, 6360, sizes::kFixedPlatform)},
      mushroom(MakePicture("imgMushroom", 11280, 6240, sizes::kPowerUp, PictureId::mushroom)),
      fireFlower(MakePicture("imgFF", 12720, 6240, sizes::kPowerUp, PictureId::fireFlower)),
      TovikRight(MakePicture("TovikRight", 3120, 6000, sizes::kSmallPlayer, PictureId::TovikRight)),
      TovikLeft(MakePicture("TovikLeft", 2520, 6000, sizes::kSmallPlayer, PictureId::TovikLeft)),
      Boss(MakePicture("Boss", 6120, 6360, sizes::kBoss, PictureId::Boss)),
      Zorbin(MakePicture("Zorbin", 11520, 7200, sizes::kZorbin, PictureId::Zorbin)),
      Wumpet(MakePicture("Wumpet", 8280, 6600, sizes::kWumpet, PictureId::Wumpet)),
      lava(MakeShape("shpLava", -1, 3840, 5520, sizes::kLava, Figure::Rectangle, palette::kLava, false)),
      Tovik(MakePicture("Tovik", 2520, 4440, sizes::kSmallPlayer, PictureId::Tovik)),
      Fireball(MakeShape("Fireball", -1, 2880, 4320, sizes::kFireball, Figure::Oval, palette::kFireball, true)),
      scoreLabel(MakeHudLabel("lblScore", 4560, 1335, "0", TextAlign::Right)),
      scoreTitle(MakeHudLabel("lblScores", 3240, 1215, "Score:", TextAlign::Left)),
      livesLabel(MakeHudLabel("lblMessage", 120, 1695, "Lives: 3", TextAlign::Left)),
      bricks{MakeBrick(0, 6240, 6960, sizes::kLongBrick), MakeBrick(1, 7320, 6840, sizes::kLongBrick),
               MakeBrick(2, 4080, 7680, sizes::kBlock),     MakeBrick(3, 5880, 7680, sizes::kBlock),
               MakeBrick(4, 7680, 7680, sizes::kBlock),     MakeBrick(5, 9600, 7680, sizes::kBlock),
               MakeBrick(6, 11400, 7680, sizes::kBlock),    MakeBrick(7, 13320, 7680, sizes::kBlock),
               MakeBrick(8, 15120, 7680, sizes::kBlock)},
      questionFaces{MakeQuestionLabel(0, 12600, 6720), MakeQuestionLabel(1, 11160, 6720), MakeQuestionLabel(2, 11880, 6720),
           MakeQuestionLabel(3, 13200, 6240), MakeQuestionLabel(4, 16200, 6600)},
      questionBlocks{MakeGoldBlock(0, 12600, 6720), MakeGoldBlock(1, 11160, 6720), MakeGoldBlock(2, 11880, 6720),
                   MakeGoldBlock(3, 13200, 6240), MakeGoldBlock(4, 16200, 6600)} {
    // Only the fireball starts hidden; every other object keeps the default Visible = true.
    Fireball.Visible = false;
}

// The pointers refer to members of this object. A copied or moved Scene needs its own DrawOrder
// call, because these pointers still point at the original.
Scene::DrawList Scene::DrawOrder() { return CollectDrawOrder<Scene, DrawList>(*this); }

Scene::ConstDrawList Scene::DrawOrder() const { return CollectDrawOrder<const Scene, ConstDrawList>(*this); }

}  // namespace hopwick
