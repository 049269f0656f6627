/*
 * Works out which sounds a step made by comparing two GameView snapshots of the game, taken before
 * and after it. CueDetector::Step takes the new snapshot, runs Detect against the one it kept,
 * then keeps the new one. On ticks it also drops cues the previous tick already gave, so a state
 * lasting several ticks sounds once. Most checks need the object on stage in the earlier snapshot,
 * so events out of sight stay silent.
 */
#include "audio/CueDetector.h"

#include <algorithm>
#include <array>

#include "game/Rules.h"
#include "scene/Contact.h"

namespace hopwick::audio {

namespace {

// Shown and at least partly inside the visible part of the surface.
bool OnStage(const SceneObject& o, float visibleWidth) {
    // Strict comparisons: an object whose left edge sits exactly at visibleWidth is off stage.
    return o.Visible && o.Left < visibleWidth && o.Left + o.Width > 0 && o.Top < sizes::kSurface.height &&
           o.Top + o.Height > 0;
}

// Small 0, Big 1, any other form 2, no form -1, so a smaller rank after a tick means the player
// shrank.
int Rank(std::optional<PlayerForm> form) {
    if (!form) return -1;
    return *form == PlayerForm::Small ? 0 : *form == PlayerForm::Big ? 1 : 2;
}

// Touching edges do not count as overlap.
bool Overlap(float left1, float width1, float left2, float width2) {
    return left1 < left2 + width2 && left2 < left1 + width1;
}

// The player's rise stopped with its head at the underside of a brick or a
// question block.
bool HeadStopped(const GameView& before, const GameView& after) {
    // Negative YSpeed means rising; the head must now sit exactly at a block's underside.
    if (before.YSpeed >= 0 || after.YSpeed != 0) return false;
    const SceneObject& player = after.scene.Tovik;
    const auto under = [&](const SceneObject& block) {
        return OnStage(block, after.visibleWidth) && player.Top == block.Top + block.Height &&
               Overlap(player.Left, player.Width, block.Left, block.Width);
    };
    const auto anyUnder = [&](const auto& blocks) { return std::any_of(blocks.begin(), blocks.end(), under); };
    return anyUnder(after.scene.bricks) || anyUnder(after.scene.questionBlocks);
}

bool Thrown(const GameView& before, const GameView& after) {
    const SceneObject& ball = after.scene.Fireball;
    const SceneObject& player = after.scene.Tovik;
    const SceneObject& was = before.scene.Fireball;
    // The ball must start level with the player's top, at either side.
    const bool atHand = ball.Top == player.Top && (ball.Left == player.Left + player.Width || ball.Left == player.Left);
    // Requires a change since before, so a ball still lying at hand with the same speeds is not
    // counted again.
    const bool moved = !was.Visible || was.Left != ball.Left || was.Top != ball.Top ||
                       before.FireYSpeed != after.FireYSpeed || before.FireXSpeed != after.FireXSpeed;
    return ball.Visible && atHand && moved && after.FireYSpeed == speeds::kFireballDrop &&
           (after.FireXSpeed == speeds::kFireball || after.FireXSpeed == -speeds::kFireball);
}

// A walker that was in sight and is now put away below: stomped if the
// player stands on where it had walked to, else shot.
void WalkerKilled(const SceneObject& was, const SceneObject& now, int speed, const GameView& before,
                  const GameView& after, StepKind step, Cues& cues) {
    // Only a walker hidden and parked far below counts as killed.
    if (!OnStage(was, before.visibleWidth) || now.Visible || now.Top != parked::kFarBelow) return;
    SceneObject walked = was;
    // On a tick the walker moved by its speed before dying, so the contact is tested against where
    // it had walked to.
    if (step == StepKind::Tick) walked.Left = ToFloat(static_cast<double>(was.Left) + speed);
    cues.Add(Contact(after.scene.Tovik, walked) == Side::Above ? Cue::EnemyStomped : Cue::EnemyShot);
}

}  // namespace

// visibleWidth is the narrower of the surface and the form, so a narrow window shrinks the stage.
GameView::GameView(const Game& game)
    : scene(game.scene),
      visibleWidth(std::min(sizes::kSurface.width, game.Form1.Width)),
      YSpeed(game.YSpeed),
      FireXSpeed(game.FireXSpeed),
      FireYSpeed(game.FireYSpeed),
      BossJumpHits(game.BossJumpHits),
      BossFireHits(game.BossFireHits),
      level(game.CurrentLevel()),
      lives(game.LivesLeft()),
      form(game.CurrentPlayerForm()),
      ended(game.Ended()) {}

Cues Detect(const GameView& before, const GameView& after, StepKind step) {
    Cues cues;
    const Scene& b = before.scene;
    const Scene& a = after.scene;
    const float width = before.visibleWidth;

    // A jump sounds only on input, and only from a vertical speed of 0.
    if (step == StepKind::Input && before.YSpeed == 0 && after.YSpeed == speeds::kJump) cues.Add(Cue::Jump);
    if (step == StepKind::Input && Thrown(before, after)) cues.Add(Cue::FireballThrown);

    // Indexed by the after scene's count; both scenes must hold the same number of bricks and
    // faces.
    for (std::size_t i = 0; i < a.bricks.size(); ++i) {
        if (OnStage(b.bricks[i], width) && !a.bricks[i].Visible) cues.Add(Cue::BrickBroken);
    }
    for (std::size_t i = 0; i < a.questionFaces.size(); ++i) {
        if (OnStage(b.questionFaces[i], width) && !a.questionFaces[i].Visible) cues.Add(Cue::QuestionBlockOpened);
    }
    // A breaking or opening block already makes a sound, so no bump is added with it.
    if (step == StepKind::Tick && !cues.Has(Cue::BrickBroken) && !cues.Has(Cue::QuestionBlockOpened) &&
        HeadStopped(before, after)) {
        cues.Add(Cue::Bump);
    }

    for (const auto power : {&Scene::mushroom, &Scene::fireFlower}) {
        if (!(b.*power).Visible && OnStage(a.*power, after.visibleWidth)) cues.Add(Cue::PowerUpAppears);
    }
    // Taken power-ups are put away to the left; a level's set-up hides them in place.
    if (OnStage(b.mushroom, width) && !a.mushroom.Visible && a.mushroom.Left == parked::kFarLeft) {
        cues.Add(Cue::MushroomTaken);
    }
    // A taken fire flower may also be parked just left of the view.
    if (OnStage(b.fireFlower, width) && !a.fireFlower.Visible &&
        (a.fireFlower.Left == parked::kFarLeft || a.fireFlower.Left == parked::kJustLeftOfView)) {
        cues.Add(Cue::FireFlowerTaken);
    }

    WalkerKilled(b.Wumpet, a.Wumpet, speeds::kWumpet, before, after, step, cues);
    WalkerKilled(b.Zorbin, a.Zorbin, speeds::kZorbin, before, after, step, cues);

    // Rank(after) >= 0 ignores snapshots that have no form.
    if (step == StepKind::Tick && Rank(after.form) >= 0 && Rank(after.form) < Rank(before.form)) {
        cues.Add(Cue::PlayerHurt);
    }

    // A hidden fireball goes on hitting the boss; only a seen hit sounds,
    // and the one that makes the boss vanish.
    if (OnStage(b.Boss, width) && (after.BossJumpHits > before.BossJumpHits || !a.Boss.Visible ||
                                   (after.BossFireHits > before.BossFireHits && b.Fireball.Visible))) {
        cues.Add(Cue::BossHit);
    }
    // The volley is sent again from the boss: its Left jumps back right.
    const bool volleySent = before.level == kLevelCount && after.level == kLevelCount &&
                            a.bossVolley[0].Left > b.bossVolley[0].Left;
    // Counts only on ticks and only while the new volley is on stage.
    if (step == StepKind::Tick && volleySent && OnStage(a.bossVolley[0], after.visibleWidth)) {
        cues.Add(Cue::BossVolley);
    }

    // Coming from kNoLevel, as the first level starts, gives no NextLevel.
    if (before.level != kNoLevel && after.level == before.level + 1) cues.Add(Cue::NextLevel);

    // Win or loss sounds only on the step the game turns ended; GameWon also needs the last level,
    // the boss gone and lives left.
    if (after.ended && !before.ended) {
        if (after.level == kLevelCount && !a.Boss.Visible && after.lives > 0) cues.Add(Cue::GameWon);
        if (after.lives == 0 && before.lives > 0) cues.Add(Cue::GameOver);
    }
    // A lost life is not sounded alongside GameOver.
    if (!cues.Has(Cue::GameOver) && after.lives >= 0 && after.lives < before.lives) cues.Add(Cue::LifeLost);
    return cues;
}

Cues CueDetector::Step(const Game& game, StepKind step) {
    GameView now(game);
    Cues cues = Detect(last_, now, step);
    last_ = std::move(now);
    // Only tick cues are compared with the previous tick; input steps pass through and leave
    // lastTick_ alone. E.g. BrickBroken on ticks 5 and 6 sounds once, and again on tick 8 if tick
    // 7 lacked it.
    if (step == StepKind::Tick) {
        const Cues repeated = lastTick_;
        lastTick_ = cues;
        cues = cues.Without(repeated);
    }
    return cues;
}

}  // namespace hopwick::audio
