// The level 1-1 set-up and the five parking procedures.

#include <string>
#include <vector>

#include "GameFixture.h"

namespace hopwick::test {
namespace {

// Everything a procedure may write on an object.
struct ObjectState {
    float Left, Top, Width, Height;
    bool Visible;
    OleColor FillColor, BackColor;
    std::string Caption;
    PictureId Picture;

    // Copies every property a procedure could write, so the defaulted == compares whole objects,
    // Caption included.
    explicit ObjectState(const SceneObject& o)
        : Left(o.Left), Top(o.Top), Width(o.Width), Height(o.Height), Visible(o.Visible),
          FillColor(o.FillColor), BackColor(o.BackColor), Caption(o.Caption), Picture(o.Picture) {}
    bool operator==(const ObjectState&) const = default;
};

std::string NameOf(const SceneObject& o) {
    std::string name(o.Name);
    // Array members get their index appended, for example "shpBlock(3)"; members with a negative
    // Index get the bare name.
    if (o.Index >= 0) name += "(" + std::to_string(o.Index) + ")";
    return name;
}

std::vector<ObjectState> Snapshot(const Scene& scene) {
    std::vector<ObjectState> states;
    // States follow DrawOrder, so snapshots of the same scene line up index by index, and the
    // tests compare them that way.
    for (const SceneObject* o : scene.DrawOrder()) states.emplace_back(*o);
    return states;
}

struct Placement {
    const SceneObject* object;
    float left, top;
};

class LoadLevel1Test : public GameTest {
protected:
    // These are the objects LoadLevel1 moves, with their level 1-1 places. shpGoldBlock[0] and
    // lblQ[0] are left out because the set-up leaves their place as it is.
    std::vector<Placement> Placements() const {
        const Scene& s = scene;
        return {
            {&s.Tovik, 2520, 4440},
            {&s.shpBlock[0], 6240, 3840},       {&s.shpBlock[1], 7320, 3720},
            {&s.shpBlock[2], 9000, 3480},       {&s.shpBlock[3], 9720, 3480},
            {&s.shpBlock[4], 10440, 3480},      {&s.shpBlock[5], 13320, 3480},
            {&s.shpBlock[6], 14040, 3480},      {&s.shpBlock[7], 14760, 3480},
            {&s.shpBlock[8], 15480, 3480},
            {&s.shpGoldBlock[1], 11160, 3480},  {&s.shpGoldBlock[2], 11880, 3480},
            {&s.shpGoldBlock[3], 12600, 3480},  {&s.shpGoldBlock[4], 16200, 3480},
            {&s.lblQ[1], 11160, 3480},          {&s.lblQ[2], 11880, 3480},
            {&s.lblQ[3], 12600, 3480},          {&s.lblQ[4], 16200, 3480},
            {&s.Wumpet, 16200, 4560},
            {&s.imgFF, 8400, 3000},             {&s.imgMushroom, 11280, 3000},
        };
    }

