// The load data form, its checks and its refusal messages.
#include "session/load_form.h"

#include <string_view>

namespace quorvan {

namespace {

// ---------------------------------------------------------------- the form

// One numeric entry of the form: its prompt, where it stands, and its unit label.
struct NumberEntry {
    EntryName name;           // the entry's identity
    int row;                  // row of the prompt and the label
    int column;               // column of the prompt
    std::string_view prompt;  // printed as it stands, trailing blanks included
    float LoadData::*field;   // where the value read goes
    int label_column;         // column of the unit label on the same row
    std::string_view label;   // the unit label
};

constexpr std::string_view cartridge_prompt = "CARTRIDGE  ";

constexpr NumberEntry number_entries[] = {
    {EntryName::bullet_weight, 2, 10, "BULLET WEIGHT    ", &LoadData::bullet_weight, 31, "Gr"},
    {EntryName::bullet_diameter, 2, 45, "BULLET DIAMETER  ", &LoadData::bullet_diameter, 67, "Inches"},
    {EntryName::muzzle_velocity, 3, 10, "MUZZLE VELOCITY ", &LoadData::muzzle_velocity, 31, "Feet/Sec"},
    {EntryName::sight_height, 3, 45, "HEIGHT of SIGHT  ", &LoadData::sight_height, 67, "Inches"},
    {EntryName::zero_range, 4, 10, "ZERO RANGE      ", &LoadData::zero_range, 31, "Yards"},
    {EntryName::target_range, 4, 45, "TARGET RANGE     ", &LoadData::target_range, 67, "Yards"},
};

// ---------------------------------------------------------------- the refusals

// A refusal message: one or two lines, where they stand and their colours.
struct RefusalMessage {
    int row;            // row of the first line; a second line goes on the row below
    int column;         // column of both lines
    Colour foreground;  // message colours
    Colour background;
    std::string_view first;   // first line
    std::string_view second;  // second line, empty for one-line messages
};

RefusalMessage message_of(LoadRefusal refusal) {
    switch (refusal) {
    case LoadRefusal::velocity_below_minimum:
        return {10, 10, Colour::green, Colour::light_grey, velocity_below_minimum_reason, {}};
    case LoadRefusal::velocity_above_maximum:
        return {10, 10, Colour::green, Colour::light_grey, velocity_above_maximum_reason, {}};
    case LoadRefusal::diameter_not_below_one:
        return {10,
                10,
                Colour::green,
                Colour::light_grey,
                "WHERE IS THE DECIMAL POINT? BULLET DIAMETER MUST BE LESS THAN ONE.",
                {}};
    case LoadRefusal::blank_values:
        return {10,
                10,
                Colour::green,
                Colour::light_grey,
                "SORRY, THIS PROGRAM WILL NOT FUNCTION WITH BLANK VALUES IN ",
                "                  CRITICAL FORMULA AREAS."};
    case LoadRefusal::unsupported_diameter:
        break;
    }
    return {10,
            6,
            Colour::red,
            Colour::light_grey,
            "SORRY, THE BULLET SELECTION FOR THIS DIAMETER IS NOT SUPPORTED.",
            "THE INSTRUCTION PAGES LIST THE THIRTEEN SUPPORTED BULLET DIAMETERS."};
}

}  // namespace

void read_load_form(Console& console, LoadData& load, const ScreenRunner& run) {
    console.locate(1, 30);
    load.cartridge = answered(run, [&] { return console.ask_text(EntryName::cartridge, cartridge_prompt, false); });
    for (const NumberEntry& entry : number_entries) {
        console.locate(entry.row, entry.column);
        load.*entry.field = answered(run, [&] { return console.ask_number(entry.name, entry.prompt, false); });
        // The label goes at its fixed place whatever the entry's length, and may
        // overwrite the end of a long entry on the screen.
        console.locate(entry.row, entry.label_column);
        console.print_text(entry.label, true);
    }
}

std::optional<LoadRefusal> check_load(const LoadData& load) {
    if (load.muzzle_velocity != 0 && load.muzzle_velocity < lowest_muzzle_velocity) {
        return LoadRefusal::velocity_below_minimum;
    }
    if (load.muzzle_velocity > highest_muzzle_velocity) return LoadRefusal::velocity_above_maximum;
    if (load.bullet_diameter >= 1) return LoadRefusal::diameter_not_below_one;
    if (load.bullet_weight == 0 || load.bullet_diameter == 0 || load.muzzle_velocity == 0 || load.zero_range == 0 ||
        load.target_range == 0) {
        return LoadRefusal::blank_values;
    }
    return std::nullopt;
}

void show_refusal(Console& console, LoadRefusal refusal) {
    const RefusalMessage message = message_of(refusal);
    console.locate(message.row, message.column);
    console.set_colours(message.foreground, message.background);
    console.print_text(message.first, true);
    if (!message.second.empty()) {
        console.locate(message.row + 1, message.column);
        console.print_text(message.second, true);
    }
    console.set_colours(Colour::black, Colour::light_grey);
}

}  // namespace quorvan
