#include "scene/Scene.h"

namespace hopwick {

namespace {

constexpr OleColor kGreen = 0x0000FF00;
constexpr OleColor kGrass = 0x0000C000;
constexpr OleColor kOrange = 0x000080FF;
constexpr OleColor kRed = 0x000000FF;
constexpr OleColor kBrown = 0x00004080;
constexpr OleColor kYellow = 0x0000FFFF;
constexpr OleColor kCyan = 0x00FFFF00;

SceneObject Place(std::string_view name, int index, ObjectKind kind, float left, float top, float width,
                  float height) {
    SceneObject o;
    o.Name = name;
    o.Index = static_cast<std::int16_t>(index);
    o.Kind = kind;
    o.Left = left;
    o.Top = top;
    o.Width = width;
    o.Height = height;
    return o;
}

SceneObject MakeShape(std::string_view name, int index, float left, float top, float width, float height,
                      Figure figure, OleColor fill, bool outline) {
    SceneObject o = Place(name, index, ObjectKind::Shape, left, top, width, height);
    o.Shape = figure;
    o.FillColor = fill;
    o.Outline = outline;
    return o;
}

SceneObject MakePicture(std::string_view name, float left, float top, float width, float height,
                        PictureId picture) {
    SceneObject o = Place(name, -1, ObjectKind::Picture, left, top, width, height);
    o.Picture = picture;
    return o;
}

SceneObject MakeHudLabel(std::string_view name, float left, float width, const char* caption, TextAlign align) {
    SceneObject o = Place(name, -1, ObjectKind::Label, left, 120, width, 495);
    o.Caption = caption;
    o.BackColor = kCyan;
    o.Alignment = align;
    o.FontPoints = 18;
    o.Bold = true;
    return o;
}

SceneObject MakeQuestionLabel(int index, float left, float top) {
    SceneObject o = Place("lblQ", index, ObjectKind::Label, left, top, 735, 375);
    o.Caption = "?";
    o.BackColor = kYellow;
    o.Alignment = TextAlign::Center;
    o.FontPoints = 13.5f;
    o.Bold = true;
    o.Border = true;
    return o;
}

SceneObject MakeBrick(int index, float left, float top, float width, float height) {
    return MakeShape("shpBlock", index, left, top, width, height, Figure::Rectangle, kBrown, true);
}

SceneObject MakeGoldBlock(int index, float left, float top) {
    return MakeShape("shpGoldBlock", index, left, top, 735, 375, Figure::Rectangle, kYellow, true);
}

SceneObject MakeFloor(int index, float left, float top) {
    return MakeShape("shpFloor", index, left, top, 19095, 495, Figure::Rectangle, kGrass, false);
}

SceneObject MakeLift(int index, float left, float top, float width, float height) {
    return MakeShape("MovingBlock", index, left, top, width, height, Figure::Rectangle, kOrange, true);
}

SceneObject MakeBossAttack(int index, float top) {
    return MakeShape("BossAttack", index, 5160, top, 855, 255, Figure::Oval, kGreen, true);
}

template <typename SceneT, typename List>
List CollectDrawOrder(SceneT& s) {
    return List{
        &s.BossAttack[2],   &s.BossAttack[1],   &s.BossAttack[0],   &s.shpFloor[2],     &s.MovingBlock[4],
        &s.MovingBlock[3],  &s.MovingBlock[2],  &s.MovingBlock[1],  &s.MovingBlock[0],  &s.imgMushroom,
        &s.imgFF,           &s.TovikRight,      &s.TovikLeft,       &s.Boss,            &s.Zorbin,
        &s.Wumpet,          &s.shpLava,         &s.shpFloor[1],     &s.Tovik,           &s.Fireball,
        &s.lblScore,        &s.lblScores,       &s.lblMessage,      &s.shpBlock[8],     &s.shpBlock[7],
        &s.shpBlock[6],     &s.shpBlock[5],     &s.shpBlock[4],     &s.shpBlock[3],     &s.shpBlock[2],
        &s.shpBlock[1],     &s.shpBlock[0],     &s.lblQ[4],         &s.lblQ[3],         &s.lblQ[2],
        &s.lblQ[1],         &s.lblQ[0],         &s.shpGoldBlock[4], &s.shpGoldBlock[3], &s.shpGoldBlock[2],
        &s.shpGoldBlock[1], &s.shpGoldBlock[0], &s.shpFloor[0],     &s.shpFloor[4],     &s.shpFloor[3],
    };
}

}  // namespace

std::string_view PictureName(PictureId id) {
    switch (id) {
    case PictureId::None: return "";
    case PictureId::Tovik: return "Tovik";
    case PictureId::TovikRight: return "TovikRight";
    case PictureId::TovikLeft: return "TovikLeft";
    case PictureId::Wumpet: return "Wumpet";
    case PictureId::Zorbin: return "Zorbin";
    case PictureId::Boss: return "Boss";
    case PictureId::imgMushroom: return "imgMushroom";
    case PictureId::imgFF: return "imgFF";
    }
    return "";
}

Scene::Scene()
    : BossAttack{MakeBossAttack(0, 6360), MakeBossAttack(1, 6720), MakeBossAttack(2, 6000)},
      shpFloor{MakeFloor(0, 0, 5040), MakeFloor(1, 0, 5040), MakeFloor(2, -240, 9120), MakeFloor(3, -240, 8640),
               MakeFloor(4, -240, 8160)},
      MovingBlock{MakeLift(0, 120, 6960, 3255, 495), MakeLift(1, 4560, 6960, 1455, 375),
                  MakeLift(2, 9600, 6960, 1455, 375), MakeLift(3, 13560, 6840, 1455, 375),
                  MakeLift(4, 16080, 6360, 3255, 495)},
      imgMushroom(MakePicture("imgMushroom", 11280, 6240, 495, 495, PictureId::imgMushroom)),
      imgFF(MakePicture("imgFF", 12720, 6240, 495, 495, PictureId::imgFF)),
      TovikRight(MakePicture("TovikRight", 3120, 6000, 495, 615, PictureId::TovikRight)),
      TovikLeft(MakePicture("TovikLeft", 2520, 6000, 495, 615, PictureId::TovikLeft)),
      Boss(MakePicture("Boss", 6120, 6360, 1215, 1095, PictureId::Boss)),
      Zorbin(MakePicture("Zorbin", 11520, 7200, 495, 750, PictureId::Zorbin)),
      Wumpet(MakePicture("Wumpet", 8280, 6600, 495, 495, PictureId::Wumpet)),
      shpLava(MakeShape("shpLava", -1, 3840, 5520, 13215, 495, Figure::Rectangle, kRed, false)),
      Tovik(MakePicture("Tovik", 2520, 4440, 495, 615, PictureId::Tovik)),
      Fireball(MakeShape("Fireball", -1, 2880, 4320, 255, 255, Figure::Oval, kRed, true)),
      lblScore(MakeHudLabel("lblScore", 4560, 1335, "0", TextAlign::Right)),
      lblScores(MakeHudLabel("lblScores", 3240, 1215, "Score:", TextAlign::Left)),
      lblMessage(MakeHudLabel("lblMessage", 120, 1695, "Lives: 3", TextAlign::Left)),
      shpBlock{MakeBrick(0, 6240, 6960, 855, 255), MakeBrick(1, 7320, 6840, 855, 255),
               MakeBrick(2, 4080, 7680, 735, 375), MakeBrick(3, 5880, 7680, 735, 375),
               MakeBrick(4, 7680, 7680, 735, 375), MakeBrick(5, 9600, 7680, 735, 375),
               MakeBrick(6, 11400, 7680, 735, 375), MakeBrick(7, 13320, 7680, 735, 375),
               MakeBrick(8, 15120, 7680, 735, 375)},
      lblQ{MakeQuestionLabel(0, 12600, 6720), MakeQuestionLabel(1, 11160, 6720), MakeQuestionLabel(2, 11880, 6720),
           MakeQuestionLabel(3, 13200, 6240), MakeQuestionLabel(4, 16200, 6600)},
      shpGoldBlock{MakeGoldBlock(0, 12600, 6720), MakeGoldBlock(1, 11160, 6720), MakeGoldBlock(2, 11880, 6720),
                   MakeGoldBlock(3, 13200, 6240), MakeGoldBlock(4, 16200, 6600)} {
    Fireball.Visible = false;
}

Scene::DrawList Scene::DrawOrder() { return CollectDrawOrder<Scene, DrawList>(*this); }

Scene::ConstDrawList Scene::DrawOrder() const { return CollectDrawOrder<const Scene, ConstDrawList>(*this); }

SceneObject* Scene::Find(std::string_view name, int index) {
    for (SceneObject* object : DrawOrder()) {
        if (object->Name == name && object->Index == index) return object;
    }
    return nullptr;
}

const SceneObject* Scene::Find(std::string_view name, int index) const {
    return const_cast<Scene*>(this)->Find(name, index);
}

}  // namespace hopwick
