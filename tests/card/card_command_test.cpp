// `quorvan card` called directly: each format read back and checked against the card's
// figures, the catalogue's choice, the table cut short at the model's reach, and every
// refusal with its status.
#include "card/card_command.h"
#include "card/card_point_blank.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "card/card_figures.h"
#include "card/card_fixture.h"
#include "card/card_rows.h"

namespace quorvan {
namespace {

using testing::card_row_in;
using testing::Outcome;
using testing::row_figures;
using testing::run;

// Runs the card command in process with typed arguments, then checks its status, its output and
// its error text. The output is cut into lines and fields and turned back into numbers, which are
// compared with the model's row for the same load after the same rounding. The helpers here do
// that cutting, build the loads and hold the expected figures. This one keeps an empty part after
// a closing separator, which getline drops: "a,b," gives three parts, so a text ending in a
// newline counts one line more than it shows.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// Splits on runs of blanks, so the padding of an aligned table vanishes; an empty cell would leave
// no trace and shift the figures after it.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// The published G1 load, as the card command takes it.
const std::vector<std::string_view> g1_load = {"--velocity", "2600",    "--zero", "100",      "--coefficient",
                                               ".365",       "--sight", "2.5",    "--weight", "65"};

// Both lists are taken by value, so the shared constant loads stay as they are. The views point at
// the callers' text and own nothing. An option already in the first list must not come again in
// the second, since the command refuses one given twice.
std::vector<std::string_view> with(std::vector<std::string_view> args, std::vector<std::string_view> more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The load of g1_load as the model takes it, so that a row reckoned directly can be held against a
// printed one. A weight of 0 stands for an unknown weight and leaves the row's energy empty.
LoadData g1_data(float weight) {
    LoadData load;
    load.muzzle_velocity = 2600;
    load.zero_range = 100;
    load.target_range = 100;
    load.ballistic_coefficient = 0.365f;
    load.sight_height = 2.5f;
    load.bullet_weight = weight;
    return load;
}

// The columns of the text table: the view the card opens with.
const std::vector<CardColumn> text_columns = view_columns(text_table_view, Units::imperial);

// The figures of a row as numbers, as each format gives them back: CSV and JSON every
// column, the text table its view's.
std::vector<double> expected_numbers(const LoadData& load, float range, float wind,
                                     std::size_t columns = card_column_count) {
    std::vector<double> numbers;
    std::vector<std::string> figures = row_figures(card_row(load, range, wind));
    // Keeps the leading columns alone, which works because the text table's columns come first and
    // in the same order as the full set.
    figures.resize(columns);
    for (const std::string& figure : figures) {
        // The figures are read back from their formatted text, so they carry the same rounding as
        // the output and can be compared exactly. An empty figure becomes NaN, because stod throws
        // on an empty string.
        numbers.push_back(figure.empty() ? std::nan("") : std::stod(figure));
    }
    return numbers;
}

void expect_same_numbers(const std::vector<double>& got, const std::vector<double>& want) {
    // This leaves the helper alone, not the test that called it; it keeps the loop below from
    // reading past the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // NaN marks a figure that is not known. It never equals itself, so a plain comparison
        // would fail even where both sides are empty.
        if (std::isnan(want[i])) {
            EXPECT_TRUE(std::isnan(got[i])) << card_columns[i].key;
        } else {
            EXPECT_EQ(got[i], want[i]) << card_columns[i].key;
        }
    }
}

// The ranges of a card when neither --to nor --step is given: steps of 50 yards up to 500. The
// zero at 100 falls on a step and adds no row.
const std::vector<float> g1_ranges = {50, 100, 150, 200, 250, 300, 350, 400, 450, 500};

TEST(CardCommand, TextIsAnAlignedTableWithAHeading) {
    const Outcome r = run(g1_load);
    EXPECT_EQ(r.status, card_status::done);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = split(r.out, '\n');
    // Six lines stand before the rows, ten rows follow, and the empty part after the last newline
    // makes 17.
    ASSERT_EQ(lines.size(), 6 + g1_ranges.size() + 1);
    EXPECT_EQ(lines[0], "Range card");
    EXPECT_EQ(lines[1],
              "Muzzle velocity 2600 ft/s, coefficient .365, sight 2.5 in, zero 100 yd, bullet 65 gr, wind 10 mph");
    EXPECT_EQ(lines[2], "closed form, standard air (59 F, 29.92 inHg, sea level)");
    EXPECT_EQ(lines[4], " Range Velocity Energy    Path  Elev  Elev  Time Drift  Wind  Wind Mach");
    EXPECT_EQ(lines[5], "    yd     ft/s  ft-lb      in   MOA   MIL     s    in   MOA   MIL");
    EXPECT_EQ(lines[6], "    50     2481    889    -0.5   1.0  0.30 0.059   0.2   0.5  0.13 2.22");
    EXPECT_EQ(lines[7], "   100     2364    807     0.0   0.0  0.00 0.121   1.0   0.9  0.27 2.12  zero");
    for (std::size_t i = 0; i < g1_ranges.size(); ++i) {
        SCOPED_TRACE(lines[6 + i]);
        std::vector<double> got;
        for (const std::string& word : words(lines[6 + i])) {
            // The zero row ends in a word that is no figure, and stod would throw on it.
            if (word != "zero") got.push_back(std::stod(word));
        }
        // No wind was typed, so the rows must match the default of 10 mph that the heading names.
        expect_same_numbers(got, expected_numbers(g1_data(65), g1_ranges[i], 10, text_columns.size()));
        // Every figure ends at its column.
        for (const CardColumn& column : text_columns) {
            // The right edge counts from 1 and the string from 0: a range whose edge is 6 has its
            // last digit at index 5.
            EXPECT_NE(lines[6 + i][static_cast<std::size_t>(column.right_edge - 1)], ' ') << column.key;
        }
    }
}

TEST(CardCommand, CsvReadsBackWithItsHeaderAndAnEmptyUnknownEnergy) {
    const Outcome r = run({"--velocity", "2600", "--zero", "100", "--coefficient", ".365", "--sight", "2.5", "--wind",
                           "0", "--format", "csv", "--to", "210", "--step", "25"});
    EXPECT_EQ(r.status, card_status::done);
    const std::vector<std::string> lines = split(r.out, '\n');
    // Eight steps of 25 reach 200, and the last range, 210, gets a row though it is no multiple of
    // the step: nine rows between the header and the empty end.
    ASSERT_EQ(lines.size(), 1 + 9 + 1);
    EXPECT_EQ(lines[0],
              "range_yd,velocity_fps,energy_ftlb,path_in,moa,mil,time_s,drift_in,wind_moa,wind_mil,mach,"
              "spin_drift_in,coriolis_h_in,coriolis_v_in,jump_moa,flag");
    const std::vector<float> ranges = {25, 50, 75, 100, 125, 150, 175, 200, 210};
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        SCOPED_TRACE(lines[1 + i]);
        std::vector<std::string> fields = split(lines[1 + i], ',');
        // One field more than the columns, for the flag that closes the row.
        ASSERT_EQ(fields.size(), card_column_count + 1);
        EXPECT_EQ(fields[2], "") << "no weight, no energy";
        EXPECT_EQ(fields[7], "0.0") << "no wind, no drift";
        EXPECT_EQ(fields.back(), "") << "within the closed form's reach";
        // The flag is a word, not a figure; once it is gone the fields line up with the card's
        // columns.
        fields.pop_back();
        std::vector<double> got;
        for (const std::string& field : fields) got.push_back(field.empty() ? std::nan("") : std::stod(field));
        expect_same_numbers(got, expected_numbers(g1_data(0), ranges[i], 0));
    }
    EXPECT_EQ(lines.back(), "");
}

TEST(CardCommand, JsonReadsBackWithTheLoadAndNullForAnUnknownEnergy) {
    for (const bool weighed : {true, false}) {
        SCOPED_TRACE(weighed ? "with a weight" : "without a weight");
        // The options are joined to their values by an equals sign here, the other form the
        // command takes.
        std::vector<std::string_view> args = {"--format=json",      "--velocity=2600", "--zero=100",
                                              "--coefficient=.365", "--sight=2.5",     "--wind=7.5"};
        if (weighed) args.push_back("--weight=65");
        const Outcome r = run(args);
        EXPECT_EQ(r.status, card_status::done);
        const nlohmann::json card = nlohmann::json::parse(r.out);
        EXPECT_EQ(card["load"]["velocity_fps"], 2600);
        // Compared as a double on purpose: 0.365f widened to double is not 0.365, so this holds
        // when JSON carries the short decimal and not the float's long tail.
        EXPECT_EQ(card["load"]["coefficient"].get<double>(), 0.365);
        EXPECT_EQ(card["load"]["zero_yd"], 100);
        EXPECT_EQ(card["load"]["sight_in"], 2.5);
        EXPECT_EQ(card["load"]["wind_mph"], 7.5);
        EXPECT_EQ(card["load"]["weight_gr"].is_null(), !weighed);
        const nlohmann::json& rows = card["rows"];
        ASSERT_EQ(rows.size(), g1_ranges.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::vector<double> got;
            for (const CardColumn& column : card_columns) {
                const nlohmann::json& value = rows[i][std::string(column.key)];
                // A null becomes NaN, the mark the expected figures use for an unknown energy.
                got.push_back(value.is_null() ? std::nan("") : value.get<double>());
            }
            expect_same_numbers(got, expected_numbers(g1_data(weighed ? 65 : 0), g1_ranges[i], 7.5f));
        }
    }
}

// The load of g1_load in metric units: 2600 ft/s, 100 yd, 2.5 in, 65 gr.
const std::vector<std::string_view> g1_metric_load = {"--velocity", "792.48",  "--zero", "91.44",    "--coefficient",
                                                      ".365",       "--sight", "6.35",   "--weight", "4.21192915"};

// --units metric: every figure typed and written in metric units, ranges in metres (the
// zero range's 91.44 m among them), the wind in km/h, every key naming its unit, the
// figures the model's at those ranges.
TEST(CardCommand, MetricCsvAndJsonNameTheirUnitsAndReadBack) {
    // The typed values are exact conversions: 2600 x 0.3048 is 792.48 m/s, 100 x 0.9144 is 91.44
    // m, 2.5 x 2.54 is 6.35 cm and 65 x 0.06479891 is 4.21192915 g.
    const std::vector<std::string_view> metric =
        with(g1_metric_load, {"--units", "metric", "--to", "300", "--wind", "20"});
    const std::vector<float> ranges = {50, 91.44f, 100, 150, 200, 250, 300};
    // The load stays in imperial units while the range and the wind are metres and km/h. The
    // weight is known, so no figure is empty and stod has a number to read.
    const auto expected = [&](float range) {
        std::vector<double> numbers;
        for (const std::string& figure :
             row_figures(card_row_in(g1_data(65), range, 20, Units::metric), metric_card_columns)) {
            numbers.push_back(std::stod(figure));
        }
        return numbers;
    };

    const Outcome csv = run(with(metric, {"--format", "csv"}));
    EXPECT_EQ(csv.status, card_status::done) << csv.err;
    const std::vector<std::string> lines = split(csv.out, '\n');
    // The header, six steps of 50 and the zero's own row, then the empty end: nine lines.
    ASSERT_EQ(lines.size(), 1 + ranges.size() + 1);
    EXPECT_EQ(lines[0],
              "range_m,velocity_mps,energy_j,path_cm,moa,mil,time_s,drift_cm,wind_moa,wind_mil,mach,"
              "spin_drift_cm,coriolis_h_cm,coriolis_v_cm,jump_moa,flag");
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        SCOPED_TRACE(lines[1 + i]);
        std::vector<std::string> fields = split(lines[1 + i], ',');
        // The row closes with a comma, so the split gives an empty last field: nothing is flagged
        // within the model's reach.
        EXPECT_EQ(fields.back(), "");
        fields.pop_back();
        std::vector<double> got;
        for (const std::string& field : fields) got.push_back(std::stod(field));
        expect_same_numbers(got, expected(ranges[i]));
    }
    // Index 2 is the second row, at the zero range, where the path and both elevations must be
    // nought.
    EXPECT_EQ(lines[2], "91.44,721,1094,0.0,0.0,0.00,0.121,3.1,1.2,0.34,2.12,0.0,0.0,0.0,0.00,")
        << "the zero row, 2364 ft/s = 720.5 m/s";

