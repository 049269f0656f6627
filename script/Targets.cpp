/*
 * Resolves the names a script gives to game values, such as `XSpeed` or `bricks(3).Visible`, into
 * a Target of three indices: a row of the global table, or a place in draw order plus a row of the
 * attribute table. Names are looked up in one static catalogue Scene, on the rule that every game
 * has the same names, kinds and draw order, and the place found is later used to index a live
 * game's scene. Reading and writing go through a Slot, a pointer into the game that those indices
 * choose. Parse checks a value against the target's Kind before any game exists.
 */
#include "script/Targets.h"

#include <charconv>
#include <limits>
#include <optional>
#include <vector>

#include "script/Overloaded.h"
#include "script/Values.h"

namespace hopwick::sim {

namespace {

// Where a value lives in one game; the alternatives are Value's, in its order.
using Slot = std::variant<float*, bool*, OleColor*, std::string*, PictureId*, std::int16_t*>;

// What a target holds, so that a script's value can be read before any
// game is at hand: Value's alternatives, in its order.
enum class Kind : std::uint8_t { Twips, Bool, Colour, Text, Picture, Integer };

// The targets that are not scene objects, in the order dump prints them.
struct GlobalTarget {
    std::string_view name;
    Kind kind;
    // Takes the window top as well as the game because Form1.Top is kept outside the game; every
    // other row ignores it.
    Slot (*slot)(Game&, float& windowTop);
};

// Target::global_ is an index into this table, and Target::All lists these rows first, in this
// order.
constexpr GlobalTarget kGlobalTargets[] = {
    {"Form1.Caption", Kind::Text, [](Game& g, float&) -> Slot { return &g.Form1.Caption; }},
    {"Form1.BackColor", Kind::Colour, [](Game& g, float&) -> Slot { return &g.Form1.BackColor; }},
    {"Form1.Width", Kind::Twips, [](Game& g, float&) -> Slot { return &g.Form1.Width; }},
    {"Form1.Top", Kind::Twips, [](Game&, float& top) -> Slot { return &top; }},
    {"Form1.ScaleHeight", Kind::Twips, [](Game& g, float&) -> Slot { return &g.Form1.ScaleHeight; }},
    {"XSpeed", Kind::Integer, [](Game& g, float&) -> Slot { return &g.XSpeed; }},
    {"YSpeed", Kind::Integer, [](Game& g, float&) -> Slot { return &g.YSpeed; }},
    {"FireYSpeed", Kind::Integer, [](Game& g, float&) -> Slot { return &g.FireYSpeed; }},
    {"AttackSpeed", Kind::Integer, [](Game& g, float&) -> Slot { return &g.AttackSpeed; }},
    {"FireXSpeed", Kind::Integer, [](Game& g, float&) -> Slot { return &g.FireXSpeed; }},
    {"BossJumpHits", Kind::Integer, [](Game& g, float&) -> Slot { return &g.BossJumpHits; }},
    {"BossFireHits", Kind::Integer, [](Game& g, float&) -> Slot { return &g.BossFireHits; }},
};

// The attributes of scene objects, in the order dump prints them; those with
// an object kind belong to objects of that kind only.
struct Attribute {
    std::string_view name;
    Kind kind;
    // Empty when every scene object has the attribute.
    std::optional<ObjectKind> objectKind;
    Slot (*slot)(SceneObject&);
};

// Target::attribute_ is an index into this table; All lists an object's attributes in this row
// order.
constexpr Attribute kAttributes[] = {
    {"Left", Kind::Twips, {}, [](SceneObject& o) -> Slot { return &o.Left; }},
    {"Top", Kind::Twips, {}, [](SceneObject& o) -> Slot { return &o.Top; }},
    {"Width", Kind::Twips, {}, [](SceneObject& o) -> Slot { return &o.Width; }},
    {"Height", Kind::Twips, {}, [](SceneObject& o) -> Slot { return &o.Height; }},
    {"Visible", Kind::Bool, {}, [](SceneObject& o) -> Slot { return &o.Visible; }},
    {"FillColor", Kind::Colour, ObjectKind::Shape, [](SceneObject& o) -> Slot { return &o.FillColor; }},
    {"Caption", Kind::Text, ObjectKind::Label, [](SceneObject& o) -> Slot { return &o.Caption; }},
    {"BackColor", Kind::Colour, ObjectKind::Label, [](SceneObject& o) -> Slot { return &o.BackColor; }},
    {"Picture", Kind::Picture, ObjectKind::Picture, [](SceneObject& o) -> Slot { return &o.Picture; }},
};

// The catalogue: names, kinds and draw order are the same in every game.
const Scene& Catalogue() {
    // Built on the first call and shared by every lookup after it; it is never handed to a running
    // game.
    static const Scene scene;
    return scene;
}

std::string_view KindName(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Picture: return "picture";
    case ObjectKind::Shape: return "shape";
    case ObjectKind::Label: return "label";
    }
    // Reached only for a value outside the three named kinds.
    return "object";
}

bool HasAttribute(const SceneObject& object, const Attribute& attribute) {
    return !attribute.objectKind || *attribute.objectKind == object.Kind;
}

// "(3)" to 3. The index is written as printed, without leading zeros.
std::size_t ParseIndex(std::string_view text) {
    // Drops the leading '(' and, when there is one, the closing ')': "(3)" gives "3", and "(3"
    // gives "3", which the check below rejects.
    const std::string_view digits = text.substr(1, text.size() - (text.ends_with(')') ? 2 : 1));
    // "(0)" passes and "(03)" does not; "()" fails the length test.
    const bool wellFormed = text.ends_with(')') && text.size() >= 3 &&
                            digits.find_first_not_of("0123456789") == std::string_view::npos &&
                            (digits.size() == 1 || digits.front() != '0');
    if (!wellFormed) throw ScriptError("bad index " + Shown(text) + ": write it like (3)");
    // An index too long for a number is out of range all the same.
    std::size_t index = std::numeric_limits<std::size_t>::max();
    // On overflow from_chars leaves `index` unchanged, so it stays at the maximum and FindObject's
    // range check rejects it.
    std::from_chars(digits.data(), digits.data() + digits.size(), index);
    return index;
}

// The place in draw order of the object written as `text` (`Tovik`,
// `bricks(3)`).
int FindObject(std::string_view text) {
    std::string_view name = text;
    std::optional<std::size_t> index;
    if (const std::size_t open = text.find('('); open != std::string_view::npos) {
        name = text.substr(0, open);
        // "bricks(3)" splits into the name "bricks" and the index 3; a name with no '(' keeps no
        // index.
        index = ParseIndex(text.substr(open));
    }

    int count = 0;
    bool isArray = false;
    // Counts the objects that share the name; an Index of 0 or more marks an element of an array.
    for (const SceneObject* object : Catalogue().DrawOrder()) {
        if (object->Name != name) continue;
        ++count;
        isArray = object->Index >= 0;
    }
    if (count == 0) throw ScriptError("unknown object " + Shown(name));
    // The names of elements 0 and count-1, used only in the error messages below.
    const std::string range = QualifiedName(name, 0) + " to " + QualifiedName(name, count - 1);
    if (isArray && !index) throw ScriptError(std::string(name) + " is an array: " + range + " (give an index)");
    if (!isArray && index) throw ScriptError(std::string(name) + " is not an array (no index)");
    // With 5 bricks, "bricks(5)" is rejected here and "bricks(4)" passes.
    if (index && *index >= static_cast<std::size_t>(count)) {
        throw ScriptError("index out of range in " + Shown(text) + ": " + range);
    }
    // An object outside an array is looked for with Index -1.
    const int wanted = index ? static_cast<int>(*index) : -1;
    const Scene::ConstDrawList order = Catalogue().DrawOrder();
    for (std::size_t place = 0; place < order.size(); ++place) {
        if (order[place]->Name == name && order[place]->Index == wanted) return static_cast<int>(place);
    }
    // Reached when elements of the name exist but none carries the wanted index.
    throw ScriptError("unknown object " + Shown(text));
}

// The object place was found in the catalogue and is used here on this game's own scene, so the
// two draw orders must match.
Slot SlotOf(int global, int object, int attribute, Game& game, float& windowTop) {
    if (global >= 0) return kGlobalTargets[global].slot(game, windowTop);
    return kAttributes[attribute].slot(*game.scene.DrawOrder()[static_cast<std::size_t>(object)]);
}

}  // namespace

