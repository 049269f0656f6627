/*
 * Flattens a game into text keyed by qualified target names, copies one game's state into another,
 * and fills a game with distinctive values. Record uses RecordText, and so does W in the header,
 * so expected writes and recorded values format alike. Scramble is meant to run before a set-up,
 * so that each write the set-up makes stands out against its values.
 */
#include "support/StateRecord.h"

#include <sstream>

namespace hopwick::test {

std::string RecordText(double value) {
    std::ostringstream out;
    // Twelve significant digits in default format print whole numbers bare, so 50 gives "50"
    // whether it was an int or a float.
    out.precision(12);
    out << value;
    return out.str();
}

StateRecord Record(const Game& game) {
    StateRecord r;
    for (const SceneObject* o : game.scene.DrawOrder()) {
        // Every attribute key takes the object's qualified name plus a dot; a repeated key in the
        // map would keep only the last value written.
        const std::string k = QualifiedName(*o) + ".";
        r[k + "Left"] = RecordText(o->Left);
        r[k + "Top"] = RecordText(o->Top);
        r[k + "Width"] = RecordText(o->Width);
        r[k + "Height"] = RecordText(o->Height);
        r[k + "Visible"] = o->Visible ? "true" : "false";
        r[k + "FillColor"] = RecordText(o->FillColor);
        r[k + "BackColor"] = RecordText(o->BackColor);
        r[k + "Caption"] = o->Caption;
        r[k + "Picture"] = std::string(PictureName(o->Picture));
    }
    // The window's entries are written after the objects, under fixed keys.
    r["Form1.Caption"] = game.Form1.Caption;
    r["Form1.BackColor"] = RecordText(game.Form1.BackColor);
    r["Form1.Width"] = RecordText(game.Form1.Width);
    r["Form1.ScaleHeight"] = RecordText(game.Form1.ScaleHeight);
    r["XSpeed"] = RecordText(game.XSpeed);
    r["YSpeed"] = RecordText(game.YSpeed);
    r["FireYSpeed"] = RecordText(game.FireYSpeed);
    r["AttackSpeed"] = RecordText(game.AttackSpeed);
    r["FireXSpeed"] = RecordText(game.FireXSpeed);
    r["BossJumpHits"] = RecordText(game.BossJumpHits);
    r["BossFireHits"] = RecordText(game.BossFireHits);
    r["Ended"] = game.Ended() ? "true" : "false";
    return r;
}

// The scene and Form1 are assigned whole, then each of the seven variables one by one; the
// target's platform is left alone.
void CopyState(const Game& from, Game& to) {
    to.scene = from.scene;
    to.Form1 = from.Form1;
    to.XSpeed = from.XSpeed;
    to.YSpeed = from.YSpeed;
    to.FireYSpeed = from.FireYSpeed;
    to.AttackSpeed = from.AttackSpeed;
    to.FireXSpeed = from.FireXSpeed;
    to.BossJumpHits = from.BossJumpHits;
    to.BossFireHits = from.BossFireHits;
}

void Scramble(Game& game, bool visible) {
    int k = 0;
    for (SceneObject* o : game.scene.DrawOrder()) {
        // The values grow with draw-order position k, so no two objects match. For the third
        // object (k 2): Left 1074, Top -1894, Width 102, Height 202, FillColor 0x10002 and
        // BackColor 0x20002.
        o->Left = static_cast<float>(1000 + 37 * k);
        o->Top = static_cast<float>(-2000 + 53 * k);
        o->Width = static_cast<float>(100 + k);
        o->Height = static_cast<float>(200 + k);
        o->Visible = visible;
        o->FillColor = static_cast<OleColor>(0x10000 + k);
        o->BackColor = static_cast<OleColor>(0x20000 + k);
        ++k;
    }
    game.scene.scoreLabel.Caption = "4321";
    game.Form1.BackColor = 0x00ABCDEF;
    game.Form1.Width = 15000;
    game.XSpeed = 50;
    game.YSpeed = 17;
    game.FireYSpeed = -3;
    game.AttackSpeed = -10;
    game.FireXSpeed = -40;
    game.BossJumpHits = 2;
    game.BossFireHits = 4;
}

}  // namespace hopwick::test
