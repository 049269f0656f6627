#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/Game.h"

namespace hopwick::test {

// The window as the tests, the soak and the benchmarks play it: every box is
// answered at once and logged in order with the end of the program, and the
// window stands wherever `windowTop` says.
class RecordingPlatform final : public Platform {
public:
    void ShowMessage(std::string_view title, std::string_view text) override;
    void EndProgram() override;
    float WindowTop() const override { return windowTop; }

    // How many boxes with this title have opened.
    long long Boxes(std::string_view title) const;

    // "box TITLE | TEXT" and "end" in order; a box also records the lives
    // caption of the watched game while it was open: "box TITLE | TEXT | LIVES".
    std::vector<std::string> events;
    const Game* watched = nullptr;
    float windowTop = 0;
};

}  // namespace hopwick::test