    const Outcome json = run(with(metric, {"--format", "json"}));
    EXPECT_EQ(json.status, card_status::done) << json.err;
    const nlohmann::json card = nlohmann::json::parse(json.out);
    EXPECT_EQ(card["load"]["units"], "metric");
    EXPECT_EQ(card["load"]["velocity_mps"], 792.5) << "to a tenth of a m/s";
    // These went from metric to the model's units and back, so a difference of a few last bits is
    // allowed.
    EXPECT_FLOAT_EQ(card["load"]["zero_m"].get<float>(), 91.44f);
    EXPECT_FLOAT_EQ(card["load"]["sight_cm"].get<float>(), 6.35f);
    EXPECT_EQ(card["load"]["wind_kmh"], 20);
    EXPECT_EQ(card["load"]["to_m"], 300);
    ASSERT_EQ(card["rows"].size(), ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        std::vector<double> got;
        // The value is converted straight to a double, which would throw on null; the weight is
        // given, so there is an energy to read.
        for (const CardColumn& column : metric_card_columns) got.push_back(card["rows"][i][std::string(column.key)]);
        expect_same_numbers(got, expected(ranges[i]));
    }

    // With no format named the card is the text table, whose heading rounds the same load: 792.48
    // is shown as 792.5 and 4.2119 as 4.21.
    const Outcome text = run(metric);
    EXPECT_NE(text.out.find("Muzzle velocity 792.5 m/s, coefficient .365, sight 6.35 cm, zero 91.44 m, bullet 4.21 g, "
                            "wind 20 km/h\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\n     m      m/s      J      cm   MOA   MIL     s    cm   MOA   MIL\n"),
              std::string::npos)
        << text.out;
    // Beyond the model's reach, in metres too.
    const Outcome far = run({"--velocity", "975.36", "--zero", "182.88", "--coefficient", ".25", "--to", "4000",
                             "--units", "metric", "--format", "csv", "--model", "g1", "--step", "100"});
    // The load is 3200 ft/s with a 200 yard zero in metric figures. The reach ends at 3529.8 m, so
    // with steps of 100 the first row left out is 3600, and the rows before it are still written.
    EXPECT_EQ(far.status, card_status::cut_short);
    EXPECT_EQ(far.err,
              "quorvan card: the table stops before 3600 metres, beyond the model's reach: forward speed below 100 "
              "ft/s from 3529.8 metres\n");
}

