/*
 * Runs a text script against a Game with no window, one line at a time: each line is split into
 * words, the first word picks a command from a table, and the command ticks the game, sends key
 * events, calls a named procedure, reads or writes a value, dumps every value or paints a picture.
 * Values are reached through Slots, which are typed pointers into the Game or into SimPlatform,
 * looked up by name in two tables: targets above the scene, and attributes of scene objects, some
 * of which belong to one object kind only. The same tables set the order and formatting of dump.
 * SimPlatform writes boxes and the program's end to the output instead of showing them. RunScript
 * stops at the first error, reporting it as one line on the error stream that names the script
 * line, or stops as soon as the game or the program ends.
 */
#include "sim/Simulator.h"

#include <charconv>
#include <cstdint>
#include <istream>
#include <limits>
#include <new>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/Values.h"

namespace hopwick::sim {

namespace {

// The window as the simulator plays it: boxes are printed and answered with
// OK at once, and the window top is whatever the script set.
class SimPlatform final : public Platform {
public:
    explicit SimPlatform(std::ostream& out) : out_(out) {}

    void ShowMessage(std::string_view title, std::string_view text) override {
        out_ << "message " << QuoteText(title) << ' ' << QuoteText(text) << '\n';
    }

    void EndProgram() override {
        // "end" is printed once, however often the game asks to end the program.
        if (!ended) out_ << "end\n";
        ended = true;
    }

    // The game reads the window top from here; a script sets it through Form1.Top, which points at
    // `top`.
    float WindowTop() const override { return top; }

