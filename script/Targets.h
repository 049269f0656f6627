#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "game/Game.h"

namespace hopwick::sim {

// A value as a target holds it.
using Value = std::variant<float, bool, OleColor, std::string, PictureId, std::int16_t>;

// A value of the game or of its window, by name, found the same way in any
// game: a window attribute (`Form1.Top`), a variable (`XSpeed`) or an
// attribute of a scene object (`bricks(3).Visible`).
class Target {
public:
    // The target of that name; throws ScriptError when there is none.
    static Target Named(std::string_view name);
    // Every target in the order dump prints them.
    static std::span<const Target> All();

    std::string Name() const;
    // Reads a value written in a script for this target; `quoted` when it
    // was written in double quotes. Throws ScriptError.
    Value Parse(std::string_view text, bool quoted) const;

    // The window top is kept apart from the game: the window, not the
    // game, knows where it is.
    Value Read(const Game& game, float windowTop) const;
    void Write(const Value& value, Game& game, float& windowTop) const;

    bool operator==(const Target&) const = default;

private:
    Target(int global, int object, int attribute) : global_(global), object_(object), attribute_(attribute) {}

    // Either a window attribute or variable, or an attribute of the object
    // at that place in draw order.
    int global_ = -1;
    int object_ = -1;
    int attribute_ = -1;
};

// A value as a script writes it and the simulator prints it.
std::string FormatValue(const Value& value);

}  // namespace hopwick::sim