TEST(CardCommand, TheLastRangeDefaultsTo500OrTheZeroRangeAndTheZeroRangeHasARow) {
    // The last part is the empty one after the closing newline, so the last row is the one before
    // it; its first field is the range.
    const auto last_range = [](const Outcome& r) { return split(split(r.out, '\n').rbegin()[1], ',')[0]; };
    // A zero beyond 500 yards carries the table out to itself.
    EXPECT_EQ(last_range(run({"--velocity", "3000", "--zero", "600", "--coefficient", ".4", "--format", "csv"})),
              "600");
    EXPECT_EQ(last_range(run({"--velocity", "3000", "--zero", "175.5", "--coefficient", ".4", "--format", "csv"})),
              "500");
    // Steps of 100 give 100 and 200; the zero's row is put between them in order, and 230 closes
    // the table.
    const Outcome odd = run({"--velocity", "3000", "--zero", "175.5", "--coefficient", ".4", "--format", "csv", "--to",
                             "230", "--step", "100"});
    std::vector<std::string> ranges;
    // The empty end is skipped, while the header stays and gives the list its first entry.
    for (const std::string& line : split(odd.out, '\n')) {
        if (!line.empty()) ranges.push_back(split(line, ',')[0]);
    }
    EXPECT_EQ(ranges, (std::vector<std::string>{"range_yd", "100", "175.5", "200", "230"}));
}