Target Target::Named(std::string_view text) {
    // The global table is searched first, so names such as "Form1.Top" are found before the text
    // is split at its dot.
    for (std::size_t i = 0; i < std::size(kGlobalTargets); ++i) {
        if (kGlobalTargets[i].name == text) return Target(static_cast<int>(i), -1, -1);
    }
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) throw ScriptError("unknown target " + Shown(text));
    const std::string_view objectText = text.substr(0, dot);
    const std::string_view attributeName = text.substr(dot + 1);
    // Form1 is not a scene object, so any Form1 name missing from the global table ends here.
    if (objectText == "Form1") throw ScriptError("Form1 has no attribute " + Shown(attributeName));

    const int object = FindObject(objectText);
    const SceneObject& found = *Catalogue().DrawOrder()[static_cast<std::size_t>(object)];
    for (std::size_t i = 0; i < std::size(kAttributes); ++i) {
        const Attribute& attribute = kAttributes[i];
        if (attribute.name != attributeName) continue;
        // For example, Caption asked of a shape is named as an attribute that this kind does not
        // have.
        if (!HasAttribute(found, attribute)) {
            throw ScriptError(QualifiedName(found) + " is a " + std::string(KindName(found.Kind)) + " and has no " +
                              std::string(attributeName));
        }
        return Target(-1, object, static_cast<int>(i));
    }
    throw ScriptError("unknown attribute " + Shown(attributeName) + " of " + QualifiedName(found));
}

