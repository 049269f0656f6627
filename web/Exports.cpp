// The page module's entry points, called by the page's script (page.js).
// Numbers and pointers only: the script reads a frame's operations and texts
// straight from the module's memory.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "frame/Frame.h"
#include "frame/View.h"
#include "script/Run.h"
#include "session/Records.h"
#include "session/RunTimer.h"
#include "web/Page.h"

namespace {

hopwick::Page& ThePage() {
    static hopwick::Page page;
    return page;
}

hopwick::Session& TheSession() { return ThePage().session(); }
hopwick::Controller& TheController() { return ThePage().controller(); }

// Texts from the script (a replay), written by it into this buffer. Texts
// to the script are NUL-terminated UTF-8 where the game or the session
// keeps them; only the label face is copied here.
std::string& Incoming() {
    static std::string text;
    return text;
}

// The numbers the script shares with the module, by name, and the version
// of this interface, which the script checks: a page and a module of two
// builds (a browser's old copy of one) refuse each other.
constexpr int kInterfaceVersion = 2;

std::string InterfaceText() {
    using namespace hopwick;
    std::string text = "{\"version\":" + std::to_string(kInterfaceVersion);
    const auto group = [&text](const char* name, std::initializer_list<std::pair<const char*, int>> values) {
        text += std::string(",\"") + name + "\":{";
        const char* comma = "";
        for (const auto& [key, value] : values) {
            text += std::string(comma) + '"' + key + "\":" + std::to_string(value);
            comma = ",";
        }
        text += '}';
    };
    const auto n = [](auto value) { return static_cast<int>(value); };
    group("keyPhase", {{"down", n(KeyPhase::Down)}, {"repeat", n(KeyPhase::Repeat)}, {"up", n(KeyPhase::Up)}});
    group("item", {{"mnuOpenReplay", n(MenuItem::OpenReplay)}, {"mnuSaveReplay", n(MenuItem::SaveReplay)},
                   {"mnuExit", n(MenuItem::Exit)}, {"mnuHTP", n(MenuItem::HowToPlay)},
                   {"mnuAbout", n(MenuItem::About)}, {"mnuNewGame", n(MenuItem::NewGame)},
                   {"mnuPause", n(MenuItem::Pause)}, {"mnuSound", n(MenuItem::Sound)},
                   {"mnuSettings", n(MenuItem::Settings)}, {"mnuRecords", n(MenuItem::Records)},
                   {"replaying", n(MenuItem::StopReplay)}});
    group("step", {{"none", n(FrontEndStep::None)}, {"closeMenu", n(FrontEndStep::CloseMenu)},
                   {"leaveFullScreen", n(FrontEndStep::LeaveFullScreen)}, {"closeWindow", n(FrontEndStep::CloseWindow)}});
    group("newGame", {{"started", n(NewGameAnswer::Started)}, {"askFirst", n(NewGameAnswer::AskFirst)},
                      {"refused", n(NewGameAnswer::Refused)}});
    group("touch", {{"left", kTouchLeft}, {"right", kTouchRight}, {"jump", kTouchJump}, {"fire", kTouchFire}});
    group("lead", {{"ahead", n(SplitLead::Ahead)}, {"even", n(SplitLead::Even)}, {"behind", n(SplitLead::Behind)}});
    group("sound", {{"count", PageSound::kSoundCount}});
    return text + '}';
}

const std::string& LabelFontFamily() {
    static const std::string family(hopwick::kLabelFontFamily);
    return family;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* hw_interface() {
    static const std::string text = InterfaceText();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int hw_advance(double nowMs) { return ThePage().Advance(nowMs); }
EMSCRIPTEN_KEEPALIVE double hw_tick_count() { return static_cast<double>(TheSession().tickCount()); }
EMSCRIPTEN_KEEPALIVE void hw_set_hidden(int hidden) { ThePage().SetHidden(hidden != 0); }

EMSCRIPTEN_KEEPALIVE void hw_set_pad(int pad, std::uint32_t pressedButtons, double leftStickX) {
    ThePage().SetPad(pad, pressedButtons, leftStickX);
}
EMSCRIPTEN_KEEPALIVE void hw_set_touch(std::uint32_t heldButtons) { ThePage().SetTouch(heldButtons); }
EMSCRIPTEN_KEEPALIVE void hw_set_focus(int focused) { TheSession().SetFocus(focused != 0); }
EMSCRIPTEN_KEEPALIVE void hw_set_menu_open(int open) { ThePage().SetMenuOpen(open != 0); }
EMSCRIPTEN_KEEPALIVE void hw_set_dialog_open(int open) { TheController().SetDialogOpen(open != 0); }

// The player's intents. A key by its settings name (in the incoming
// buffer) and its phase; 1 when it is one of the player's keys, which the
// page then keeps from the browser.
EMSCRIPTEN_KEEPALIVE int hw_key(int phase) {
    return TheController().Key(Incoming(), static_cast<hopwick::KeyPhase>(phase)) ? 1 : 0;
}
// Escape and a menu item chosen: what is left for the page to do (a step).
EMSCRIPTEN_KEEPALIVE int hw_escape(int menuOpen, int fullScreen) {
    return static_cast<int>(TheController().Escape(menuOpen != 0, fullScreen != 0));
}
EMSCRIPTEN_KEEPALIVE int hw_choose(int item) {
    if (item < 0 || item >= hopwick::kMenuItemCount) return 0;
    return static_cast<int>(TheController().Choose(static_cast<hopwick::MenuItem>(item)));
}
EMSCRIPTEN_KEEPALIVE int hw_new_game() { return static_cast<int>(TheController().NewGame()); }
EMSCRIPTEN_KEEPALIVE void hw_answer_new_game(int yes) { TheController().AnswerNewGame(yes != 0); }
// The word to show for a moment: "Sound off" or "Sound on".
EMSCRIPTEN_KEEPALIVE const char* hw_toggle_sound() {
    static std::string word;
    word = TheController().ToggleSound();
    return word.c_str();
}

// What the page draws. A menu item: 1 when enabled, 2 when checked.
EMSCRIPTEN_KEEPALIVE int hw_item(int item) {
    if (item < 0 || item >= hopwick::kMenuItemCount) return 0;
    const hopwick::ItemState state = TheController().Item(static_cast<hopwick::MenuItem>(item));
    return (state.enabled ? 1 : 0) | (state.checked ? 2 : 0);
}
EMSCRIPTEN_KEEPALIVE int hw_paused() { return TheSession().Paused() ? 1 : 0; }
// Over a paused game, how to play on; empty while it plays.
EMSCRIPTEN_KEEPALIVE const char* hw_pause_hint(int tapToPlay) {
    static std::string hint;
    hint = TheController().PauseHint(tapToPlay != 0);
    return hint.c_str();
}
// The panel at the end of a game or a replay; empty while neither ended.
EMSCRIPTEN_KEEPALIVE const char* hw_end_summary() {
    static std::string summary;
    summary = TheController().EndSummary();
    return summary.c_str();
}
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
    text = hopwick::SerialiseSettings(TheController().settings());
    return text.c_str();
}
// A change by the player, "NAME\nVALUE" in the incoming buffer; nullptr when
// it is applied, else the words of its refusal.
EMSCRIPTEN_KEEPALIVE const char* hw_change_setting() {
    static hopwick::SettingAnswer answer;
    const std::string& line = Incoming();
    const std::size_t end = line.find('\n');
    if (end == std::string::npos) return nullptr;
    answer = TheController().ChangeSetting(std::string_view(line).substr(0, end), std::string_view(line).substr(end + 1));
    return answer.applied ? nullptr : answer.words.c_str();
}
// Binds the key in the incoming buffer; nullptr, or why it was refused.
EMSCRIPTEN_KEEPALIVE const char* hw_bind_key(int action, int slot) {
    static hopwick::SettingAnswer answer;
    if (action < 0 || action >= hopwick::kActionCount) return nullptr;
    answer = TheController().BindKey(static_cast<hopwick::Action>(action), slot, Incoming());
    return answer.applied ? nullptr : answer.words.c_str();
}
EMSCRIPTEN_KEEPALIVE void hw_clear_second_key(int action) {
    if (action >= 0 && action < hopwick::kActionCount) TheController().ClearSecondKey(static_cast<hopwick::Action>(action));
}
EMSCRIPTEN_KEEPALIVE void hw_restore_defaults() { TheController().RestoreDefaults(); }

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
// Races the script in the buffer as the ghost from a fresh game (?ghost=);
// one that cannot be read opens a box saying why.
EMSCRIPTEN_KEEPALIVE int hw_race_ghost() { return TheController().RaceGhost(Incoming()) ? 1 : 0; }
// A replay has played out or was stopped: its last frame stays in view.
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
    for (const std::string& warning : TheController().TakeRecordWarnings()) shown += warning + '\n';
    return shown.c_str();
}
// The records as Game > Records lists them, a line each: NAME, TIME, SCORE,
// END (won or lost), DATE and SPLITS joined by tabs.
EMSCRIPTEN_KEEPALIVE const char* hw_records() {
    static std::string shown;
    shown.clear();
    for (const hopwick::RecordRow& row : TheController().RecordRows()) {
        shown += row.name + '\t' + row.time + '\t' + row.score + '\t' + row.end + '\t' + row.date + '\t' + row.splits + '\n';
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

// Sound. The page takes, after each advance and each input, the cues since
// it last asked (bit i for audio::Cue i), whether to stop what plays, the
// tune to play (-1 for none, else the index of its samples below) and
// whether the sound waits.
EMSCRIPTEN_KEEPALIVE std::uint32_t hw_sound_cues() { return ThePage().sound().TakeCues(); }
EMSCRIPTEN_KEEPALIVE int hw_sound_silence() { return ThePage().sound().TakeSilence() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int hw_sound_tune() {
    const auto tune = ThePage().sound().tune();
    return tune ? hopwick::PageSound::kTuneSamples + static_cast<int>(*tune) : -1;
}
EMSCRIPTEN_KEEPALIVE int hw_sound_held() { return ThePage().sound().held() ? 1 : 0; }
// The samples of sound `index` (the effects by cue, then the tunes), mono
// 16-bit at 48 kHz; the first call for one renders it.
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