    float top = 0;
    bool ended = false;

private:
    std::ostream& out_;
};

// Where the value of a target lives; the type says how it is written.
using Slot = std::variant<float*, bool*, OleColor*, std::string*, PictureId*, std::int16_t*>;

// Builds one visitor from several lambdas, so that std::visit can pick the right lambda by the
// type the Slot holds.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// The targets that are not scene objects, in the order dump prints them.
struct GlobalTarget {
    std::string_view name;
    // The slot function also takes the platform, because Form1.Top lives there and not in the
    // Game.
    Slot (*slot)(Game&, SimPlatform&);
};

// Find looks a name up in this table before it tries to read OBJECT.ATTRIBUTE, so every name here
// is matched whole.
constexpr GlobalTarget kGlobalTargets[] = {
    {"Form1.Caption", [](Game& g, SimPlatform&) -> Slot { return &g.Form1.Caption; }},
    {"Form1.BackColor", [](Game& g, SimPlatform&) -> Slot { return &g.Form1.BackColor; }},
    {"Form1.Width", [](Game& g, SimPlatform&) -> Slot { return &g.Form1.Width; }},
    {"Form1.Top", [](Game&, SimPlatform& p) -> Slot { return &p.top; }},
    {"Form1.ScaleHeight", [](Game& g, SimPlatform&) -> Slot { return &g.Form1.ScaleHeight; }},
    {"XSpeed", [](Game& g, SimPlatform&) -> Slot { return &g.XSpeed; }},
    {"YSpeed", [](Game& g, SimPlatform&) -> Slot { return &g.YSpeed; }},
    {"FireYSpeed", [](Game& g, SimPlatform&) -> Slot { return &g.FireYSpeed; }},
    {"AttackSpeed", [](Game& g, SimPlatform&) -> Slot { return &g.AttackSpeed; }},
    {"FireXSpeed", [](Game& g, SimPlatform&) -> Slot { return &g.FireXSpeed; }},
    {"BossJumpHits", [](Game& g, SimPlatform&) -> Slot { return &g.BossJumpHits; }},
    {"BossFireHits", [](Game& g, SimPlatform&) -> Slot { return &g.BossFireHits; }},
};

// The attributes of scene objects, in the order dump prints them; those with
// a kind belong to objects of that kind only.
struct Attribute {
    std::string_view name;
    // An empty kind means the attribute belongs to every object.
    std::optional<ObjectKind> kind;
    Slot (*slot)(SceneObject&);
};

constexpr Attribute kAttributes[] = {
    {"Left", {}, [](SceneObject& o) -> Slot { return &o.Left; }},
    {"Top", {}, [](SceneObject& o) -> Slot { return &o.Top; }},
    {"Width", {}, [](SceneObject& o) -> Slot { return &o.Width; }},
    {"Height", {}, [](SceneObject& o) -> Slot { return &o.Height; }},
    {"Visible", {}, [](SceneObject& o) -> Slot { return &o.Visible; }},
    {"FillColor", ObjectKind::Shape, [](SceneObject& o) -> Slot { return &o.FillColor; }},
    {"Caption", ObjectKind::Label, [](SceneObject& o) -> Slot { return &o.Caption; }},
    {"BackColor", ObjectKind::Label, [](SceneObject& o) -> Slot { return &o.BackColor; }},
    {"Picture", ObjectKind::Picture, [](SceneObject& o) -> Slot { return &o.Picture; }},
};

std::string_view KindName(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Picture: return "picture";
    case ObjectKind::Shape: return "shape";
    case ObjectKind::Label: return "label";
    }
    // Reached only by a value outside the three named kinds.
    return "object";
}

std::string ObjectName(std::string_view name, int index) {
    std::string text(name);
    // A negative index marks an object that is not in an array: ("Tovik", -1) gives "Tovik", and
    // ("shpBlock", 3) gives "shpBlock(3)".
    if (index >= 0) text += "(" + std::to_string(index) + ")";
    return text;
}

std::string ObjectName(const SceneObject& object) { return ObjectName(object.Name, object.Index); }

std::string Format(const Slot& slot) {
    // Each type is printed its own way; texts are printed in quotes, and the other types are
    // printed bare.
    return std::visit(Overloaded{
                          [](const float* v) { return FormatTwips(*v); },
                          [](const bool* v) { return std::string(FormatBool(*v)); },
                          [](const OleColor* v) { return std::to_string(*v); },
                          [](const std::string* v) { return QuoteText(*v); },
                          [](const PictureId* v) { return std::string(PictureName(*v)); },
                          [](const std::int16_t* v) { return std::to_string(*v); },
                      },
                      slot);
}

struct Word {
    std::string text;
    bool quoted = false;
};

// The text of a word that must not be quoted.
std::string_view Bare(const Word& word, std::string_view what) {
    if (word.quoted) throw ScriptError("expected " + std::string(what) + ", not a quoted text");
    return word.text;
}

void Assign(const Slot& slot, const Word& value) {
    // A text target needs a quoted word, and every other target needs a bare one, so `set
    // Tovik.Left "10"` fails with the message from Bare.
    if (std::holds_alternative<std::string*>(slot)) {
        if (!value.quoted) throw ScriptError("a text is written in double quotes, not " + Shown(value.text));
        *std::get<std::string*>(slot) = value.text;
        return;
    }
    const std::string_view text = Bare(value, "a value");
    std::visit(Overloaded{
                   [&](float* v) { *v = ParseTwips(text); },
                   [&](bool* v) { *v = ParseBool(text); },
                   [&](OleColor* v) { *v = ParseColour(text); },
                   [&](std::string*) {},
                   [&](PictureId* v) { *v = ParsePicture(text); },
                   [&](std::int16_t* v) {
                       using Limits = std::numeric_limits<std::int16_t>;
                       *v = static_cast<std::int16_t>(ParseInteger(text, Limits::min(), Limits::max()));
                   },
               },
               slot);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits a line into words; a word in double quotes may hold blanks and the
// escapes \" \\ \r \n.
std::vector<Word> SplitWords(std::string_view line) {
    std::vector<Word> words;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) return words;
        Word word;
        if (line[i] == '"') {
            word.quoted = true;
            for (++i;; ++i) {
                if (i == line.size()) throw ScriptError("a quoted text has no closing double quote");
                if (line[i] == '"') break;
                if (line[i] != '\\') {
                    word.text += line[i];
                    continue;
                }
                // A backslash that ends the line leaves the text without a closing quote.
                if (++i == line.size()) throw ScriptError("a quoted text has no closing double quote");
                switch (line[i]) {
                case '"': word.text += '"'; break;
                case '\\': word.text += '\\'; break;
                case 'r': word.text += '\r'; break;
                case 'n': word.text += '\n'; break;
                default:
                    // substr(i - 1, 2) shows the backslash together with the letter after it, for
                    // example `\t`.
                    throw ScriptError("unknown escape " + Shown(line.substr(i - 1, 2)) +
                                      " in a quoted text (known: \\\" \\\\ \\r \\n)");
                }
            }
            // Steps past the closing quote.
            ++i;
            // A quoted text followed directly by more characters, as in `"a"b`, is refused rather
            // than split into two words.
            if (i < line.size() && !IsBlank(line[i])) throw ScriptError("a blank must follow a quoted text");
        } else {
            const std::size_t start = i;
            while (i < line.size() && !IsBlank(line[i])) ++i;
            word.text = line.substr(start, i - start);
            // A quote inside a bare word, as in `ab"c`, is refused, so a quote can only start a
            // word.
            if (word.text.find('"') != std::string::npos) {
                throw ScriptError("a double quote inside the word " + Shown(word.text));
            }
        }
        words.push_back(std::move(word));
    }
}

