#pragma once

#include <string_view>

#include "game/Platform.h"

namespace hopwick::sim {

// A window that shows nothing, for a game that runs unseen (a run being
// checked, the ghost): boxes are answered at once, and the window top is
// whatever the script sets.
class QuietPlatform final : public Platform {
public:
    void ShowMessage(std::string_view /*title*/, std::string_view /*text*/) override {}
    void EndProgram() override {}
    float WindowTop() const override { return top; }
    float top = 0;
};

}  // namespace hopwick::sim
