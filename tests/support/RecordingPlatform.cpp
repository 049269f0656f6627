/*
 * Records what a game window's platform is asked to do as plain event strings, so tests can check
 * which boxes opened, in what order, and whether the program ended.
 */
#include "support/RecordingPlatform.h"

#include <algorithm>

namespace hopwick::test {

namespace {

std::string BoxEvent(std::string_view title) { return "box " + std::string(title) + " | "; }

}  // namespace

void RecordingPlatform::ShowMessage(std::string_view title, std::string_view text) {
    std::string event = BoxEvent(title) + std::string(text);
    // The lives caption is read while the box is being shown, so the event records the lives as
    // they stood when the box opened.
    if (watched != nullptr) event += " | " + watched->scene.livesLabel.Caption;
    events.push_back(std::move(event));
}

void RecordingPlatform::EndProgram() { events.push_back("end"); }

long long RecordingPlatform::Boxes(std::string_view title) const {
    const std::string prefix = BoxEvent(title);
    // The prefix ends in " | ", so counting "A" does not also count boxes titled "AB".
    return std::count_if(events.begin(), events.end(),
                         [&](const std::string& event) { return event.starts_with(prefix); });
}

}  // namespace hopwick::test