class Interpreter {
public:
    // The members are built in the order they are declared, so platform_ exists before game_,
    // which is given it, is built.
    Interpreter(std::ostream& out, const RenderFunction& render) : out_(out), platform_(out), game_(platform_),
                                                                    render_(render) {
        // The game's load handler runs once, before any line of the script.
        game_.Form_Load();
    }

    // Both RunScript and Tick stop on this, whether the platform was asked to end or the game
    // itself ended.
    bool Ended() const { return platform_.ended || game_.Ended(); }

    void RunLine(std::string_view line) {
        // A comment starts only in the first column; a '#' after blanks reaches the check near the
        // end and is refused.
        if (line.starts_with('#')) return;
        const std::vector<Word> words = SplitWords(line);
        if (words.empty()) return;

        struct Command {
            std::string_view name;
            std::size_t minWords;
            std::size_t maxWords;
            std::string_view usage;
            void (Interpreter::*run)(std::span<const Word>);
        };
        // minWords and maxWords count the words after the command name.
        static constexpr Command kCommands[] = {
            {"tick", 0, 1, "tick [N]", &Interpreter::Tick},
            {"keydown", 1, 1, "keydown CODE", &Interpreter::KeyDown},
            {"keyup", 1, 1, "keyup CODE", &Interpreter::KeyUp},
            {"call", 1, 1, "call NAME", &Interpreter::Call},
            {"set", 2, 2, "set TARGET VALUE", &Interpreter::Set},
            {"get", 1, 1, "get TARGET", &Interpreter::Get},
            {"dump", 0, 0, "dump", &Interpreter::Dump},
            {"render", 1, 1, "render FILE", &Interpreter::Render},
        };

        const Word& first = words.front();
        for (const Command& command : kCommands) {
            // A quoted first word never matches a command, even `"tick"`.
            if (first.quoted || first.text != command.name) continue;
            const std::span<const Word> args = std::span(words).subspan(1);
            if (args.size() < command.minWords) {
                throw ScriptError("missing word: the form is `" + std::string(command.usage) + "`");
            }
            if (args.size() > command.maxWords) {
                // Only the first extra word is shown: `tick 1 2` names "2".
                throw ScriptError("extra word " + Shown(args[command.maxWords].text) + ": the form is `" +
                                  std::string(command.usage) + "`");
            }
            (this->*command.run)(args);
            return;
        }
        if (first.quoted) throw ScriptError("a command is not written in double quotes");
        if (first.text.starts_with('#')) throw ScriptError("a comment starts at the beginning of its line");
        std::string known;
        // The list of known commands follows the table's order.
        for (const Command& command : kCommands) known += (known.empty() ? "" : ", ") + std::string(command.name);
        throw ScriptError("unknown command " + Shown(first.text) + " (commands: " + known + ")");
    }

private:
    void Tick(std::span<const Word> args) {
        std::uint64_t count = 1;
        try {
            if (!args.empty()) count = ParseCount(Bare(args[0], "a number of ticks"));
        } catch (const ScriptError& e) {
            throw ScriptError(std::string("tick: ") + e.what());
        }
        // If the game ends partway through, the remaining ticks are dropped without an error.
        for (; count > 0 && !Ended(); --count) game_.Timer1_Timer();
    }

