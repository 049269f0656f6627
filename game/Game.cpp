#include "game/Game.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <iterator>
#include <limits>

#include "base/NumberText.h"

namespace hopwick {

namespace {

// The number a caption starts with, as a person would read it: optional
// blanks, sign, digits, fraction and exponent; 0 when there is none.
double LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t numberStart = i;
    const auto isDigit = [&](std::size_t k) { return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); };
    std::size_t digits = 0;
    while (isDigit(i)) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (isDigit(i)) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t k = i + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        if (isDigit(k)) {
            while (isDigit(k)) ++k;
            i = k;
        }
    }
    const auto number = ReadDecimal<double>(text.substr(numberStart, i - numberStart));
    double value = number ? number->value : 0;
    // A number too large for a double reads as the largest one, keeping the
    // score finite.
    if (std::isinf(value)) value = std::numeric_limits<double>::max();
    return negative ? -value : value;
}

}  // namespace

Game::Game(Platform& platform) : platform_(platform) {}

void Game::Start() { LoadLevel1(); }

#ifdef HOPWICK_RULES_VARIANT
// Only in the board's test build of a verifier whose rules differ in one way.
constexpr double kPointsScale = 2;
#else
constexpr double kPointsScale = 1;
#endif

void Game::AddScore(double points) {
    const double sum = LeadingNumber(scene.scoreLabel.Caption) + points * kPointsScale;
    // Plain digits, never an exponent; -0 shows as "0".
    scene.scoreLabel.Caption = PlainDecimal(sum == 0 ? 0.0 : sum);
}

void Game::EndProgram() {
    ended_ = true;
    platform_.EndProgram();
}

std::span<const Procedure> Procedures() {
    static constexpr Procedure kOthers[] = {
        {"KillWumpet", &Game::KillWumpet},
        {"KillZorbin", &Game::KillZorbin},
        {"HitBoss", &Game::HitBoss},
        {"LoadLevel1", &Game::LoadLevel1},
        {"LoadLevel2", &Game::LoadLevel2},
        {"LoadLevel3", &Game::LoadLevel3},
        {"LoadLevel4", &Game::LoadLevel4},
        {"HideBlocks", &Game::HideBricks},
        {"HideQuestionBlocks", &Game::HideQuestionBlocks},
        {"HideEnemies", &Game::HideEnemies},
        {"HidePowerUps", &Game::HidePowerUps},
        {"HideMovingBlocks", &Game::HideLifts},
        {"LoseLife", &Game::LoseLife},
        {"mnuExit_Click", &Game::Exit},
        {"mnuHTP_Click", &Game::ShowHowToPlay},
        {"mnuAbout_Click", &Game::ShowAbout},
    };
    static constexpr auto kTable = [] {
        std::array<Procedure, 2 + std::size(kTickChecks) + std::size(kOthers)> table{};
        table[0] = {"Form_Load", &Game::Start};
        table[1] = {"Timer1_Timer", &Game::Tick};
        std::copy(std::begin(kTickChecks), std::end(kTickChecks), table.begin() + 2);
        std::copy(std::begin(kOthers), std::end(kOthers), table.begin() + 2 + std::size(kTickChecks));
        return table;
    }();
    return kTable;
}

}  // namespace hopwick
