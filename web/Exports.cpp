// The page module's entry points, called by the page's script (page.js).
// Numbers and pointers only: the script reads a frame's operations and texts
// straight from the module's memory.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "frame/Frame.h"
#include "frame/View.h"
#include "script/Run.h"
#include "session/Records.h"
#include "web/Page.h"

namespace {

hopwick::Page& ThePage() {
    static hopwick::Page page;
    return page;
}

hopwick::Session& TheSession() { return ThePage().session(); }

// Texts from the script (a replay), written by it into this buffer. Texts
// to the script are NUL-terminated UTF-8 where the game or the session
// keeps them; only the label face is copied here.
std::string& Incoming() {
    static std::string text;
    return text;
}

const std::string& LabelFontFamily() {
    static const std::string family(hopwick::kLabelFontFamily);
    return family;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void hw_new_game() { TheSession().NewGame(); }
EMSCRIPTEN_KEEPALIVE int hw_advance(double nowMs) { return ThePage().Advance(nowMs); }
EMSCRIPTEN_KEEPALIVE double hw_tick_count() { return static_cast<double>(TheSession().tickCount()); }
EMSCRIPTEN_KEEPALIVE void hw_set_hidden(int hidden) { ThePage().SetHidden(hidden != 0); }

EMSCRIPTEN_KEEPALIVE void hw_key_down(int code) { TheSession().KeyDown(code); }
EMSCRIPTEN_KEEPALIVE void hw_key_up(int code) { TheSession().KeyUp(code); }
EMSCRIPTEN_KEEPALIVE void hw_set_pad(int pad, std::uint32_t pressedButtons, double leftStickX) {
    ThePage().SetPad(pad, pressedButtons, leftStickX);
}
EMSCRIPTEN_KEEPALIVE void hw_set_touch(std::uint32_t heldButtons) { ThePage().SetTouch(heldButtons); }
EMSCRIPTEN_KEEPALIVE void hw_set_focus(int focused) { TheSession().SetFocus(focused != 0); }
EMSCRIPTEN_KEEPALIVE void hw_set_menu_open(int open) { ThePage().SetMenuOpen(open != 0); }
EMSCRIPTEN_KEEPALIVE void hw_set_dialog_open(int open) { TheSession().SetHeld(hopwick::Hold::Dialog, open != 0); }

// A key by its settings name (in the incoming buffer); 1 when it is one of
// the player's keys, which the page then keeps from the browser.
EMSCRIPTEN_KEEPALIVE int hw_key(int down, int repeat) {
    return ThePage().Key(Incoming(), down != 0, repeat != 0) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void hw_toggle_pause() { TheSession().TogglePause(); }
EMSCRIPTEN_KEEPALIVE int hw_paused() { return TheSession().Paused() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int hw_under_way() { return TheSession().UnderWay() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int hw_assisted() { return TheSession().Assisted() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* hw_status() {
    static std::string status;
    status = ThePage().Status();
    return status.c_str();
}

// Settings, as the text of the settings file: the page keeps it in its
// storage and reads the values off it.
EMSCRIPTEN_KEEPALIVE const char* hw_load_settings() {
    static std::string problem;
    problem.clear();
    ThePage().LoadSettings(Incoming(), problem);
    return problem.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* hw_settings() {
    static std::string text;
    text = hopwick::SerialiseSettings(ThePage().settings());
    return text.c_str();
}
EMSCRIPTEN_KEEPALIVE int hw_change_setting() { return ThePage().ChangeSetting(Incoming()) ? 1 : 0; }
// Binds the key in the incoming buffer; nullptr, or why it was refused.
EMSCRIPTEN_KEEPALIVE const char* hw_bind_key(int action, int slot) {
    static std::string refusal;
    refusal.clear();
    if (action < 0 || action >= hopwick::kActionCount) return nullptr;
    const bool bound = ThePage().BindKey(static_cast<hopwick::Action>(action), slot, Incoming(), refusal);
    return bound ? nullptr : refusal.c_str();
}
EMSCRIPTEN_KEEPALIVE void hw_clear_second_key(int action) {
    if (action >= 0 && action < hopwick::kActionCount) ThePage().ClearSecondKey(static_cast<hopwick::Action>(action));
}
EMSCRIPTEN_KEEPALIVE void hw_restore_defaults() { ThePage().RestoreDefaults(); }

EMSCRIPTEN_KEEPALIVE void hw_exit() { TheSession().Command(hopwick::MenuCommand::Exit); }
EMSCRIPTEN_KEEPALIVE void hw_how_to_play() { TheSession().Command(hopwick::MenuCommand::HowToPlay); }
EMSCRIPTEN_KEEPALIVE void hw_about() { TheSession().Command(hopwick::MenuCommand::About); }

EMSCRIPTEN_KEEPALIVE const char* hw_box_title() {
    const auto* box = TheSession().Box();
    return box ? box->title.c_str() : nullptr;
}
EMSCRIPTEN_KEEPALIVE const char* hw_box_text() {
    const auto* box = TheSession().Box();
    return box ? box->text.c_str() : nullptr;
}
EMSCRIPTEN_KEEPALIVE void hw_close_box() { TheSession().CloseBox(); }
// The box on show is a replay's: it closes by itself and holds nothing else.
EMSCRIPTEN_KEEPALIVE int hw_box_by_replay() {
    const auto* box = TheSession().Box();
    return box != nullptr && box->byReplay ? 1 : 0;
}
// Changes whenever another box comes to the front (or the last one went).
EMSCRIPTEN_KEEPALIVE double hw_box_serial() { return static_cast<double>(TheSession().boxSerial()); }
// Escape in the session's one order; what is left for the page to do, as
// the number of a hopwick::EscapeAction.
EMSCRIPTEN_KEEPALIVE int hw_escape(int menuOpen, int fullScreen) {
    return static_cast<int>(TheSession().Escape(menuOpen != 0, fullScreen != 0));
}

// Replays. The script asks whether a file of its size may be played (if
// not, a box says why), writes a text of `bytes` bytes (UTF-8) into the
// buffer hw_incoming returns, then hands it on.
EMSCRIPTEN_KEEPALIVE int hw_accepts_replay_of(double bytes) { return ThePage().AcceptsReplayOf(bytes) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE char* hw_incoming(int bytes) {
    Incoming().assign(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
    return Incoming().data();
}
EMSCRIPTEN_KEEPALIVE int hw_play_replay() { return ThePage().PlayReplay(Incoming()) ? 1 : 0; }
// A replay that could not be had (a failed download): its reason in a box.
EMSCRIPTEN_KEEPALIVE void hw_replay_failed() { TheSession().Notice("Replay", Incoming()); }
// Races the script in the buffer as the ghost from the next game on (?ghost=);
// one that cannot be read opens a box saying why.
EMSCRIPTEN_KEEPALIVE int hw_race_ghost() {
    std::string error;
    if (ThePage().ghost().Race(Incoming(), error)) return 1;
    TheSession().Notice("Ghost", error);
    return 0;
}
EMSCRIPTEN_KEEPALIVE void hw_end_replay() { TheSession().EndReplay(); }
EMSCRIPTEN_KEEPALIVE int hw_replaying() { return TheSession().Replaying() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int hw_replay_over() { return TheSession().ReplayOver() ? 1 : 0; }
// The session so far as a script, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* hw_recording() {
    static std::string recording;
    recording = TheSession().Recording();
    return recording.c_str();
}
// What the timer shows, as TIME, SPLIT, DIFFERENCE, LEAD (a hopwick::SplitLead)
// and NEW RECORD (0 or 1) joined by tabs; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* hw_timer() {
    static std::string shown;
    const hopwick::TimerView view = ThePage().timer().View();
    shown = view.time + '\t' + view.split + '\t' + view.difference + '\t' +
            std::to_string(static_cast<int>(view.lead)) + '\t' + (view.newRecord ? "1" : "0");
    return shown.c_str();
}
// Records. The script puts in each item the browser stored, "NAME\nTEXT" in
// the buffer, then loads them.
EMSCRIPTEN_KEEPALIVE void hw_store_put() {
    const std::string& item = Incoming();
    const std::size_t end = item.find('\n');
    if (end == std::string::npos) return;
    ThePage().store().Put(item.substr(0, end), item.substr(end + 1));
}
// Before the items are put in again, under the records' lock.
EMSCRIPTEN_KEEPALIVE void hw_store_clear() { ThePage().store().Clear(); }
// Loads the records, their runs verified: under the records' lock, after
// the first frame.
EMSCRIPTEN_KEEPALIVE void hw_records_load() { ThePage().LoadRecords(); }
// 1 when a new record waits for hw_records_save under the records' lock.
EMSCRIPTEN_KEEPALIVE int hw_records_pending() { return ThePage().records().SavePending() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void hw_records_save() { ThePage().records().Save(); }
// The browser's storage refused a change of that save.
EMSCRIPTEN_KEEPALIVE void hw_records_unsaved() { ThePage().records().SaveFailed("the browser's storage refused it"); }
// The next change for the browser's storage, "+NAME\nTEXT" or "-NAME";
// null when none is left.
EMSCRIPTEN_KEEPALIVE const char* hw_store_change() {
    static std::string shown;
    const std::optional<hopwick::PageStore::Change> change = ThePage().store().TakeChange();
    if (!change) return nullptr;
    shown = change->remove ? "-" + change->name : "+" + change->name + '\n' + change->text;
    return shown.c_str();
}
// What went wrong with the records, a line each; empty when nothing did.
EMSCRIPTEN_KEEPALIVE const char* hw_records_warnings() {
    static std::string shown;
    shown.clear();
    for (const std::string& warning : ThePage().records().TakeWarnings()) shown += warning + '\n';
    return shown.c_str();
}
// The records as Game > Records lists them, a line each: NAME, TIME, SCORE,
// END (won or lost), DATE and SPLITS joined by tabs.
EMSCRIPTEN_KEEPALIVE const char* hw_records() {
    static std::string shown;
    shown.clear();
    for (const auto& [name, run] : hopwick::Listed(ThePage().records().records())) {
        shown += name + '\t' + hopwick::sim::GameTime(run.ticks) + '\t' + run.score + '\t' +
                 (run.won ? "won" : "lost") + '\t' + hopwick::RecordDate(run.date) + '\t' + hopwick::SplitsText(run) +
                 '\n';
    }
    return shown.c_str();
}
// The recording of record `index` of that list, for Watch and Save as; null
// when it cannot be had.
EMSCRIPTEN_KEEPALIVE const char* hw_record_script(int index) {
    static std::string shown;
    const auto listed = hopwick::Listed(ThePage().records().records());
    if (index < 0 || static_cast<std::size_t>(index) >= listed.size()) return nullptr;
    const auto& [name, run] = listed[static_cast<std::size_t>(index)];
    const std::optional<std::string> script = ThePage().records().Recording(run);
    if (!script) return nullptr;
    shown = *script;
    return shown.c_str();
}
// The game that ended: TIME, SCORE, and 1 or 0 for a new fastest win and a
// new highest score, joined by tabs.
EMSCRIPTEN_KEEPALIVE const char* hw_game_result() {
    static std::string shown;
    const hopwick::RecordKeeper& keeper = ThePage().records();
    shown = ThePage().timer().View().time + '\t' + TheSession().game().scene.scoreLabel.Caption + '\t' +
            (keeper.setFastestWin() ? "1" : "0") + '\t' + (keeper.setHighestScore() ? "1" : "0");
    return shown.c_str();
}
EMSCRIPTEN_KEEPALIVE int hw_ended() { return TheSession().Ended() ? 1 : 0; }

// Sound. The page takes, after each advance and each input, the cues since
// it last asked (bit i for audio::Cue i), the tune to play (-1 for none, else
// the index of its samples below), whether the game is held, and which game this is.
EMSCRIPTEN_KEEPALIVE std::uint32_t hw_sound_cues() { return ThePage().sound().TakeCues(); }
EMSCRIPTEN_KEEPALIVE int hw_sound_tune() {
    const auto tune = ThePage().sound().tune();
    return tune ? hopwick::PageSound::kTuneSamples + static_cast<int>(*tune) : -1;
}
// The cues of the jingles that end the game, which play through its box.
EMSCRIPTEN_KEEPALIVE std::uint32_t hw_sound_end_cues() { return hopwick::PageSound::kEndCues; }
EMSCRIPTEN_KEEPALIVE int hw_sound_held() { return ThePage().sound().held() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int hw_sound_games() { return ThePage().sound().games(); }
// The samples of sound `index` (the effects by cue, then the tunes), mono
// 16-bit at 48 kHz; the first call for one renders it.
EMSCRIPTEN_KEEPALIVE int hw_sound_count() { return hopwick::PageSound::kSoundCount; }
EMSCRIPTEN_KEEPALIVE const std::int16_t* hw_sound_samples(int index) { return ThePage().sound().Sound(index).data(); }
EMSCRIPTEN_KEEPALIVE int hw_sound_length(int index) {
    return static_cast<int>(ThePage().sound().Sound(index).size());
}

EMSCRIPTEN_KEEPALIVE const char* hw_caption() { return TheSession().game().Form1.Caption.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* hw_label_font_family() { return LabelFontFamily().c_str(); }
// The picture's name, which is its file's name without ".gif".
EMSCRIPTEN_KEEPALIVE const char* hw_picture_name(int id) {
    // The names are literals, so they end in a NUL.
    return hopwick::PictureName(static_cast<hopwick::PictureId>(id)).data();
}
// How the script reads a drawing operation from the module's memory, so
// that it copies no field offset by hand: the operation's size, each field's
// place, both in 32-bit words, then the kinds' numbers.
EMSCRIPTEN_KEEPALIVE const std::int32_t* hw_op_layout() {
    using hopwick::DrawKind;
    using hopwick::DrawOp;
    constexpr auto word = [](std::size_t bytes) { return static_cast<std::int32_t>(bytes / sizeof(std::int32_t)); };
    static const std::int32_t layout[] = {
        word(sizeof(DrawOp)),
        word(offsetof(DrawOp, kind)), word(offsetof(DrawOp, object)),
        word(offsetof(DrawOp, box) + offsetof(hopwick::PixelBox, x)),
        word(offsetof(DrawOp, box) + offsetof(hopwick::PixelBox, y)),
        word(offsetof(DrawOp, box) + offsetof(hopwick::PixelBox, width)),
        word(offsetof(DrawOp, box) + offsetof(hopwick::PixelBox, height)),
        word(offsetof(DrawOp, fill)), word(offsetof(DrawOp, ink)), word(offsetof(DrawOp, picture)),
        word(offsetof(DrawOp, fontPixels)), word(offsetof(DrawOp, bold)), word(offsetof(DrawOp, align)),
        word(offsetof(DrawOp, textStart)), word(offsetof(DrawOp, textLength)), word(offsetof(DrawOp, opacity)),
        static_cast<std::int32_t>(DrawKind::Fill), static_cast<std::int32_t>(DrawKind::Outline),
        static_cast<std::int32_t>(DrawKind::Oval), static_cast<std::int32_t>(DrawKind::Picture),
        static_cast<std::int32_t>(DrawKind::Text),
    };
    return layout;
}
// The canvas for the page's area (`across` x `down` CSS pixels) at
// `pixelRatio`, showing `visibleWidth` columns: its width and height in
// device pixels, then a surface pixel's device pixels across and down, as
// four doubles, valid until the next call.
EMSCRIPTEN_KEEPALIVE const double* hw_place_canvas(double across, double down, double pixelRatio, int visibleWidth) {
    static double placed[4];
    const hopwick::CanvasPlacement canvas = hopwick::PlaceCanvas(across, down, pixelRatio, visibleWidth);
    placed[0] = canvas.width;
    placed[1] = canvas.height;
    placed[2] = canvas.scaleX;
    placed[3] = canvas.scaleY;
    return placed;
}

// Composes the frame for the moment `nowMs` (the page's clock); then the
// getters below describe it until the next call.
EMSCRIPTEN_KEEPALIVE void hw_compose(double nowMs) { ThePage().Compose(nowMs); }
// While ticks run, every animation frame draws the game anew: moving objects
// glide between ticks.
EMSCRIPTEN_KEEPALIVE int hw_ticking() { return TheSession().Ticking() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const hopwick::DrawOp* hw_ops() { return TheSession().frame().ops.data(); }
EMSCRIPTEN_KEEPALIVE int hw_op_count() { return static_cast<int>(TheSession().frame().ops.size()); }
EMSCRIPTEN_KEEPALIVE const char* hw_text() { return TheSession().frame().text.data(); }
EMSCRIPTEN_KEEPALIVE int hw_visible_width() { return TheSession().frame().visibleWidth; }
// Two floats an operation: its object's offset past whole surface pixels.
EMSCRIPTEN_KEEPALIVE const float* hw_offsets() { return TheSession().frame().glide.data(); }

}  // extern "C"