    // Beyond the places, all nine bricks must be visible and all five question blocks must have
    // fill 0x0000FFFF with visible faces. The Wumpet must be shown and both power-ups hidden.
    void ExpectLevel1Layout() {
        for (const Placement& p : Placements()) {
            SCOPED_TRACE(NameOf(*p.object));
            EXPECT_EQ(p.object->Left, p.left);
            EXPECT_EQ(p.object->Top, p.top);
        }
        for (int i = 0; i < 9; ++i) EXPECT_TRUE(scene.shpBlock[i].Visible) << "shpBlock " << i;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(scene.shpGoldBlock[i].FillColor, 0x0000FFFFu) << "shpGoldBlock " << i;
            EXPECT_TRUE(scene.lblQ[i].Visible) << "lblQ " << i;
        }
        EXPECT_TRUE(scene.Wumpet.Visible);
        EXPECT_FALSE(scene.imgFF.Visible);
        EXPECT_FALSE(scene.imgMushroom.Visible);
    }
};

TEST_F(LoadLevel1Test, FormLoadLaysOutLevel11OverTheDesignLayout) {
    ExpectLevel1Layout();
    // A default-built Scene provides the design layout to compare against.
    const Scene design;
    // Everything else keeps the design layout, question block 0 included.
    std::vector<const SceneObject*> placed;
    for (const Placement& p : Placements()) placed.push_back(p.object);
    const auto now = scene.DrawOrder();
    const auto before = design.DrawOrder();
    // Index i names the same object in both lists, because both come from DrawOrder.
    for (std::size_t i = 0; i < now.size(); ++i) {
        const SceneObject* o = now[i];
        bool wasPlaced = false;
        for (const SceneObject* p : placed) wasPlaced = wasPlaced || p == o;
        SCOPED_TRACE(NameOf(*o));
        // Placed objects may move, but their size must stay the design size.
        if (wasPlaced) {
            EXPECT_EQ(o->Width, before[i]->Width);
            EXPECT_EQ(o->Height, before[i]->Height);
        } else {
            EXPECT_EQ(ObjectState(*o), ObjectState(*before[i]));
        }
    }
    EXPECT_EQ(game.Form1.Caption, "Level 1-1");
    EXPECT_EQ(scene.lblScore.Caption, "0");
    EXPECT_EQ(scene.lblMessage.Caption, "Lives: 3");
    EXPECT_EQ(game.XSpeed, 0);
    EXPECT_EQ(game.YSpeed, 0);
    EXPECT_EQ(game.FireXSpeed, 0);
    EXPECT_EQ(game.FireYSpeed, 0);
    EXPECT_EQ(game.AttackSpeed, 0);
}

TEST_F(LoadLevel1Test, RestoresTheLevelAndLeavesEverythingElse) {
    // Play has changed the level's objects...
    MakeFire();
    scene.Tovik.Picture = scene.TovikLeft.Picture;
    PlacePlayer(9000, 1000);
    for (int i : {0, 4, 8}) {
        scene.shpBlock[i].Visible = false;
        scene.shpBlock[i].Left = -1000;
    }
    scene.shpBlock[6].Top = 5520;
    for (int i : {0, 1, 3}) {
        scene.shpGoldBlock[i].FillColor = 0x0000C0C0;
        scene.lblQ[i].Visible = false;
    }
    scene.shpGoldBlock[0].Left = 500;
    scene.shpGoldBlock[0].Top = 600;
    scene.lblQ[0].Left = 500;
    scene.lblQ[0].Top = 600;
    scene.Wumpet.Visible = false;
    scene.Wumpet.Top = 10000;
    scene.imgMushroom.Visible = true;
    scene.imgMushroom.Left = -1000000;
    scene.imgFF.Visible = true;
    scene.imgFF.Left = -1000;
    // ...and things it does not own.
    game.XSpeed = -50;
    game.YSpeed = 17;
    game.FireXSpeed = -40;
    game.FireYSpeed = -3;
    game.AttackSpeed = -10;
    game.BossJumpHits = 2;
    game.BossFireHits = 4;
    scene.Fireball.Left = 123;
    scene.Fireball.Top = 456;
    scene.Fireball.Visible = true;
    scene.lblScore.Caption = "1234";
    scene.lblMessage.Caption = "Lives: 1";
    game.Form1.Caption = "Level 1-3";
    scene.shpFloor[2].Top = 1234;
    scene.shpFloor[0].Width = 5000;
    scene.shpLava.Top = 4000;
    scene.MovingBlock[1].Left = 42;
    scene.Zorbin.Left = -7000;
    scene.Boss.Visible = false;
    scene.BossAttack[2].Left = 3000;

    // The snapshot is taken after every change, so only what LoadLevel1 itself writes can differ.
    std::vector<ObjectState> before = Snapshot(scene);
    game.LoadLevel1();
    std::vector<ObjectState> after = Snapshot(scene);

    ExpectLevel1Layout();
    // The player keeps its form and facing; only its place changes.
    EXPECT_EQ(scene.Tovik.Width, 615);
    EXPECT_EQ(scene.Tovik.Height, 855);
    EXPECT_EQ(scene.Fireball.FillColor, 33023u);
    EXPECT_EQ(scene.Tovik.Picture, scene.TovikLeft.Picture);
    // Question block 0 is made fresh where it stands.
    EXPECT_EQ(scene.shpGoldBlock[0].Left, 500);
    EXPECT_EQ(scene.shpGoldBlock[0].Top, 600);
    EXPECT_EQ(scene.lblQ[0].Left, 500);
    EXPECT_EQ(scene.lblQ[0].Top, 600);
    // Objects the set-up does not own are untouched.
    const auto objects = scene.DrawOrder();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const SceneObject* o = objects[i];
        // Question block 0 and its face count as owned: the reload refreshes their colour and
        // visibility even though it leaves their place.
        bool owned = o == &scene.shpGoldBlock[0] || o == &scene.lblQ[0];
        for (const Placement& p : Placements()) owned = owned || p.object == o;
        if (!owned) {
            EXPECT_EQ(after[i], before[i]) << NameOf(*o);
        }
    }
    EXPECT_EQ(game.XSpeed, -50);
    EXPECT_EQ(game.YSpeed, 17);
    EXPECT_EQ(game.FireXSpeed, -40);
    EXPECT_EQ(game.FireYSpeed, -3);
    EXPECT_EQ(game.AttackSpeed, -10);
    EXPECT_EQ(game.BossJumpHits, 2);
    EXPECT_EQ(game.BossFireHits, 4);
    EXPECT_EQ(game.Form1.Caption, "Level 1-3");
}

