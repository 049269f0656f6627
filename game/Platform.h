#pragma once

#include <string_view>

namespace hopwick {

// What the game needs from the window it runs in.
class Platform {
public:
    virtual ~Platform() = default;

    // A modal box with a title, a text (lines joined by CR LF), no icon and a
    // single OK button; returns when the user has closed it.
    virtual void ShowMessage(std::string_view title, std::string_view text) = 0;

    // The program ends: close the window, deliver nothing more.
    virtual void EndProgram() = 0;

    // The window's outer top edge on the screen, in twips.
    virtual float WindowTop() const = 0;
};

}  // namespace hopwick
