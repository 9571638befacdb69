// A soak of the whole session without a terminal: a seeded stream of answers, good and
// bad, typed at whatever the screen asks, through many loads. The program must never
// crash, never put the cursor off the screen, never show a figure that is not finite,
// and always come back to the closing question.
//
// The short run is part of the tests; `make soak` runs a long one:
//   QUORVAN_SOAK_LOADS (loads per seed, default 150), QUORVAN_SOAK_SEEDS (default 3),
//   QUORVAN_SOAK_SEED (first seed, default 1).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "console/console.h"
#include "printer/device_port.h"
#include "session/session.h"
#include "support/screen_text.h"
#include "support/temp_folder.h"

namespace quorvan {
namespace {

int setting(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// Answers the prompt at the cursor with a line picked for it, or, now and then, with
// garbage, control and cursor keys, huge or tiny numbers.
class SoakTerminal : public Terminal {
public:
    SoakTerminal(unsigned seed, int loads) : rng_(seed), loads_left_(loads) {}

    void present(const Screen& screen) override {
        ++presents;
        ASSERT_GE(screen.row, 1);
        ASSERT_LE(screen.row, screen_rows);
        ASSERT_GE(screen.col, 1);
        ASSERT_LE(screen.col, screen_cols);
        shown_ = &screen;
    }

    Key read_key(bool /*wait*/) override {
        // Keys left over from a line that ended early (a control key the editor takes for
        // Enter) go to whatever comes next, but the closing question is always answered
        // afresh, so that the run lasts its number of loads.
        if (pending_.empty() || prompt_at_cursor().ends_with("Another bullet (y/N)  ? ")) {
            pending_.clear();
            plan_next_line();
        }
        Key key = pending_.front();
        pending_.erase(pending_.begin());
        return key;
    }

    void bell() override { ++bells; }

    int presents = 0;
    int bells = 0;
    int questions = 0;          // closing questions answered
    std::string last_question;  // the screen at the last closing question
    int drawn = 0;              // loads whose results were drawn
    std::string failure;

private:
    std::string prompt_at_cursor() const {
        if (shown_ == nullptr) return {};
        std::string row;
        const int last = shown_->wrap_pending ? shown_->col : shown_->col - 1;
        for (int c = 1; c <= last; ++c) row += static_cast<char>(shown_->at(shown_->row, c).code);
        return row;
    }

    void check_screen_at_question() {
        const std::string all = testing::glyph_rows(*shown_);
        last_question = all;
        if (shown_->at(22, 10).code == 192) ++drawn;  // the foot of the results box
        for (std::string_view bad : {"Inf", "NaN", "nan", "inf"}) {
            if (all.find(bad) != std::string::npos && failure.empty())
                failure = "a figure that is not finite is shown:\n" + all;
        }
        if (shown_->row != 24 && failure.empty()) failure = "the closing question is not on row 24:\n" + all;
    }

    template <std::size_t N>
    std::string pick(const std::array<const char*, N>& choices) {
        return choices[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng_)];
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    std::string number(double low, double high) {
        return std::to_string(std::uniform_real_distribution<double>(low, high)(rng_));
    }

    std::string mischief() {
        static constexpr std::array<const char*, 16> lines = {
            "abc",   "12abc", "1,2",        "2.5.1", "1e39", "-1e39", "1E-30", "&HFFFF",
            "&O777", "3.5%",  "\"unclosed", "- 5",   "1D3",  "0",     "",      "-0"};
        std::string line = pick(lines);
        if (chance(0.3)) {  // a control key in the line; Ctrl+C would end the run, so not that one
            const int code = std::uniform_int_distribution<int>(4, 31)(rng_);
            line += static_cast<char>(code == 13 ? 1 : code);
        }
        return line;
    }

    // The line to type at `prompt`, or nothing when the program waits for any key.
    std::optional<std::string> answer_for(const std::string& prompt) {
        if (prompt.find("Another bullet") != std::string::npos) {
            ++questions;
            check_screen_at_question();
            return --loads_left_ > 0 ? "y" : "n";
        }
        if (chance(0.12)) return mischief();
        static constexpr std::array<const char*, 13> diameters = {
            ".224", ".243", ".257", ".264", ".277", ".284", ".308", ".311", ".323", ".338", ".358", ".375", ".458"};
        static constexpr std::array<const char*, 12> weights = {"55",  "40",  "60",  "70",  "100", "105",
                                                                "150", "165", "180", "200", "300", "500"};
        if (prompt.find("Do you need") != std::string::npos) return chance(0.5) ? "n" : "y";
        if (prompt.find("CARTRIDGE") != std::string::npos) return chance(0.5) ? "30-06" : std::string(60, 'c');
        // Two prompts share each form row: the right-hand one is tested first.
        if (prompt.find("BULLET DIAMETER") != std::string::npos) return chance(0.9) ? pick(diameters) : number(-1, 2);
        if (prompt.find("BULLET WEIGHT") != std::string::npos) return pick(weights);
        if (prompt.find("HEIGHT of SIGHT") != std::string::npos) return number(-2, 3);
        if (prompt.find("MUZZLE VELOCITY") != std::string::npos) return number(1300, 4100);
        if (prompt.find("TARGET RANGE") != std::string::npos) return chance(0.1) ? "1638" : number(-50, 3000);
        if (prompt.find("ZERO RANGE") != std::string::npos) return chance(0.1) ? "1E+30" : number(-50, 2500);
        if (prompt.find("#") != std::string::npos)
            return std::to_string(std::uniform_int_distribution<int>(0, 9)(rng_));
        if (prompt.find("FURNISH") != std::string::npos) return chance(0.2) ? "1E-30" : number(-0.5, 1.1);
        if (prompt.find("Print ammo box insert") != std::string::npos) return chance(0.3) ? "y" : "n";
        if (prompt.find("Powder weight") != std::string::npos) return number(-5, 100);
        if (prompt.find(">  ") != std::string::npos) return chance(0.5) ? "Federal" : "\"FMJ, BT\"";
        return std::nullopt;  // a wait for any key
    }

    void plan_next_line() {
        const std::string prompt = prompt_at_cursor();
        const std::optional<std::string> answer = answer_for(prompt);
        if (!answer) {  // one key, so that nothing is left over for the next prompt
            static constexpr std::array<const char*, 4> any = {"\r", " ", "x", "\x1b"};
            pending_.push_back(chance(0.3) ? scan_key(scan::f1) : char_key(static_cast<std::uint8_t>(pick(any)[0])));
            return;
        }
        const std::string& line = *answer;
        const bool question = prompt.ends_with("Another bullet (y/N)  ? ");
        if (!question && chance(0.05))
            pending_.push_back(scan_key(static_cast<std::uint8_t>(std::uniform_int_distribution<int>(59, 134)(rng_))));
        for (char c : line) pending_.push_back(char_key(static_cast<std::uint8_t>(c)));
        if (!question && chance(0.05)) pending_.push_back(keys::escape);  // erase it and type it again
        if (!pending_.empty() && pending_.back() == keys::escape)
            for (char c : line) pending_.push_back(char_key(static_cast<std::uint8_t>(c)));
        pending_.push_back(keys::enter);
    }

    std::mt19937 rng_;
    int loads_left_;
    const Screen* shown_ = nullptr;
    std::vector<Key> pending_;
};

TEST(SessionSoak, RandomLoadsNeverBreakTheSession) {
    const int loads = setting("QUORVAN_SOAK_LOADS", 150);
    const int seeds = setting("QUORVAN_SOAK_SEEDS", 3);
    const int first_seed = setting("QUORVAN_SOAK_SEED", 1);
    testing::TempFolder folder;
    for (int seed = first_seed; seed < first_seed + seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SoakTerminal term(static_cast<unsigned>(seed), loads);
        Console console(term);
        DevicePort printer(folder.path("inserts.txt"));
        int status = -1;
        try {
            status = run_session(console, printer);
        } catch (const ProgramEnd& end) {
            FAIL() << "the session ended early: " << end.status << " " << end.message;
        }
        EXPECT_EQ(status, 0);
        EXPECT_EQ(term.questions, loads) << "the last closing question stood under:\n" << term.last_question;
        EXPECT_EQ(term.failure, "");
        EXPECT_GT(term.drawn, loads / 10) << "too few loads reached the results to prove much";
        std::printf("seed %d: %d loads, %d drawn, %d bells\n", seed, term.questions, term.drawn, term.bells);
    }
}

}  // namespace
}  // namespace quorvan
