/*
 * Keeps the player's form in two places: Tovik's size and the fireball's fill colour. The rule
 * queries test these separately, SetPlayerForm writes both, and CurrentPlayerForm reads both,
 * mapping only the three matching mixes back to a form.
 */
#include "game/Game.h"

namespace hopwick {

namespace {

bool HasSize(const SceneObject& object, Size size) {
    return object.Width == size.width && object.Height == size.height;
}

void Resize(SceneObject& object, Size size) {
    object.Width = size.width;
    object.Height = size.height;
}

}  // namespace

// Width and height must both equal the constants exactly; any other size is neither small nor big.
bool Game::IsSmall() const { return HasSize(scene.Tovik, sizes::kSmallPlayer); }

bool Game::IsBig() const { return HasSize(scene.Tovik, sizes::kBigPlayer); }

bool Game::HasFirePower() const { return scene.Fireball.FillColor == palette::kFireballWithPower; }

bool Game::CanShoot() const { return IsBig() && HasFirePower(); }

// Growing keeps Left and Top, so the player's feet sink into what it stands
// on and the next tick lifts it out.
void Game::Grow() { Resize(scene.Tovik, sizes::kBigPlayer); }

void Game::Shrink() { Resize(scene.Tovik, sizes::kSmallPlayer); }

void Game::GainFirePower() { scene.Fireball.FillColor = palette::kFireballWithPower; }

void Game::LoseFirePower() { scene.Fireball.FillColor = palette::kFireball; }

// Fire is the big size plus the power colour, and Big is the big size with the plain colour.
void Game::SetPlayerForm(PlayerForm form) {
    if (form == PlayerForm::Small) Shrink();
    else Grow();
    if (form == PlayerForm::Fire) GainFirePower();
    else LoseFirePower();
}

// Any other mix, such as the small size with the power colour, gives no form.
std::optional<PlayerForm> Game::CurrentPlayerForm() const {
    const OleColor colour = scene.Fireball.FillColor;
    if (IsSmall() && colour == palette::kFireball) return PlayerForm::Small;
    if (IsBig() && colour == palette::kFireball) return PlayerForm::Big;
    if (IsBig() && colour == palette::kFireballWithPower) return PlayerForm::Fire;
    return std::nullopt;
}

}  // namespace hopwick