// The menu's choice: .224 inch, 55 grains, type 2 (SP) is 0.236; .243 inch from 60 to
// 80 grains holds types by weight, 70 grains type 2 (HPBT Match) is 0.263.
TEST(CardCommand, TheCatalogueChoosesTheCoefficientAsTheTypeMenuWould) {
    // A refused run has no output to parse, and parsing it would throw. The helper then returns 0,
    // which matches none of the coefficients expected below.
    const auto coefficient = [](std::vector<std::string_view> args) {
        const Outcome r = run(with(args, {"--velocity", "3200", "--zero", "200", "--format", "json"}));
        EXPECT_EQ(r.status, card_status::done) << r.err;
        return r.status == card_status::done ? nlohmann::json::parse(r.out)["load"]["coefficient"].get<float>() : 0;
    };
    EXPECT_EQ(coefficient({"--diameter", ".224", "--weight", "55", "--type", "2"}), 0.236f);
    EXPECT_EQ(coefficient({"--diameter", ".243", "--weight", "70", "--type", "2"}), 0.263f);
    // The type is read as a number, so 2.0 names the same entry as 2.
    EXPECT_EQ(coefficient({"--diameter", ".224", "--weight", "55", "--type", "2.0"}), 0.236f);
}

TEST(CardCommand, AChoiceTheMenuWouldNotTakeNamesTheCataloguesWeightsAndTypes) {
    const std::string listing =
        "for .224 inch it has:\n"
        "  40 grains: 1 Hornet, 2 HP\n"
        "  45 grains: 1 Hornet, 2 SP, 3 Spitzer\n"
        "  50 grains: 1 SP, 2 Spitzer, 3 Blitz\n"
        "  52 grains: 1 HP, 2 Gold Match, 3 HPBT\n"
        "  53 grains: 1 HP Match\n"
        "  55 grains: 1 Blitz, 2 SP, 3 FMJ, 4 FMJBT, 5 Spitzer, 6 SBT, 7 HPBT\n"
        "  over 55 grains: 1 HP (60 grains), 2 SP (63 grains), 3 HPBT (69 grains), 4 Semi-Spitzer (70 grains)\n";
    // The order inside a choice matters: the message below takes the weight from index 1 and the
    // type from index 3.
    for (const std::vector<std::string_view>& choice : {
             std::vector<std::string_view>{"--weight", "55", "--type",
                                           "8"},  // "Other": the menu asks for a coefficient
             std::vector<std::string_view>{"--weight", "54", "--type", "1"},  // no entry for 54 grains
             std::vector<std::string_view>{"--weight", "61", "--type", "1"},  // type 1 over 55 grains is 60 grains only
         }) {
        const Outcome r = run(with({"--velocity", "3200", "--zero", "200", "--diameter", ".224"}, choice));
        EXPECT_EQ(r.status, card_status::bad_input);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("quorvan card: the catalogue has no type " + std::string(choice[3]) +
                             " for a .224 inch bullet of " + std::string(choice[1]) + " grains"),
                  std::string::npos)
            << r.err;
        // The listing must close the message, so that the whole choice for the diameter follows
        // the complaint.
        EXPECT_TRUE(r.err.ends_with(listing)) << r.err;
    }
    // With the diameter itself unknown there are no weights or types to list, so the message names
    // the diameters instead.
    const Outcome unknown =
        run({"--velocity", "3200", "--zero", "200", "--diameter", ".25", "--weight", "55", "--type", "1"});
    EXPECT_EQ(unknown.status, card_status::bad_input);
    EXPECT_EQ(unknown.err,
              "quorvan card: --diameter .25: the catalogue has no bullets of this diameter; it has .224 .243 .257 "
              ".264 .277 .284 .308 .311 .323 .338 .358 .375 .458\n");
}

