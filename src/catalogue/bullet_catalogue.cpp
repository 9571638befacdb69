// The bullet catalogue: thirteen diameters, their weight entries, the type menus and
// the coefficients, as one constant table.
#include "catalogue/bullet_catalogue.h"

#include <utility>

namespace quorvan {

namespace {

// ---------------------------------------------------------------- table builders --

TypeEntry type(int number, float coefficient) { return {number, std::nullopt, coefficient}; }

// A type that holds for one weight of an entry that takes several. The range and over entries
// below use this builder for their types, because a type without its own weight would give its
// coefficient to whatever weight the entry accepts.
TypeEntry type_at(int number, float weight, float coefficient) { return {number, weight, coefficient}; }

using Names = std::vector<std::string_view>;

// The one weight goes in the low bound and the high bound is left at zero, which weight_matches
// doesn't read under this rule. The names are views of string literals, so moving or copying the
// vectors never leaves a name without its text.
WeightEntry exact(float weight, std::string_view prompt, Names names, std::vector<TypeEntry> types) {
    return {WeightRule::exact, weight, 0.0f, prompt, std::move(names), std::move(types)};
}

// Both ends belong to the range. An entry from 60 to 80 also accepts 72, though no type may be
// listed for that weight; the menu is then found but a choice from it has no coefficient.
WeightEntry range(float low, float high, std::string_view prompt, Names names, std::vector<TypeEntry> types) {
    return {WeightRule::range, low, high, prompt, std::move(names), std::move(types)};
}

// The bound itself is outside the entry: with 55 as the bound, 55 grains is left to the exact
// entry for that weight and 55.5 comes here. There is no upper limit, so a weight far above the
// listed ones still gets this menu.
WeightEntry over(float bound, std::string_view prompt, Names names, std::vector<TypeEntry> types) {
    return {WeightRule::over, bound, 0.0f, prompt, std::move(names), std::move(types)};
}

// ---------------------------------------------------------------- the catalogue --

// Each weight entry: its rule and weights, the menu exactly as it is shown (the runs of
// spaces of the long menus put their second line at column 25 of row 7), the names it
// gives its numbers, then the types by menu number. The number a menu shows last is "Other" and has no type. The .243
// inch, 105 grains Spitzer carries 0.443, the figure of a 105-grain 6 mm spitzer beside
// the 100-grain ones; its "Other" leads to the coefficient prompt like every other.

BulletCatalogue build_catalogue() {
    // Three things must agree in an entry when it is changed: the numbers printed in the prompt,
    // the order of the names, and the numbers given to the types. type_name counts names from 1,
    // so a name inserted in the middle shifts the ones after it and their types must be
    // renumbered. "Other" stays last among the names and without a type, which is how choosing it
    // yields no coefficient. The figures keep their f suffix because the lookups compare diameters
    // and weights as floats with ==, and a double 0.308 is not equal to 0.308f.
    return {{
        // .224 inch
        {0.224f,
         {
             exact(40.0f, "SELECT BULLET TYPE  1) Hornet  2) HP  3) Other    #", {"Hornet", "HP", "Other"},
                   {type(1, 0.124f), type(2, 0.16f)}),
             exact(45.0f, "SELECT BULLET TYPE  1) Hornet  2) SP  3) Spitzer  4) Other    #",
                   {"Hornet", "SP", "Spitzer", "Other"}, {type(1, 0.152f), type(2, 0.191f), type(3, 0.204f)}),
             exact(50.0f, "SELECT BULLET TYPE  1) SP  2) Spitzer  3) Blitz  4) Other    #",
                   {"SP", "Spitzer", "Blitz", "Other"}, {type(1, 0.214f), type(2, 0.254f), type(3, 0.254f)}),
             exact(52.0f, "SELECT BULLET TYPE  1) HP  2) Gold Match  3) HPBT  4) Other   #",
                   {"HP", "Gold Match", "HPBT", "Other"}, {type(1, 0.225f), type(2, 0.225f), type(3, 0.254f)}),
             exact(53.0f, "SELECT BULLET TYPE  1) HP Match  2) Other   #", {"HP Match", "Other"}, {type(1, 0.238f)}),
             exact(55.0f,
                   "SELECT BULLET TYPE  1) Blitz  2) SP  3) FMJ  4) FMJBT  5) Spitzer                                  "
                   " 6) SBT  7) HPBT  8) Other  #",
                   {"Blitz", "SP", "FMJ", "FMJBT", "Spitzer", "SBT", "HPBT", "Other"},
                   {type(1, 0.279f), type(2, 0.236f), type(3, 0.189f), type(4, 0.314f), type(5, 0.279f),
                    type(6, 0.299f), type(7, 0.195f)}),
             over(55.0f, "SELECT BULLET TYPE  1) HP  2) SP  3) HPBT  4) Semi-Spitzer  5) Other  #",
                  {"HP", "SP", "HPBT", "Semi-Spitzer", "Other"},
                  {type_at(1, 60.0f, 0.24f), type_at(2, 63.0f, 0.264f), type_at(3, 69.0f, 0.331f),
                   type_at(4, 70.0f, 0.214f)}),
         }},
        // .243 inch
        {0.243f,
         {
             range(60.0f, 80.0f, "SELECT BULLET TYPE  1) HP  2) HPBT Match  3) Spitzer  4) Other    #",
                   {"HP", "HPBT Match", "Spitzer", "Other"},
                   {type_at(1, 60.0f, 0.195f), type_at(2, 70.0f, 0.263f), type_at(1, 75.0f, 0.244f),
                    type_at(3, 80.0f, 0.365f)}),
             exact(85.0f, "SELECT BULLET TYPE  1) HPBT  2) Boat tail  3) Spitzer  4) Other    #",
                   {"HPBT", "Boat tail", "Spitzer", "Other"}, {type(1, 0.294f), type(2, 0.404f), type(3, 0.321f)}),
             exact(90.0f, "SELECT BULLET TYPE  1) FMJBT  2) FMJ  3) Spitzer  4) Other    #",
                   {"FMJBT", "FMJ", "Spitzer", "Other"}, {type(1, 0.379f), type(2, 0.328f), type(3, 0.385f)}),
             exact(100.0f, "SELECT BULLET TYPE  1) Spitzer  2) SBT  3) SP  4) Other    #",
                   {"Spitzer", "SBT", "SP", "Other"}, {type(1, 0.378f), type(2, 0.421f), type(3, 0.33f)}),
             exact(105.0f, "SELECT BULLET TYPE  1) Spitzer  2) Other    #", {"Spitzer", "Other"}, {type(1, 0.443f)}),
         }},
        // .257 inch
        {0.257f,
         {
             exact(60.0f, "SELECT BULLET TYPE  1) Soft Point  2) Other   #", {"Soft Point", "Other"},
                   {type(1, 0.122f)}),
             exact(75.0f, "SELECT BULLET TYPE  1) HP   2) Other    #", {"HP", "Other"}, {type(1, 0.162f)}),
             exact(87.0f, "SELECT BULLET TYPE  1) Spitzer  2) SP  3) Other    #", {"Spitzer", "SP", "Other"},
                   {type(1, 0.295f), type(2, 0.3f)}),
             exact(90.0f, "SELECT BULLET TYPE  1) HPBT  2) Other    #", {"HPBT", "Other"}, {type(1, 0.287f)}),
             exact(100.0f, "SELECT BULLET TYPE  1) Spitzer  2) HP  3) SP  4) Other    #",
                   {"Spitzer", "HP", "SP", "Other"}, {type(1, 0.369f), type(2, 0.255f), type(3, 0.336f)}),
             exact(117.0f, "SELECT BULLET TYPE  1) SFB  2) SBT  3) RN  4) Other    #", {"SFB", "SBT", "RN", "Other"},
                   {type(1, 0.397f), type(2, 0.43f), type(3, 0.238f)}),
             exact(120.0f, "SELECT BULLET TYPE  1) HPBT  2) Spitzer  3) HP  4) BT  5) Other    #",
                   {"HPBT", "Spitzer", "HP", "BT", "Other"},
                   {type(1, 0.26f), type(2, 0.41f), type(3, 0.388f), type(4, 0.435f)}),
         }},
        // .264 inch
        {0.264f,
         {
             exact(85.0f, "SELECT BULLET TYPE  1) HP  2) Other    #", {"HP", "Other"}, {type(1, 0.237f)}),
             exact(100.0f, "SELECT BULLET TYPE  1) SP  2) HP  3) Other    #", {"SP", "HP", "Other"},
                   {type(1, 0.346f), type(2, 0.279f)}),
             exact(120.0f, "SELECT BULLET TYPE  1) Spitzer  2) Other    #", {"Spitzer", "Other"}, {type(1, 0.433f)}),
             exact(129.0f, "SELECT BULLET TYPE  1) SP  2) Other    #", {"SP", "Other"}, {type(1, 0.415f)}),
             exact(140.0f, "SELECT BULLET TYPE  1) Spitzer  2) SP  3) HPBT  4) RN  5) SBT  6) Other  #",
                   {"Spitzer", "SP", "HPBT", "RN", "SBT", "Other"},
                   {type(1, 0.496f), type(2, 0.441f), type(3, 0.287f), type(4, 0.291f), type(5, 0.53f)}),
             exact(160.0f, "SELECT BULLET TYPE  1) RN  2) Other    #", {"RN", "Other"}, {type(1, 0.251f)}),
         }},
        // .277 inch
        {0.277f,
         {
             exact(90.0f, "SELECT BULLET TYPE  1) HP  2) Other    #", {"HP", "Other"}, {type(1, 0.218f)}),
             exact(100.0f, "SELECT BULLET TYPE  1) HP  2) Spitzer  3) SP  4) Other    #",
                   {"HP", "Spitzer", "SP", "Other"}, {type(1, 0.225f), type(2, 0.319f), type(3, 0.294f)}),
             exact(110.0f, "SELECT BULLET TYPE  1) Spitzer  2) HP  3) Other    #", {"Spitzer", "HP", "Other"},
                   {type(1, 0.338f), type(2, 0.356f)}),
             exact(130.0f, "SELECT BULLET TYPE  1) SBT  2) SP  3) Spitzer  4) BT  5) GS  6) Other  #",
                   {"SBT", "SP", "Spitzer", "BT", "GS", "Other"},
                   {type(1, 0.434f), type(2, 0.374f), type(3, 0.399f), type(4, 0.408f), type(5, 0.456f)}),
             exact(140.0f, "SELECT BULLET TYPE  1) HPBT  2) SBT  3) Other    #", {"HPBT", "SBT", "Other"},
                   {type(1, 0.365f), type(2, 0.456f)}),
             exact(150.0f,
                   "SELECT BULLET TYPE  1) RN  2) SBT  3) Spitzer  4) BT  5) Grand Slam  6) SP                         "
                   " 7) Other    #",
                   {"RN", "SBT", "Spitzer", "BT", "Grand Slam", "SP", "Other"},
                   {type(1, 0.271f), type(2, 0.477f), type(3, 0.345f), type(4, 0.481f), type(5, 0.385f),
                    type(6, 0.443f)}),
         }},
        // .284 inch
        {0.284f,
         {
             range(115.0f, 130.0f, "SELECT BULLET TYPE  1) HP  2) Spitzer  3) Other    #", {"HP", "Spitzer", "Other"},
                   {type_at(1, 115.0f, 0.257f), type_at(2, 120.0f, 0.38f), type_at(2, 130.0f, 0.38f)}),
             exact(140.0f, "SELECT BULLET TYPE  1) SBT  2) Spitzer  3) Other    #", {"SBT", "Spitzer", "Other"},
                   {type(1, 0.481f), type(2, 0.443f)}),
             exact(145.0f, "SELECT BULLET TYPE  1) BT  2) Spitzer  3) Other    #", {"BT", "Spitzer", "Other"},
                   {type(1, 0.502f), type(2, 0.457f)}),
             exact(150.0f, "SELECT BULLET TYPE  1) HPBT Match  2) Other    #", {"HPBT Match", "Other"},
                   {type(1, 0.53f)}),
             exact(160.0f,
                   "SELECT BULLET TYPE  1) SBT  2) Spitzer  3) Mag-tip  4) Grand Slam                                  "
                   " 5) Other    #",
                   {"SBT", "Spitzer", "Mag-tip", "Grand Slam", "Other"},
                   {type(1, 0.552f), type(2, 0.502f), type(3, 0.354f), type(4, 0.415f)}),
             range(168.0f, 170.0f, "SELECT BULLET TYPE  1) HPBT Match  2) RN  3) Other    #",
                   {"HPBT Match", "RN", "Other"}, {type_at(1, 168.0f, 0.62f), type_at(2, 170.0f, 0.323f)}),
             exact(175.0f, "SELECT BULLET TYPE  1) SBT  2) Mag-Tip  3) Grand Slam  4) Other    #",
                   {"SBT", "Mag-Tip", "Grand Slam", "Other"}, {type(1, 0.604f), type(2, 0.385f), type(3, 0.465f)}),
         }},
        // .308 inch
        {0.308f,
         {
             exact(100.0f, "SELECT BULLET TYPE  1) Plinker  2) Other    #", {"Plinker", "Other"}, {type(1, 0.124f)}),
             exact(110.0f, "SELECT BULLET TYPE  1) HP  2) RN  3) SP  4) Other    #", {"HP", "RN", "SP", "Other"},
                   {type(1, 0.185f), type(2, 0.144f), type(3, 0.273f)}),
             range(125.0f, 130.0f, "SELECT BULLET TYPE  1) Spitzer  2) HP  3) Flat Nose  4) Other    #",
                   {"Spitzer", "HP", "Flat Nose", "Other"},
                   {type_at(1, 125.0f, 0.33f), type_at(2, 130.0f, 0.263f), type_at(3, 130.0f, 0.248f)}),
             exact(150.0f,
                   "SELECT BULLET TYPE  1) SBT  2) Spitzer  3) FMJBT  4) HPBT Match  5) RN                             "
                   " 6) Flat Nose  7) Mag-Tip  8) Other    #",
                   {"SBT", "Spitzer", "FMJBT", "HPBT Match", "RN", "Flat Nose", "Mag-Tip", "Other"},
                   {type(1, 0.416f), type(2, 0.387f), type(3, 0.448f), type(4, 0.426f), type(5, 0.233f),
                    type(6, 0.268f), type(7, 0.301f)}),
             exact(165.0f,
                   "SELECT BULLET TYPE  1) HPBT  2) SBT  3) RN  4) Spitzer  5) Grand Slam                              "
                   " 6) Other    #",
                   {"HPBT", "SBT", "RN", "Spitzer", "Grand Slam", "Other"},
                   {type(1, 0.386f), type(2, 0.453f), type(3, 0.274f), type(4, 0.459f), type(5, 0.393f)}),
             range(168.0f, 170.0f, "SELECT BULLET TYPE  1) HPBT Match  2) Flat Nose  3) Other    #",
                   {"HPBT Match", "Flat Nose", "Other"}, {type_at(1, 168.0f, 0.475f), type_at(2, 170.0f, 0.304f)}),
             exact(
                 180.0f,
                 "SELECT BULLET TYPE  1) SBT  2) Spitzer  3) RN  4) Mag-Tip  5) Grand Slam                            "
                 "6) HPBT Match  7) Other    #",
                 {"SBT", "Spitzer", "RN", "Mag-Tip", "Grand Slam", "HPBT Match", "Other"},
                 {type(1, 0.53f), type(2, 0.445f), type(3, 0.322f), type(4, 0.352f), type(5, 0.436f), type(6, 0.53f)}),
             exact(190.0f, "SELECT BULLET TYPE  1) HPBT Match  2) Other    #", {"HPBT Match", "Other"},
                   {type(1, 0.56f)}),
             exact(200.0f, "SELECT BULLET TYPE  1) SBT  2) Spitzer  3) HPBT Match  4) Other    #",
                   {"SBT", "Spitzer", "HPBT Match", "Other"}, {type(1, 0.592f), type(2, 0.556f), type(3, 0.595f)}),
             exact(220.0f, "SELECT BULLET TYPE  1) RN  2) HPBT Match  3) Other    #", {"RN", "HPBT Match", "Other"},
                   {type(1, 0.379f), type(2, 0.63f)}),
         }},
        // .311 inch
        {0.311f,
         {
             exact(150.0f, "SELECT BULLET TYPE  1) Spitzer  2) SP  3) Other    #", {"Spitzer", "SP", "Other"},
                   {type(1, 0.39f), type(2, 0.362f)}),
             exact(174.0f, "SELECT BULLET TYPE  1) RN  2) Other    #", {"RN", "Other"}, {type(1, 0.256f)}),
             exact(180.0f, "SELECT BULLET TYPE  1) Spitzer  2) RN  3) Other    #", {"Spitzer", "RN", "Other"},
                   {type(1, 0.466f), type(2, 0.328f)}),
         }},
        // .323 inch
        {0.323f,
         {
             exact(125.0f, "SELECT BULLET TYPE  1) SP  2) Other    #", {"SP", "Other"}, {type(1, 0.245f)}),
             exact(150.0f, "SELECT BULLET TYPE  1) Spitzer  2) SP  3) Other    #", {"Spitzer", "SP", "Other"},
                   {type(1, 0.33f), type(2, 0.282f)}),
             exact(170.0f, "SELECT BULLET TYPE  1) Semi-Spitzer  2) Other    #", {"Semi-Spitzer", "Other"},
                   {type(1, 0.354f)}),
             exact(175.0f, "SELECT BULLET TYPE  1) Spitzer  2) Other    #", {"Spitzer", "Other"}, {type(1, 0.378f)}),
             exact(200.0f, "SELECT BULLET TYPE  1) Spitzer  2) Other    #", {"Spitzer", "Other"}, {type(1, 0.411f)}),
             exact(220.0f, "SELECT BULLET TYPE  1) SBT  2) SP  3) Other    #", {"SBT", "SP", "Other"},
                   {type(1, 0.301f), type(2, 0.448f)}),
         }},
        // .338 inch
        {0.338f,
         {
             exact(200.0f, "SELECT BULLET TYPE  1) FP  2) Spitzer  3) Other    #", {"FP", "Spitzer", "Other"},
                   {type(1, 0.2f), type(2, 0.118f)}),
             exact(225.0f, "SELECT BULLET TYPE  1) SP  2) Other    #", {"SP", "Other"}, {type(1, 0.448f)}),
             exact(250.0f, "SELECT BULLET TYPE  1) SBT  2) RN  3) Semi-Spitzer  4) Other    #",
                   {"SBT", "RN", "Semi-Spitzer", "Other"}, {type(1, 0.619f), type(2, 0.284f), type(3, 0.431f)}),
             exact(275.0f, "SELECT BULLET TYPE  1) HP  2) Other    #", {"HP", "Other"}, {type(1, 0.456f)}),
         }},
        // .358 inch
        {0.358f,
         {
             exact(200.0f, "SELECT BULLET TYPE  1) RN  2) SP  3) Other    #", {"RN", "SP", "Other"},
                   {type(1, 0.203f), type(2, 0.295f)}),
             exact(250.0f, "SELECT BULLET TYPE  1) Spitzer  2) RN  3) Other    #", {"Spitzer", "RN", "Other"},
                   {type(1, 0.446f), type(2, 0.244f)}),
         }},
        // .375 inch
        {0.375f,
         {
             exact(220.0f, "SELECT BULLET TYPE  1) FP  2) Other    #", {"FP", "Other"}, {type(1, 0.231f)}),
             exact(235.0f, "SELECT BULLET TYPE  1) Semi-spitzer  2) Other    #", {"Semi-spitzer", "Other"},
                   {type(1, 0.317f)}),
             exact(270.0f, "SELECT BULLET TYPE  1) SP  2) RN  3) Other    #", {"SP", "RN", "Other"},
                   {type(1, 0.458f), type(2, 0.259f)}),
             exact(285.0f, "SELECT BULLET TYPE  1) HP  2) Other    #", {"HP", "Other"}, {type(1, 0.354f)}),
             exact(300.0f, "SELECT BULLET TYPE  1) RN  2) FMJ  3) SBT  4) Other    #", {"RN", "FMJ", "SBT", "Other"},
                   {type(1, 0.263f), type(2, 0.282f), type(3, 0.493f)}),
         }},
        // .458 inch
        {0.458f,
         {
             exact(300.0f, "SELECT BULLET TYPE  1) FNHP  2) HP  3) Other    #", {"FNHP", "HP", "Other"},
                   {type(1, 0.168f), type(2, 0.171f)}),
             exact(350.0f, "SELECT BULLET TYPE  1) RN  2) Other    #", {"RN", "Other"}, {type(1, 0.171f)}),
             exact(400.0f, "SELECT BULLET TYPE  1) FN  2) Other    #", {"FN", "Other"}, {type(1, 0.214f)}),
             exact(500.0f, "SELECT BULLET TYPE  1) RN  2) FMJ  3)Other    #", {"RN", "FMJ", "Other"},
                   {type(1, 0.297f), type(2, 0.32f)}),
         }},
    }};
}

}  // namespace

// ---------------------------------------------------------------- lookups --

const BulletCatalogue& bullet_catalogue() {
    // Built at the first call and kept to the end of the program, so the pointers to entries that
    // the lookups hand out stay valid. The language runs this initialisation once even if several
    // threads arrive together. Building copies many nested vectors, a cost that later calls don't
    // pay.
    static const BulletCatalogue catalogue = build_catalogue();
    return catalogue;
}

// Gives the entry for a diameter, or null when the catalogue has none, so the result must be
// tested before it is used. The pointer leads into the shared table and must not be deleted.
const DiameterEntry* find_diameter(float diameter) {
    for (const DiameterEntry& entry : bullet_catalogue().diameters) {
        // Exact equality, with no tolerance and no nearest match: 0.308 read as a float finds its
        // entry, while 0.309 finds nothing, though 0.308 and 0.311 lie on either side.
        if (entry.diameter == diameter) return &entry;
    }
    return nullptr;
}

std::string_view type_name(const WeightEntry& entry, int number) {
    // Menu numbers start at 1, so 0, negative numbers and numbers past the last name give an empty
    // view instead of reading outside the vector. The size is cast to int to keep the comparison
    // signed. With the names SP, HP and Other, 3 gives "Other" and 4 gives nothing.
    if (number < 1 || number > static_cast<int>(entry.type_names.size())) return {};
    return entry.type_names[static_cast<std::size_t>(number - 1)];
}

// Joins the names in menu order, "Other" included, without their numbers: the .264 inch, 100
// grains entry gives "SP, HP, Other".
std::string menu_choices(const WeightEntry& entry) {
    std::string choices;
    for (std::string_view name : entry.type_names) {
        // The separator goes before a name once something has been written, so there is none at
        // either end, and an entry without names gives an empty string.
        if (!choices.empty()) choices += ", ";
        choices += name;
    }
    return choices;
}

// The rule decides which bounds count: low alone for exact and over, both for range. This tells
// whether the entry's menu applies to the weight, not whether one of its types has a coefficient
// for it; find_coefficient settles that.
bool weight_matches(const WeightEntry& entry, float weight) {
    switch (entry.rule) {
    case WeightRule::exact:
        return weight == entry.low;
    case WeightRule::range:
        return entry.low <= weight && weight <= entry.high;
    case WeightRule::over:
        return weight > entry.low;
    }
    // Reached if the rule holds a value outside the three cases; such an entry matches no weight.
    // A new rule needs its own case above, or its entries will never be found.
    return false;
}

// Returns the first entry that accepts the weight, or null. In the table as it stands no two
// entries of a diameter accept the same weight, so their order doesn't matter; an added entry that
// overlaps another would make it matter. For .224 inch, 55 stops at the exact entry, 60 passes it
// and is taken by the over entry, and 54 matches nothing.
const WeightEntry* find_weight_entry(const DiameterEntry& diameter, float weight) {
    for (const WeightEntry& entry : diameter.weights) {
        if (weight_matches(entry, weight)) return &entry;
    }
    return nullptr;
}

// Finds the coefficient for a menu number at a weight. The entry is expected to be the one
// find_weight_entry gave for this same weight: the rule isn't checked again here, and a type
// without its own weight would answer for a weight that doesn't belong to the entry.
std::optional<float> find_coefficient(const WeightEntry& entry, float weight, float number) {
    for (const TypeEntry& type_entry : entry.types) {
        // The number arrives as a float and is compared as one, so 1.5 matches no type instead of
        // being cut down to 1.
        if (static_cast<float>(type_entry.number) != number) continue;
        // A mismatch moves on to the next type and doesn't end the search, because one menu number
        // can be listed at several weights. In the .243 inch range from 60 to 80, number 1 at 75
        // grains passes over the type for 60 and the one numbered 2, then takes 0.244 from the
        // type for 75. Stopping at the first type numbered 1 would lose that figure.
        if (type_entry.required_weight && *type_entry.required_weight != weight) continue;
        return type_entry.coefficient;
    }
    // No figure for this choice: it was "Other", a number not on the menu, or a type not listed at
    // this weight. An empty result keeps these cases apart from a real coefficient, which a zero
    // would not.
    return std::nullopt;
}

// Names the catalogue's type for a load's three figures, but only where the catalogue also has a
// coefficient for them. At .243 inch and 75 grains, number 1 gives "HP"; at 72 grains the same
// menu is found, yet the result is empty because no type is listed at that weight. "Other" gives
// an empty result too, although type_name alone would return its name.
std::optional<std::string_view> catalogued_type(float diameter, float weight, float number) {
    const DiameterEntry* diameter_entry = find_diameter(diameter);
    // An unknown diameter carries its null forward, so the one test below covers both a missing
    // diameter and a missing weight.
    const WeightEntry* weights = diameter_entry != nullptr ? find_weight_entry(*diameter_entry, weight) : nullptr;
    // The null test has to come first, since the second half dereferences the pointer. What counts
    // is whether a coefficient is there, not its value.
    if (weights == nullptr || !find_coefficient(*weights, weight, number)) return std::nullopt;
    // The cast loses nothing here: the number has just equalled a type's whole number, so it is a
    // valid menu number. The view points at a string literal and may outlast the call.
    return type_name(*weights, static_cast<int>(number));
}

}  // namespace quorvan
