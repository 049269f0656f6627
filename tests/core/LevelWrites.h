/*
 * Builds, for each level set-up and each parking step, the list of field writes it is expected to
 * make, as W key and value pairs for ExpectOnlyWrites to check against a scrambled StateRecord. A
 * level list joins its own writes with the parking lists it uses through the Writes + and +=
 * operators. The order is kept, and because a later write of a key wins, order matters only where
 * a key repeats.
 */
#pragma once

// What each level set-up and each parking procedure writes, and nothing more.

#include <string>

#include "support/GameTest.h"

namespace hopwick::test {

// Key of one field of an indexed object: the element's QualifiedName, a dot, then the field.
// ExpectOnlyWrites fails on any key that is not already in the record.
inline std::string Item(const char* name, int index, const char* field) {
    return QualifiedName(name, index) + "." + field;
}

// Parking writes only Top, so the parked objects' Left, Visible and colours are expected to stay
// exactly as they were.
inline Writes ParkBlocksWrites() {
    Writes w;
    for (int i = 0; i < 9; ++i) w.push_back(W(Item("shpBlock", i, "Top"), 5520));
    return w;
}
// The five question blocks and their five labels are parked together at the same Top.
inline Writes ParkQuestionBlocksWrites() {
    Writes w;
    for (int i = 0; i < 5; ++i) w.push_back(W(Item("shpGoldBlock", i, "Top"), 5520));
    for (int i = 0; i < 5; ++i) w.push_back(W(Item("lblQ", i, "Top"), 5520));
    return w;
}
inline Writes ParkEnemiesWrites() { return {W("Wumpet.Top", 10000), W("Zorbin.Top", 10000)}; }
inline Writes ParkPowerUpsWrites() { return {W("imgMushroom.Top", 5820), W("imgFF.Top", 5820)}; }
// Only Top is written here too, for all five moving blocks.
inline Writes ParkMovingBlocksWrites() {
    Writes w;
    for (int i = 0; i < 5; ++i) w.push_back(W(Item("MovingBlock", i, "Top"), 10000));
    return w;
}

// Level 1-1 writes the player's position but not its size, so the player's current form is
// expected to carry over.
inline Writes Level1Writes() {
    Writes w = {W("Tovik.Left", 2520), W("Tovik.Top", 4440)};
    const float bricks[9][2] = {{6240, 3840}, {7320, 3720},  {9000, 3480},  {9720, 3480}, {10440, 3480},
                                {13320, 3480}, {14040, 3480}, {14760, 3480}, {15480, 3480}};
    for (int i = 0; i < 9; ++i) {
        w.push_back(W(Item("shpBlock", i, "Left"), bricks[i][0]));
        w.push_back(W(Item("shpBlock", i, "Top"), bricks[i][1]));
        w.push_back(W(Item("shpBlock", i, "Visible"), true));
    }
    // gold[0] is never read. The loop starts at 1, so block 0 and its label keep their Left and
    // Top, yet the next loop still colours block 0 and shows its label.
    const float gold[5] = {0, 11160, 11880, 12600, 16200};  // block 0 is not moved
    for (int i = 1; i < 5; ++i) {
        for (const char* name : {"shpGoldBlock", "lblQ"}) {
            w.push_back(W(Item(name, i, "Left"), gold[i]));
            w.push_back(W(Item(name, i, "Top"), 3480));
        }
    }
    for (int i = 0; i < 5; ++i) {
        w.push_back(W(Item("shpGoldBlock", i, "FillColor"), kYellow));
        w.push_back(W(Item("lblQ", i, "Visible"), true));
    }
    w += {W("Wumpet.Left", 16200), W("Wumpet.Top", 4560), W("Wumpet.Visible", true)};
    // The power-ups are placed but written hidden.
    w += {W("imgFF.Left", 8400), W("imgFF.Top", 3000), W("imgFF.Visible", false)};
    w += {W("imgMushroom.Left", 11280), W("imgMushroom.Top", 3000), W("imgMushroom.Visible", false)};
    return w;
}

// Level 1-2 brings the moving blocks into play and parks everything else. It writes no Visible
// field at all, so every object's visibility carries over.
inline Writes Level2Writes() {
    Writes w = {
        W("shpFloor(0).Top", 5220),      W("shpFloor(1).Top", 5220),      W("shpLava.Top", 5040),
        W("shpLava.Left", 0),            W("shpLava.Width", 19095),       W("Form1.Caption", "Level 1-2"),
        W("Tovik.Left", 1200),           W("Tovik.Top", 3120),            W("MovingBlock(0).Left", 240),
        W("MovingBlock(0).Top", 3480),   W("MovingBlock(1).Left", 4680),  W("MovingBlock(1).Top", -375),
        W("MovingBlock(2).Left", 9720),  W("MovingBlock(2).Top", -375),   W("MovingBlock(3).Left", 14160),
        W("MovingBlock(3).Top", -375),   W("MovingBlock(4).Left", 15960), W("MovingBlock(4).Top", 3480),
    };
    return w + ParkBlocksWrites() + ParkQuestionBlocksWrites() + ParkEnemiesWrites() + ParkPowerUpsWrites();
}

// The message, scores and score labels go grey in levels 1-3 and 1-4.
inline Writes GreyLabelsWrites() {
    return {W("lblMessage.BackColor", kGrey), W("lblScores.BackColor", kGrey), W("lblScore.BackColor", kGrey)};
}

inline Writes Level3Writes() {
    Writes w = {W("shpFloor(0).Width", 19095), W("shpFloor(0).Top", 5040), W("shpFloor(0).FillColor", kGrey)};
    // ceiling[0] is never read. Floor 0 gets its own Width, Top and colour above and keeps its
    // Left.
    const float ceiling[5] = {0, 1440, 960, 480, 0};
    for (int i = 1; i < 5; ++i) {
        w.push_back(W(Item("shpFloor", i, "Left"), 0));
        w.push_back(W(Item("shpFloor", i, "Top"), ceiling[i]));
        w.push_back(W(Item("shpFloor", i, "Width"), 19095));
        w.push_back(W(Item("shpFloor", i, "FillColor"), kGrey));
    }
    // The lava is sent down to Top 10000, out of play.
    w += {W("shpLava.Top", 10000), W("Form1.Caption", "Level 1-3"), W("Form1.BackColor", 0)};
    w += GreyLabelsWrites();
    // Only the player's Left is written, so its Top and size carry over. The boss is placed but
    // has no Visible write.
    w += {W("Tovik.Left", 1200), W("Boss.Left", 17280), W("Boss.Top", 3840)};
    w += ParkBlocksWrites();
    // Blocks 0 to 2 are placed at Top 3840, coloured, and their labels shown. Blocks 3 and 4 only
    // have Block and label Top moved to 10000, with no colour or Visible write.
    const float gold[3] = {16320, 14880, 15600};
    for (int i = 0; i < 3; ++i) {
        for (const char* name : {"shpGoldBlock", "lblQ"}) {
            w.push_back(W(Item(name, i, "Left"), gold[i]));
            w.push_back(W(Item(name, i, "Top"), 3840));
        }
        w.push_back(W(Item("shpGoldBlock", i, "FillColor"), kYellow));
        w.push_back(W(Item("lblQ", i, "Visible"), true));
    }
    for (int i = 3; i < 5; ++i) {
        w.push_back(W(Item("shpGoldBlock", i, "Top"), 10000));
        w.push_back(W(Item("lblQ", i, "Top"), 10000));
    }
    w += {W("Wumpet.Left", 10000), W("Wumpet.Top", 4560), W("Wumpet.Visible", true)};
    w += {W("Zorbin.Left", 15240), W("Zorbin.Top", 4320), W("Zorbin.Visible", true)};
    w += {W("imgFF.Left", 16440), W("imgFF.Top", 3360), W("imgFF.Visible", false)};
    w += {W("imgMushroom.Left", 15000), W("imgMushroom.Top", 3360), W("imgMushroom.Visible", false)};
    return w + ParkMovingBlocksWrites();
}

// Level 1-4 zeroes both boss counters but writes no Boss.Visible, so a boss hidden in level 1-3 is
// expected to stay hidden. The window is narrowed to Width 11610.
inline Writes Level4Writes() {
    Writes w = {W("shpFloor(0).Width", 12735), W("shpFloor(0).FillColor", kGrey), W("shpFloor(1).Top", 10000),
                W("shpFloor(2).Top", 10000),   W("shpLava.Top", 5520),            W("Form1.Caption", "Level 1-4"),
                W("Form1.BackColor", 0),        W("Form1.Width", 11610),           W("BossJumpHits", 0),
                W("BossFireHits", 0)};
    w += GreyLabelsWrites();
    w += {W("Tovik.Left", 1200), W("Boss.Left", 10000), W("Boss.Top", 3960)};
    // All three projectiles start at Left 9145; only their Tops differ.
    const float tops[3] = {3960, 4220, 3500};
    for (int i = 0; i < 3; ++i) {
        w.push_back(W(Item("BossAttack", i, "Left"), 9145));
        w.push_back(W(Item("BossAttack", i, "Top"), tops[i]));
    }
    return w + ParkBlocksWrites() + ParkQuestionBlocksWrites() + ParkEnemiesWrites() + ParkMovingBlocksWrites() +
           ParkPowerUpsWrites();
}

}  // namespace hopwick::test