TEST(CardCommand, EveryRefusalHasItsMessageAndStatus2) {
    // The message is held without the program's name and the closing newline, which the loop adds
    // before it compares the whole error text.
    struct Case {
        std::vector<std::string_view> args;
        const char* message;
    } const cases[] = {
        {{"--zero", "100", "--coefficient", ".3"}, "--velocity is needed"},
        {{"--velocity", "3000", "--coefficient", ".3"}, "--zero is needed"},
        {{"--velocity", "1399", "--zero", "100", "--coefficient", ".3"},
         "--velocity 1399: SORRY, THIS PROGRAM WILL NOT FUNCTION ON VELOCITIES BELOW 1400 fps. (--model g1, g7, "
         "g2, g5, g6, g8, gi, gs or ra4 takes 500 to 5000 ft/s)"},
        {{"--velocity", "4000.5", "--zero", "100", "--coefficient", ".3"},
         "--velocity 4000.5: SORRY, THIS PROGRAM WILL NOT FUNCTION ON VELOCITIES OVER 4000 fps. (--model g1, g7, "
         "g2, g5, g6, g8, gi, gs or ra4 takes 500 to 5000 ft/s)"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", "1"},
         "--coefficient 1: WHERE IS THE DECIMAL POINT? COEFFICIENT MUST BE LESS THAN ONE."},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", "0"},
         "--coefficient 0: the coefficient must be above 0 and below 1"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", "-.3"},
         "--coefficient -.3: the coefficient must be above 0 and below 1"},
        {{"--velocity", "3000", "--zero", "0", "--coefficient", ".3"},
         "--zero 0: the zero range must be 1 to 5000 yards"},
        {{"--velocity", "3000", "--zero", "-100", "--coefficient", ".3"},
         "--zero -100: the zero range must be 1 to 5000 yards"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "--step", "0"},
         "--step 0: the step must be above 0"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "--to", "-5"},
         "--to -5: the last range must be above 0"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "--weight", "0"},
         "--weight 0: the bullet weight must be 1 to 1000 grains"},
        {{"--velocity", "fast", "--zero", "100", "--coefficient", ".3"}, "--velocity 'fast' is not a number"},
        {{"--velocity", "3000", "--zero", "100yd", "--coefficient", ".3"}, "--zero '100yd' is not a number"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ""}, "--coefficient '' is not a number"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", "nan"}, "--coefficient 'nan' is not a number"},
        {{"--velocity", "3000", "--zero", "1e39", "--coefficient", ".3"}, "--zero '1e39' is not a number"},
        {{"--velocity", "3000", "--zero", "100", "--wind", "inf", "--coefficient", ".3"},
         "--wind 'inf' is not a number"},
        {{"--velocity", "3000", "--zero", "100"},
         "a coefficient is needed: --coefficient C, or --diameter D --weight GR --type N"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "--diameter", ".308", "--weight", "150",
          "--type", "1"},
         "give --coefficient, or --diameter with --weight and --type, not both"},
        {{"--velocity", "3000", "--zero", "100", "--diameter", ".308", "--weight", "150"},
         "--diameter needs --weight and --type, as the catalogue's menu does"},
        {{"--velocity", "3000", "--zero", "100", "--type", "1"}, "--type needs --diameter and --weight"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "--format", "xml"},
         "--format 'xml': the formats are text, csv, json, svg and pdf"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "--zero", "200"}, "--zero is given twice"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "--units", "si"},
         "--units 'si': the units are imperial and metric"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "--units=metric", "--units=metric"},
         "--units is given twice"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "--colour", "red"},
         "unknown option '--colour' (see quorvan card --help)"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "extra"},
         "unknown option 'extra' (see quorvan card --help)"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient"}, "--coefficient needs a value"},
        // What came from outside is written without its control codes: no title set, no screen erased.
        {{"--velocity", "\033]0;PWNED\a", "--zero", "100", "--coefficient", ".3"},
         "--velocity '?]0;PWNED?' is not a number"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "--format", "\033[2J"},
         "--format '?[2J': the formats are text, csv, json, svg and pdf"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "--\033[2J"},
         "unknown option '--?[2J' (see quorvan card --help)"},
        // An option's value is a value, whatever it looks like.
        {{"--velocity", "-h", "--zero", "100", "--coefficient", ".3"}, "--velocity '-h' is not a number"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "--format", "--help"},
         "--format '--help': the formats are text, csv, json, svg and pdf"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "--to", "25025", "--step", "25"},
         "--to 25025 at --step 25 makes more than 1000 rows"},
        {{"--velocity", "3000", "--zero", "100", "--coefficient", ".3", "--to", "1e30", "--step", "1e-30"},
         "--to 1E+30 at --step 1E-30 makes more than 1000 rows"},
    };
    // Each case must leave the output empty, so that a refusal is never mixed with part of a card.
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, card_status::bad_input) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err, "quorvan card: " + std::string(c.message) + "\n");
    }
    // 1000 rows are still a card.
    EXPECT_EQ(run({"--velocity", "3000", "--zero", "25", "--coefficient", ".9", "--to", "25000", "--step", "25",
                   "--format", "csv"})
                  .status,
              card_status::cut_short);
    const Outcome thousand = run(
        {"--velocity", "3000", "--zero", "1", "--coefficient", ".9", "--to", "1000", "--step", "1", "--format", "csv"});
    EXPECT_EQ(thousand.status, card_status::done) << thousand.err;
    // The zero at 1 yard falls on the first step and adds no row: the header, 1000 rows and the
    // empty end.
    EXPECT_EQ(split(thousand.out, '\n').size(), 1 + 1000 + 1u);
}

