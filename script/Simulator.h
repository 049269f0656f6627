#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "game/Game.h"
#include "script/Script.h"

namespace hopwick::sim {

// Paints the drawing surface of `game` into a PNG file; false with a reason
// in `error` when it cannot.
using RenderFunction = std::function<bool(const Game& game, const std::string& path, std::string& error)>;

// Exit statuses of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 2;

// Watches a run step by step: one tick, or one other input.
class StepObserver {
public:
    virtual ~StepObserver() = default;
    virtual void Started(const Game& game) = 0;
    // After each step, before the boxes the step opened are printed: what
    // it writes to `out` comes first.
    virtual void Stepped(const Game& game, bool tick, std::ostream& out) = 0;
};

// Runs the commands of `script` against a freshly started game: results and
// events go to `out`, the one error that stops a run to `err`. Without a
// `render` function the render command is an error. Returns the exit status.
int RunScript(std::istream& script, std::ostream& out, std::ostream& err, const RenderFunction& render = {},
              StepObserver* observer = nullptr);

// Gives `input` to the game as the simulator does: a run of ticks stops when
// the program ends. `windowTop` is the window top the game reads.
void Apply(const Input& input, Game& game, float& windowTop);

// What the simulator prints: `dump`, a line a target, and the line of a
// message box.
std::string DumpText(const Game& game, float windowTop);
std::string MessageLine(std::string_view title, std::string_view text);
inline constexpr std::string_view kEndLine = "end";

}  // namespace hopwick::sim