    void KeyDown(std::span<const Word> args) { game_.Form_KeyDown(KeyCode(args[0])); }
    void KeyUp(std::span<const Word> args) { game_.Form_KeyUp(KeyCode(args[0])); }

    static int KeyCode(const Word& word) {
        try {
            // Key codes are limited to 0 through 65535; a wider value is an error.
            return static_cast<int>(ParseInteger(Bare(word, "a key code"), 0, 65535));
        } catch (const ScriptError& e) {
            throw ScriptError(std::string("key code: ") + e.what());
        }
    }

    void Call(std::span<const Word> args) {
        const std::string_view name = Bare(args[0], "a procedure name");
        // A linear search by exact name; the first procedure that matches runs.
        for (const Procedure& procedure : Procedures()) {
            if (procedure.name == name) {
                (game_.*procedure.run)();
                return;
            }
        }
        throw ScriptError("unknown procedure " + Shown(name));
    }

    void Set(std::span<const Word> args) {
        const Slot slot = Find(args[0]);
        try {
            Assign(slot, args[1]);
        } catch (const ScriptError& e) {
            // The target is named in front of the reason, for example "Tovik.Left: ...".
            throw ScriptError(args[0].text + ": " + e.what());
        }
    }

    // get prints the target as it was written in the script.
    void Get(std::span<const Word> args) { Print(args[0].text, Find(args[0])); }

    void Dump(std::span<const Word>) {
        for (const GlobalTarget& target : kGlobalTargets) Print(target.name, target.slot(game_, platform_));
        // Objects come in draw order, each with only the attributes that apply to its kind.
        for (SceneObject* object : game_.scene.DrawOrder()) {
            const std::string prefix = ObjectName(*object) + ".";
            for (const Attribute& attribute : kAttributes) {
                if (attribute.kind && *attribute.kind != object->Kind) continue;
                Print(prefix + std::string(attribute.name), attribute.slot(*object));
            }
        }
    }

    void Render(std::span<const Word> args) {
        // render_ is empty when the program was built without a painter.
        if (!render_) throw ScriptError("render: this build has no painter");
        const std::string& path = args[0].text;
        if (path.empty()) throw ScriptError("render: the file name is empty");
        // RenderPng hands the name over as a C string, so a NUL byte would cut it short.
        if (path.find('\0') != std::string::npos) throw ScriptError("render: a file name cannot hold a NUL byte");
        std::string error;
        if (!render_(game_, path, error)) {
            // A painter that gives no reason still produces a message that names the file.
            throw ScriptError("render: " + (error.empty() ? "cannot write " + Shown(path) : error));
        }
    }

    void Print(std::string_view target, const Slot& slot) { out_ << target << ' ' << Format(slot) << '\n'; }

    // The value behind a target name: a window attribute, a variable, or
    // OBJECT.ATTRIBUTE with OBJECT a scene object (`Tovik`, `shpBlock(3)`).
    Slot Find(const Word& word) {
        const std::string_view text = Bare(word, "a target");
        for (const GlobalTarget& target : kGlobalTargets) {
            if (target.name == text) return target.slot(game_, platform_);
        }
        // The name splits at its first dot: "shpBlock(3).Left" gives the object "shpBlock(3)" and
        // the attribute "Left".
        const std::size_t dot = text.find('.');
        if (dot == std::string_view::npos) throw ScriptError("unknown target " + Shown(text));
        const std::string_view objectText = text.substr(0, dot);
        const std::string_view attributeName = text.substr(dot + 1);
        // Every attribute of Form1 is in kGlobalTargets, so a Form1 name that missed that table is
        // unknown.
        if (objectText == "Form1") throw ScriptError("Form1 has no attribute " + Shown(attributeName));

        SceneObject& object = FindObject(objectText);
        for (const Attribute& attribute : kAttributes) {
            if (attribute.name != attributeName) continue;
            if (attribute.kind && *attribute.kind != object.Kind) {
                throw ScriptError(ObjectName(object) + " is a " + std::string(KindName(object.Kind)) +
                                  " and has no " + std::string(attributeName));
            }
            return attribute.slot(object);
        }
        throw ScriptError("unknown attribute " + Shown(attributeName) + " of " + ObjectName(object));
    }

