#pragma once

#include <string>
#include <string_view>

#include "game/Platform.h"

namespace hopwick::test {

// A platform that answers every box at once and stays at the top of the
// screen, for painting a game without a window.
class QuietPlatform final : public Platform {
public:
    void ShowMessage(std::string_view, std::string_view) override {}
    void EndProgram() override {}
    float WindowTop() const override { return 0; }
};

}  // namespace hopwick::test