// The edges of the inputs and of the table: a sight of 1e30 inches, a wind of 1e9 mph and
// a zero of a thousandth of a yard were taken and answered with "forward speed below 100
// ft/s", a bullet of 1e30 grains printed a 32-digit energy; each is refused with its
// range named. A table of exactly 1000 steps was refused, and its two refusals of too
// many rows were worded apart.
TEST(CardCommand, EachInputIsRefusedOutsideItsRangeWithTheRangeNamed) {
    // A load accepted as it stands, so that the one option a case adds must be what is refused.
    // Its values are also reached by index further down.
    const std::vector<std::string_view> load = {"--velocity", "3000", "--zero", "100", "--coefficient", ".3"};
    struct Case {
        std::vector<std::string_view> more;
        const char* message;
    } const cases[] = {
        {{"--sight", "1e30"}, "--sight 1E+30: the sight height must be -10 to 10 in"},
        {{"--sight", "-11"}, "--sight -11: the sight height must be -10 to 10 in"},
        {{"--wind", "1e9"}, "--wind 1E+09: the wind must be 0 to 100 mph"},
        {{"--wind", "-1"}, "--wind -1: the wind must be 0 to 100 mph"},
        {{"--weight", "1e30"}, "--weight 1E+30: the bullet weight must be 1 to 1000 grains"},
        {{"--to", "301", "--step", "0.3"}, "--to 301 at --step .3 makes more than 1000 rows"},
        {{"--to", "1001", "--step", "1"}, "--to 1001 at --step 1 makes more than 1000 rows"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so options do not pile up from one to the next.
        std::vector<std::string_view> args = load;
        args.insert(args.end(), c.more.begin(), c.more.end());
        const Outcome r = run(args);
        EXPECT_EQ(r.status, card_status::bad_input) << c.message;
        EXPECT_EQ(r.err, "quorvan card: " + std::string(c.message) + "\n");
    }
    std::vector<std::string_view> zeroed = load;
    // Index 3 holds the value that follows --zero.
    zeroed[3] = "0.001";
    zeroed.insert(zeroed.end(), {"--model", "g1"});
    // The limit on the zero range holds for the g1 model too, not just for the closed form used by
    // default.
    EXPECT_EQ(run(zeroed).err, "quorvan card: --zero .001: the zero range must be 1 to 5000 yards\n");
    // Exactly 1000 steps of 0.3 yards, and the zero's own row among them.
    std::vector<std::string_view> steps = load;
    steps.insert(steps.end(), {"--to", "300", "--step", "0.3", "--format", "csv"});
    const Outcome thousand = run(steps);
    EXPECT_EQ(thousand.status, card_status::done) << thousand.err;
    // 100 is no multiple of 0.3, so the zero has a row of its own. That row does not count towards
    // the limit of 1000, which applies to the steps.
    EXPECT_EQ(split(thousand.out, '\n').size(), 1 + 1000 + 1 + 1u);  // the header, 1000 steps, the zero, the end
    // The edges themselves are taken.
    std::vector<std::string_view> edges = load;
    edges.insert(edges.end(), {"--sight", "10", "--wind", "100", "--weight", "1000"});
    // The upper ends of the sight, wind and weight ranges belong to them.
    EXPECT_EQ(run(edges).status, card_status::done);
}

// The scope's clicks in every row of JSON (and CSV with --click), the point-blank range
// and a hunter's limits on the heading and in JSON, each option refused outside its range.
TEST(CardCommand, ClicksPointBlankRangeAndAHuntersLimits) {
    // Steps of 100 up to 300 give three rows, at 100, 200 and 300 yards, which the indexes 0 to 2
    // below rely on. The wind blows from the left, at 270 degrees.
    const std::vector<std::string_view> load = {"--velocity", "3200",   "--zero",       "200", "--coefficient", ".25",
                                                "--weight",   "55",     "--step",       "100", "--to",          "300",
                                                "--model",    "g1",     "--vital",      "6",   "--min-energy",  "800",
                                                "--click",    "0.1mil", "--wind-angle", "270"};
    const Outcome json = run(with(load, {"--format", "json"}));
    ASSERT_EQ(json.status, card_status::done) << json.err;
    const nlohmann::json card = nlohmann::json::parse(json.out);
    EXPECT_EQ(card["click"], "0.1mil");
    for (const auto& row : card["rows"]) {
        // Signed as the come-ups they count: a wind from the left is dialled left.
        EXPECT_NEAR(row["elev_clicks"].get<double>(), row["mil"].get<double>() / 0.1, 0.55);
        EXPECT_LE(row["wind_clicks"].get<long>(), 0);
    }
    EXPECT_EQ(card["rows"][2]["elev_clicks"], 7);
    // The point-blank range as the step solves it, to the tenth of a yard.
    const LoadData example = testing::example_load(200);
    // The call must repeat what the command was given: the g1 model, wind from 270 degrees at the
    // default 10 mph, and a vital zone of 6 inches.
    const auto blank = card_point_blank(example, {CardModelKind::g1, 0, {}, 270}, 10, 6);
    ASSERT_TRUE(blank);
    const auto& hunting = card["hunting"];
    // A figure printed to a tenth can be off by 0.05; the extra thousandth leaves room for
    // floating point.
    EXPECT_NEAR(hunting["mpbr_yd"].get<double>(), blank->range, 0.051);
    EXPECT_NEAR(hunting["mpbr_zero_yd"].get<double>(), blank->zero, 0.051);
    EXPECT_NEAR(hunting["mpbr_near_yd"].get<double>(), blank->near_zero, 0.051);
    // The far crossing of the line of sight is the zero itself, so the two figures are one.
    EXPECT_EQ(hunting["mpbr_far_yd"], hunting["mpbr_zero_yd"]);
    EXPECT_EQ(hunting["min_energy_ftlb"], 800);
    // The limit lies before 200 yards, which agrees with the rows: the one at 100 is not past it
    // and the one at 200 is.
    EXPECT_LT(hunting["energy_limit_yd"].get<double>(), 200);
    EXPECT_TRUE(card["rows"][0]["past_limit"].is_null());
    EXPECT_EQ(card["rows"][1]["past_limit"], "energy");

    const Outcome csv = run(with(load, {"--format", "csv"}));
    EXPECT_NE(csv.out.find(",jump_moa,flag,elev_clicks,wind_clicks,past_limit\n"), std::string::npos) << csv.out;
    // The 300 yard row: an empty flag between the two commas, 7 clicks up, 11 left, then the limit
    // passed. The flag speaks of the model's reach, so a hunter's limit does not fill it.
    EXPECT_NE(csv.out.find(",,7,-11,energy\n"), std::string::npos) << csv.out;
    const Outcome text = run(load);
    EXPECT_NE(text.out.find("\nPoint-blank range "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nEnergy 800 ft-lb to "), std::string::npos) << text.out;
    // With --click the text table counts the come-ups in clicks too, in words, into the wind.
    EXPECT_NE(text.out.find(" Mach    Elev    Wind\n"), std::string::npos) << text.out;
    // This row is past the energy limit as well, yet it is marked as the zero: the text table has
    // one mark to a row and the zero's comes first.
    EXPECT_NE(text.out.find(" 2.19       0     L 7  zero\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(" 1.89     U 7    L 11  below\n"), std::string::npos) << text.out;
    // The load already holds a --click, so the second is refused although its value is a good one.
    EXPECT_EQ(run(with(load, {"--click", "0.25moa"})).status, card_status::bad_input) << "given once";

    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string_view>, std::string>>{
             {{"--click", "0.3moa"}, "--click '0.3moa': the clicks are 0.25moa, 0.125moa, 0.5moa, 0.1mil or 0.05mil"},
             {{"--vital", "30"}, "--vital 30: the vital zone must be 1 to 24 in"},
             {{"--min-velocity", "50"}, "--min-velocity 50: the least velocity must be 100 to 5000 ft/s"},
         }) {
        const Outcome r = run(with({"--velocity", "3200", "--zero", "200", "--coefficient", ".25"}, args));
        EXPECT_EQ(r.status, card_status::bad_input);
        EXPECT_EQ(r.err, "quorvan card: " + message + "\n");
    }
    // Without a weight the energy is unknown, so there is nothing to hold the limit against.
    EXPECT_EQ(run({"--velocity", "3200", "--zero", "200", "--coefficient", ".25", "--min-energy", "500"}).err,
              "quorvan card: --min-energy needs the bullet's --weight\n");
}

// V0 3200 and C 0.25: the closed form falls below Mach 0.9 between 700 and 750 yards, its
// rows below Mach 1.2 marked; the G1 model goes on to where the bullet's forward speed
// falls below 100 ft/s.
TEST(CardCommand, TheTableStopsBeforeTheFirstRangeBeyondTheModelsReachWithStatus1) {
    const std::vector<std::string_view> load = {"--velocity", "3200", "--zero", "200", "--coefficient", ".25",
                                                "--to",       "4000", "--step", "50",  "--format",      "csv"};
    const Outcome r = run(load);
    EXPECT_EQ(r.status, card_status::cut_short);
    EXPECT_EQ(r.err,
              "quorvan card: the table stops before 750 yards, beyond the model's reach: the closed form says "
              "nothing below Mach 0.9 (--model g1 or g7 goes further)\n");
    const std::vector<std::string> lines = split(r.out, '\n');
    // The row at 700 is the last one kept, as 750 is the first step past the reach.
    EXPECT_EQ(split(lines.rbegin()[1], ',')[0], "700");
    // Marked from the first row below Mach 1.2 on.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::vector<std::string> fields = split(lines[i], ',');
        // Field 10 is the Mach number. No weight is given, so the energy is empty, but the split
        // keeps empty fields and the index still holds.
        EXPECT_EQ(fields.back(), std::stod(fields[10]) < 1.2 ? "past_reach" : "") << lines[i];
    }
    const Outcome g1 = run(with(load, {"--model", "g1"}));
    // The g1 model reaches 3860.3 yards, so with steps of 50 the first row left out is 3900.
    EXPECT_EQ(g1.status, card_status::cut_short);
    EXPECT_EQ(g1.err,
              "quorvan card: the table stops before 3900 yards, beyond the model's reach: forward speed below 100 "
              "ft/s from 3860.3 yards\n");
    // Every figure is beyond single precision, the zero's too: the zero is past the
    // closed form's reach, and nothing is written.
    const Outcome tiny = run({"--velocity", "3200", "--zero", "200", "--coefficient", "1e-30", "--format", "json"});
    // The status is that of a table cut short, not of bad input: the coefficient is inside its
    // range, but the model cannot carry the bullet as far as the zero.
    EXPECT_EQ(tiny.status, card_status::cut_short);
    EXPECT_EQ(tiny.out, "");
    EXPECT_EQ(tiny.err, "quorvan card: the zero range is past the closed form's reach; --model g1 or g7\n");
}

TEST(CardCommand, HelpListsEveryOption) {
    // Help is given although the velocity before it is no number. It counts as a request where an
    // option is expected; as the value of another option it is read as that value.
    const Outcome r = run({"--velocity", "x", "--help"});
    EXPECT_EQ(r.status, card_status::done);
    EXPECT_EQ(r.err, "");
    for (const char* option :
         {"--velocity FPS", "--zero YARDS", "--coefficient C", "--diameter IN", "--weight GR", "--type N", "--sight IN",
          "--to YARDS", "--step YARDS", "--wind MPH", "--format text|csv|json", "--units imperial|metric"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
    // The usage goes to the output, not to the errors, and nothing is printed before it.
    EXPECT_TRUE(r.out.starts_with("Usage: quorvan card "));
}

}  // namespace
}  // namespace quorvan