std::span<const Target> Target::All() {
    // Built once: every global, then each object in draw order with each attribute it has.
    static const std::vector<Target> all = [] {
        std::vector<Target> targets;
        for (std::size_t i = 0; i < std::size(kGlobalTargets); ++i) {
            targets.push_back(Target(static_cast<int>(i), -1, -1));
        }
        const Scene::ConstDrawList order = Catalogue().DrawOrder();
        for (std::size_t place = 0; place < order.size(); ++place) {
            for (std::size_t i = 0; i < std::size(kAttributes); ++i) {
                if (HasAttribute(*order[place], kAttributes[i])) {
                    targets.push_back(Target(-1, static_cast<int>(place), static_cast<int>(i)));
                }
            }
        }
        return targets;
    }();
    return all;
}

std::string Target::Name() const {
    if (global_ >= 0) return std::string(kGlobalTargets[global_].name);
    return QualifiedName(*Catalogue().DrawOrder()[static_cast<std::size_t>(object_)]) + "." +
           std::string(kAttributes[attribute_].name);
}

Value Target::Parse(std::string_view text, bool quoted) const {
    // Globals take their kind from their own row, and object targets take it from their
    // attribute's row.
    const Kind kind = global_ >= 0 ? kGlobalTargets[global_].kind : kAttributes[attribute_].kind;
    // Only text targets take double quotes, and they must have them.
    if (kind == Kind::Text && !quoted) throw ScriptError("a text is written in double quotes, not " + Shown(text));
    if (kind != Kind::Text && quoted) throw ScriptError("expected a value, not a quoted text");
    switch (kind) {
    case Kind::Twips: return ParseTwips(text);
    case Kind::Bool: return ParseBool(text);
    case Kind::Colour: return ParseColour(text);
    case Kind::Text: return std::string(text);
    case Kind::Picture: return ParsePicture(text);
    // Integer leaves the switch and is read after it.
    case Kind::Integer: break;
    }
    using Limits = std::numeric_limits<std::int16_t>;
    // ParseInteger is given the int16_t bounds, so the cast keeps the value it parsed.
    return static_cast<std::int16_t>(ParseInteger(text, Limits::min(), Limits::max()));
}

Value Target::Read(const Game& game, float windowTop) const {
    // The slot is only read from.
    const Slot slot = SlotOf(global_, object_, attribute_, const_cast<Game&>(game), windowTop);
    // The Slot and Value alternatives come in the same order, so dereferencing yields the matching
    // alternative.
    return std::visit([](const auto* place) -> Value { return *place; }, slot);
}

void Target::Write(const Value& value, Game& game, float& windowTop) const {
    const Slot slot = SlotOf(global_, object_, attribute_, game, windowTop);
    // std::get throws std::bad_variant_access unless the value holds the slot's own type; a value
    // this target's Parse returned always does.
    std::visit([&](auto* place) { *place = std::get<std::remove_pointer_t<decltype(place)>>(value); }, slot);
}

std::string FormatValue(const Value& value) {
    // Each alternative has its own formatter; text comes out quoted, so it reads back the way
    // Parse expects.
    return std::visit(Overloaded{
                          [](float v) { return FormatTwips(v); },
                          [](bool v) { return std::string(FormatBool(v)); },
                          [](OleColor v) { return std::to_string(v); },
                          [](const std::string& v) { return QuoteText(v); },
                          [](PictureId v) { return std::string(PictureName(v)); },
                          [](std::int16_t v) { return std::to_string(v); },
                      },
                      value);
}

}  // namespace hopwick::sim