    SceneObject& FindObject(std::string_view text) {
        std::string_view name = text;
        std::optional<std::size_t> index;
        if (const std::size_t open = text.find('('); open != std::string_view::npos) {
            name = text.substr(0, open);
            index = ParseIndex(text.substr(open));
        }

        // Counts the objects that have this name; isArray comes from the last of them that is
        // seen.
        int count = 0;
        bool isArray = false;
        for (const SceneObject* object : game_.scene.DrawOrder()) {
            if (object->Name != name) continue;
            ++count;
            isArray = object->Index >= 0;
        }
        if (count == 0) throw ScriptError("unknown object " + Shown(name));
        // For five blocks this reads "shpBlock(0) to shpBlock(4)".
        const std::string range = ObjectName(name, 0) + " to " + ObjectName(name, count - 1);
        if (isArray && !index) throw ScriptError(std::string(name) + " is an array: " + range + " (give an index)");
        if (!isArray && index) throw ScriptError(std::string(name) + " is not an array (no index)");
        if (index && *index >= static_cast<std::size_t>(count)) {
            throw ScriptError("index out of range in " + Shown(text) + ": " + range);
        }
        // An object outside an array is looked up with index -1, the same mark that ObjectName
        // uses.
        return *game_.scene.Find(name, index ? static_cast<int>(*index) : -1);
    }

    // "(3)" to 3. The index is written as printed, without leading zeros.
    static std::size_t ParseIndex(std::string_view text) {
        // "(3)" gives the digits "3". "(3" also gives "3", but it fails the check below because it
        // has no ')'. "()" is too short.
        const std::string_view digits = text.substr(1, text.size() - (text.ends_with(')') ? 2 : 1));
        const bool wellFormed = text.ends_with(')') && text.size() >= 3 &&
                                digits.find_first_not_of("0123456789") == std::string_view::npos &&
                                (digits.size() == 1 || digits.front() != '0');
        if (!wellFormed) throw ScriptError("bad index " + Shown(text) + ": write it like (3)");
        // An index too long for a number is out of range all the same.
        std::size_t index = std::numeric_limits<std::size_t>::max();
        // On overflow from_chars leaves `index` unchanged, so it stays at the maximum and
        // FindObject reports it as out of range.
        std::from_chars(digits.data(), digits.data() + digits.size(), index);
        return index;
    }

    std::ostream& out_;
    SimPlatform platform_;
    Game game_;
    // A reference to the caller's function, which must outlive the interpreter.
    const RenderFunction& render_;
};

}  // namespace

int RunScript(std::istream& script, std::ostream& out, std::ostream& err, const RenderFunction& render) {
    Interpreter interpreter(out, render);
    std::string line;
    std::uint64_t lineNumber = 0;
    // Flushing the output first puts the lines printed so far ahead of the error line when both
    // streams go to the same place.
    const auto fail = [&](std::string_view reason) {
        out.flush();
        // One line per error, even when the painter's reason spans more.
        err << "hopwick-sim: line " << lineNumber << ": ";
        // Line breaks become blanks, so each error is a single line.
        for (const char c : reason) err << (c == '\n' || c == '\r' ? ' ' : c);
        err << '\n';
        return kExitError;
    };
    // Once the game or program ends, the lines left in the script are not read.
    while (!interpreter.Ended()) {
        try {
            if (!std::getline(script, line)) break;
            ++lineNumber;
            // CR LF line endings: the CR belongs to the line ending.
            if (line.ends_with('\r')) line.pop_back();
            interpreter.RunLine(line);
        } catch (const ScriptError& e) {
            return fail(e.what());
        } catch (const std::bad_alloc&) {
            return fail("out of memory");
        }
    }
    // bad() marks a read error, as opposed to the end of the input; the line number given is the
    // line that could not be read.
    if (script.bad()) {
        ++lineNumber;
        return fail("cannot read the script");
    }
    out.flush();
    return kExitOk;
}

}  // namespace hopwick::sim