TEST_F(LoadLevel1Test, PlayerKeepsItsVerticalStepThroughTheSetUp) {
    PlacePlayer(5000, 1000);
    game.YSpeed = -30;
    game.LoadLevel1();
    game.Timer1_Timer();  // still rising from the start place
    // One timer tick after the reload leaves a step of -29 and the player 29 above the start top
    // of 4440. The -30 survived LoadLevel1 and was raised by 1 before being applied.
    EXPECT_EQ(scene.Tovik.Top, 4440 - 29);
    EXPECT_EQ(game.YSpeed, -29);
}

// --- Parking ------------------------------------------------------------------

TEST_F(GameTest, ParkingWritesOnlyTopAndOnlyForItsGroup) {
    using Proc = void (Game::*)();
    const struct {
        const char* name;
        // This is a pointer to a Game member function, called through (game.*c.park)().
        Proc park;
        std::vector<SceneObject*> group;
        float top;
    } cases[] = {
        {"HideBlocks", &Game::HideBlocks,
         {&scene.shpBlock[0], &scene.shpBlock[1], &scene.shpBlock[2], &scene.shpBlock[3], &scene.shpBlock[4],
          &scene.shpBlock[5], &scene.shpBlock[6], &scene.shpBlock[7], &scene.shpBlock[8]},
         5520},
        {"HideQuestionBlocks", &Game::HideQuestionBlocks,
         {&scene.shpGoldBlock[0], &scene.shpGoldBlock[1], &scene.shpGoldBlock[2], &scene.shpGoldBlock[3],
          &scene.shpGoldBlock[4], &scene.lblQ[0], &scene.lblQ[1], &scene.lblQ[2], &scene.lblQ[3], &scene.lblQ[4]},
         5520},
        {"HideEnemies", &Game::HideEnemies, {&scene.Wumpet, &scene.Zorbin}, 10000},
        {"HidePowerUps", &Game::HidePowerUps, {&scene.imgMushroom, &scene.imgFF}, 5820},
        {"HideMovingBlocks", &Game::HideMovingBlocks,
         {&scene.MovingBlock[0], &scene.MovingBlock[1], &scene.MovingBlock[2], &scene.MovingBlock[3],
          &scene.MovingBlock[4]},
         10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Some members hidden, moved or recoloured, as play leaves them.
        for (std::size_t i = 0; i < c.group.size(); i += 2) {
            c.group[i]->Visible = false;
            c.group[i]->Left = -1000;
            c.group[i]->FillColor = 0x0000C0C0;
        }
        const std::vector<ObjectState> before = Snapshot(scene);
        (game.*c.park)();
        const std::vector<ObjectState> after = Snapshot(scene);

        const auto objects = scene.DrawOrder();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            SCOPED_TRACE(NameOf(*objects[i]));
            bool inGroup = false;
            for (const SceneObject* o : c.group) inGroup = inGroup || o == objects[i];
            ObjectState expected = before[i];
            // Within the group only Top changes, to that procedure's park value, and every object
            // outside the group must be identical.
            if (inGroup) expected.Top = c.top;
            EXPECT_EQ(after[i], expected);
        }
    }
}

// Parking a broken brick keeps it hidden at -1000 and only moves its top to 5520, while a whole
// brick keeps its left of 10440.
TEST_F(GameTest, ParkedBrokenBrickStaysBroken) {
    scene.shpBlock[3].Visible = false;
    scene.shpBlock[3].Left = -1000;
    game.HideBlocks();
    EXPECT_FALSE(scene.shpBlock[3].Visible);
    EXPECT_EQ(scene.shpBlock[3].Left, -1000);
    EXPECT_EQ(scene.shpBlock[3].Top, 5520);
    EXPECT_TRUE(scene.shpBlock[4].Visible);
    EXPECT_EQ(scene.shpBlock[4].Left, 10440);
    EXPECT_EQ(scene.shpBlock[4].Top, 5520);
}

TEST_F(GameTest, ParkedWalkersKeepWalking) {
    game.HideEnemies();
    const float wumpet = scene.Wumpet.Left;
    const float zorbin = scene.Zorbin.Left;
    Ticks(3);
    // Three ticks move the Wumpet 10 per tick and the Zorbin 5 per tick to the left, while both
    // stay at the parked top of 10000.
    EXPECT_EQ(scene.Wumpet.Left, wumpet - 30);
    EXPECT_EQ(scene.Zorbin.Left, zorbin - 15);
    EXPECT_EQ(scene.Wumpet.Top, 10000);
    EXPECT_EQ(scene.Zorbin.Top, 10000);
}

}  // namespace
}  // namespace hopwick::test
