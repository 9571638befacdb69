// The load book as JSON: an array of loads, each with its answers, its figures and its
// inserts; and a reader for it that takes exactly those keys.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>

#include "book/bench_writers.h"
#include "book/book_files.h"
#include "console/cp437.h"
#include "console/number_format.h"

namespace quorvan {

// ---------------------------------------------------------------- writing

std::string json_string(std::string_view cp437) {
    // Escapes after the conversion to UTF-8. The bytes of a longer character are all 0x80 or more,
    // so none of them is taken for a quote, a backslash or a control code.
    std::string out = "\"";
    for (char c : utf8_text(cp437)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

namespace {

// Members::time() reads this text back through parse_utc_time().
std::string time_string(BookTime time) { return "\"" + utc_time_text(time) + "\""; }

// ---------------------------------------------------------------- reading

struct JsonMember;

// A node of the parsed tree, where `kind` tells which of the other fields counts. A number stays
// text, so that each reader converts it its own way: whole() to an integer, real() to a float,
// number_or_null() to a double. A boolean's value is not kept, as no key read here asks for one.
struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
    std::string text;                 // a number's text, a string's UTF-8
    std::vector<JsonValue> items;     // an array's
    // A std::vector may be declared of a type that is still incomplete, so the two types can hold
    // each other.
    std::vector<JsonMember> members;  // an object's, in order
};

// One member of an object. A pair of a text and a value would need the value complete
// where it is declared, inside its own type.
struct JsonMember {
    std::string key;
    JsonValue value;
};

// Bounds the recursion of parse() through array() and object(), so that a long run of '[' ends in
// a refusal and not in an exhausted stack. The outermost value is at depth 0, and one at depth 16
// still passes.
constexpr int deepest = 16;  // a book's file nests four deep

// A recursive descent in which every method moves the one position at_. After a failure at_ stays
// where the reading stopped, because where() counts its line from there, so a parser serves one
// reading. The text is only viewed and must outlive the parser.
class JsonParser {
public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    // Takes one value of any kind with blanks around it; anything after that refuses the text.
    std::optional<JsonValue> document() {
        std::optional<JsonValue> value = parse(0);
        skip_blanks();
        if (value && at_ != text_.size()) return failed("text after the end");
        return value;
    }
    // An array of the text, its items handed to `handle` one at a time and dropped, so
    // that a long file is never held as a tree: false when the text is not such an
    // array (see where()) or `handle` refused an item.
    template <typename Handle>
    bool each_item(const Handle& handle) {
        skip_blanks();
        // Leaves no error text, so where() would have only a line number to give. read_book_json()
        // calls this only once it has seen the '['.
        if (at_ >= text_.size() || text_[at_] != '[') return false;
        ++at_;
        // An empty array is settled first. A ']' after a ',' then reaches parse(), which finds no
        // value there, so a trailing comma is refused.
        if (!take(']')) {
            do {
                // Depth 1, as the array itself counts as 0, which gives the same limit as
                // document(). The item lives for one round, so `handle` must keep no pointer into
                // it.
                std::optional<JsonValue> item = parse(1);
                // When `handle` refuses, error_ stays empty: the caller has to keep that reason
                // itself.
                if (!item || !handle(*item)) return false;
            } while (take(','));
            if (!take(']')) {
                failed("a ',' or ']' was due");
                return false;
            }
        }
        skip_blanks();
        if (at_ != text_.size()) {
            failed("text after the end");
            return false;
        }
        return true;
    }
    std::string where() const {
        int line = 1;
        for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) line += text_[i] == '\n' ? 1 : 0;
        return "line " + std::to_string(line) + ": " + error_;
    }

private:
    // Keeps the first error, the one nearest the cause, whatever its callers add on the way out.
    // Returning nullopt lets a method of any optional type write `return failed(...)`.
    std::nullopt_t failed(const std::string& error) {
        if (error_.empty()) error_ = error;
        return std::nullopt;
    }
    void skip_blanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    // Blanks before the character are passed over even when the character is not there.
    bool take(char c) {
        skip_blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // What follows the word is left to the caller: in [nullx] the array finds the x where a ',' or
    // ']' was due. Near the end substr() gives a shorter piece, which cannot equal the word.
    bool take_word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    // The first character decides the kind. object(), array() and string() step over their opening
    // character themselves, so at_ must still be on it when they are called.
    std::optional<JsonValue> parse(int depth) {
        if (depth > deepest) return failed("nested too deep");
        skip_blanks();
        if (at_ >= text_.size()) return failed("the text ends where a value was due");
        JsonValue value;
        const char c = text_[at_];
        if (c == '{') return object(depth);
        if (c == '[') return array(depth);
        if (c == '"') {
            auto text = string();
            if (!text) return std::nullopt;
            value.kind = JsonValue::Kind::string;
            value.text = std::move(*text);
            return value;
        }
        // A new JsonValue is null already, so there is nothing to set.
        if (take_word("null")) return value;
        if (take_word("true") || take_word("false")) {
            value.kind = JsonValue::Kind::boolean;
            return value;
        }
        const std::size_t start = at_;
        // Gathers the characters a number may hold without checking their order. The conversion
        // does that once a key is read: "1-2" passes here, and whole() refuses it because
        // from_chars stops at the '-'.
        while (at_ < text_.size() && std::string_view("+-.0123456789eE").find(text_[at_]) != std::string_view::npos)
            ++at_;
        if (start == at_) return failed("not a JSON value");
        value.kind = JsonValue::Kind::number;
        value.text = std::string(text_.substr(start, at_ - start));
        return value;
    }

    // An item that fails has noted its error already, so none is passed up as it is. The items
    // read so far are dropped with it.
    std::optional<JsonValue> array(int depth) {
        JsonValue value;
        value.kind = JsonValue::Kind::array;
        ++at_;
        if (take(']')) return value;
        do {
            auto item = parse(depth + 1);
            if (!item) return std::nullopt;
            value.items.push_back(std::move(*item));
        } while (take(','));
        if (!take(']')) return failed("a ',' or ']' was due");
        return value;
    }

    // Keeps the members in the file's order, a repeated key too; Members is what refuses the
    // repeat.
    std::optional<JsonValue> object(int depth) {
        JsonValue value;
        value.kind = JsonValue::Kind::object;
        ++at_;
        if (take('}')) return value;
        do {
            skip_blanks();
            // Also where a trailing comma ends: after the ',' in {"a": 1,} a key has to follow.
            if (at_ >= text_.size() || text_[at_] != '"') return failed("a key was due");
            auto key = string();
            if (!key) return std::nullopt;
            if (!take(':')) return failed("a ':' was due");
            auto member = parse(depth + 1);
            if (!member) return std::nullopt;
            value.members.push_back({std::move(*key), std::move(*member)});
        } while (take(','));
        if (!take('}')) return failed("a ',' or '}' was due");
        return value;
    }

    // Starts on the opening quote and on success leaves at_ just past the closing one. Bytes from
    // 0x80 up are copied unchecked; Members::text() finds out whether they are UTF-8 that the code
    // page has.
    std::optional<std::string> string() {
        std::string out;
        for (++at_; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return out;
            }
            if (static_cast<unsigned char>(c) < 0x20) return failed("a control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash at the very end leaves the loop for the refusal below it, as the string
            // cannot be closed any more.
            if (++at_ >= text_.size()) break;
            const char e = text_[at_];
            // The two texts run in step: an escape's letter stands where its character stands in
            // the other. The 'n' is at 5 in `plain`, and the line feed at 5 in `meant`.
            const std::string_view plain = "\"\\/bfnrt";
            const std::string_view meant = "\"\\/\b\f\n\r\t";
            if (const std::size_t i = plain.find(e); i != std::string_view::npos) {
                out += meant[i];
            } else if (e == 'u' && at_ + 4 < text_.size()) {
                unsigned point = 0;
                const auto [end, error] = std::from_chars(text_.data() + at_ + 1, text_.data() + at_ + 5, point, 16);
                if (error != std::errc() || end != text_.data() + at_ + 5) return failed("a bad \\u escape");
                // Beyond the Basic Multilingual Plane is beyond the code page too.
                if (point >= 0xD800 && point <= 0xDFFF) return failed("a character the screen cannot show");
                out += utf8_of(static_cast<char32_t>(point));
                // Passes the four digits' first three and lands on the last; the loop's own step
                // passes that one.
                at_ += 4;
            } else {
                return failed("a bad escape in a string");
            }
        }
        return failed("a string is not closed");
    }

    std::string_view text_;
    std::size_t at_ = 0;
    // Empty until the first failure.
    std::string error_;
};

// Takes the members of one object by their keys, each once; a key it does not know, or
// one missing, refuses the object.
class Members {
public:
    // members_ points into `object`, which must outlive this. For a value that is no object the
    // map stays empty and each key asked for later is lacking, but fail() keeps the first reason,
    // so "is not an object" is what gets told.
    Members(const JsonValue& object, std::string what) : what_(std::move(what)) {
        if (object.kind != JsonValue::Kind::object) {
            fail("is not an object");
            return;
        }
        for (const auto& [key, value] : object.members) {
            if (!members_.emplace(key, &value).second) fail("has \"" + key + "\" twice");
        }
    }
    // Null means that a refusal has been noted. Callers may go on reading with defaults, as long
    // as they ask wrong() before they use the result. The key counts as taken even when it fails.
    const JsonValue* get(const std::string& key, JsonValue::Kind kind) {
        taken_.push_back(key);
        const auto found = members_.find(key);
        if (found == members_.end()) {
            fail("lacks \"" + key + "\"");
            return nullptr;
        }
        if (found->second->kind != kind) {
            fail("\"" + key + "\" is not " + (kind == JsonValue::Kind::string ? "a string" : "of the right kind"));
            return nullptr;
        }
        return found->second;
    }
    // A member an older file may lack: none when it does, without a refusal.
    const JsonValue* optional(const std::string& key, JsonValue::Kind kind) {
        // Only a missing key is let off. One that is there with null is of another kind, and get()
        // refuses it.
        if (!members_.contains(key)) return nullptr;
        return get(key, kind);
    }
    bool has(const std::string& key) const { return members_.contains(key); }
    // An object or array of `kind`, or none for null.
    const JsonValue* get_or_null(const std::string& key, JsonValue::Kind kind) {
        // Null without a refusal means that the file says null. A missing key falls through to
        // get(), which refuses it.
        const auto found = members_.find(key);
        if (found != members_.end() && found->second->kind == JsonValue::Kind::null) {
            taken_.push_back(key);
            return nullptr;
        }
        return get(key, kind);
    }
    // A number, or none for null.
    std::optional<double> number_or_null(const std::string& key) {
        // None comes back for a null, which is allowed, and for a missing or bad number, which is
        // refused. The result alone does not tell them apart; wrong() does.
        taken_.push_back(key);
        const auto found = members_.find(key);
        if (found == members_.end()) {
            fail("lacks \"" + key + "\"");
            return std::nullopt;
        }
        if (found->second->kind == JsonValue::Kind::null) return std::nullopt;
        const std::optional<double> number =
            found->second->kind == JsonValue::Kind::number ? parse_bench_number(found->second->text) : std::nullopt;
        if (!number) fail("\"" + key + "\" is not a number or null");
        return number;
    }
    // A text that is not a day is returned all the same, with the refusal noted.
    std::string day(const std::string& key) {
        const JsonValue* value = get(key, JsonValue::Kind::string);
        if (value && !is_day(value->text)) fail("\"" + key + "\" is not a day written as 2027-01-02");
        return value ? value->text : std::string();
    }
    // The file's UTF-8 becomes the book's code page 437 here. After a refusal the empty text only
    // lets the reading go on.
    std::string text(const std::string& key) {
        const JsonValue* value = get(key, JsonValue::Kind::string);
        if (!value) return {};
        const std::optional<std::string> cp437 = cp437_text(value->text);
        if (!cp437) fail("\"" + key + "\" holds a character the screen cannot show");
        return cp437.value_or("");
    }
    BookTime time(const std::string& key) {
        const JsonValue* value = get(key, JsonValue::Kind::string);
        const std::optional<BookTime> time = value ? parse_utc_time(value->text) : std::nullopt;
        if (value && !time) fail("\"" + key + "\" is not a time written as 2026-12-21T08:15:50Z");
        return time.value_or(0);
    }
    float real(const std::string& key) {
        const JsonValue* value = get(key, JsonValue::Kind::number);
        const std::optional<float> number = value ? parse_float(value->text) : std::nullopt;
        if (value && !number) fail("\"" + key + "\" is not a number");
        return number.value_or(0);
    }
    // The whole text has to be used up, so 1.5 and 1e3 are refused where from_chars stops, and +5
    // because it takes no plus sign. A number beyond 64 bits comes back as an error too.
    std::int64_t whole(const std::string& key) {
        const JsonValue* value = get(key, JsonValue::Kind::number);
        std::int64_t number = 0;
        if (!value) return 0;
        const auto [end, error] = std::from_chars(value->text.data(), value->text.data() + value->text.size(), number);
        if (error != std::errc() || end != value->text.data() + value->text.size())
            fail("\"" + key + "\" is not a whole number");
        return number;
    }
    // The refusal, once every key has been taken: a key left over is one it does not know.
    std::optional<std::string> wrong() {
        for (const auto& [key, value] : members_) {
            if (std::find(taken_.begin(), taken_.end(), key) == taken_.end())
                fail("has an unknown key \"" + key + "\"");
        }
        return wrong_;
    }
    // Later reasons often follow from the first, so they are dropped. what_ begins the message:
    // "the flight of load 2" and then "lacks "twist_in"".
    void fail(const std::string& what) {
        if (!wrong_) wrong_ = what_ + " " + what;
    }

private:
    std::string what_;
    std::map<std::string, const JsonValue*> members_;
    // Every key asked for, whether it was there or not; a key listed twice does no harm.
    std::vector<std::string> taken_;
    std::optional<std::string> wrong_;
};

// A number that is there and not null.
double number_of(Members& m, const std::string& key) {
    const std::optional<double> number = m.number_or_null(key);
    // This matters for null, which number_or_null() lets pass. For a missing key or another kind
    // the reason is noted already, and this one is dropped.
    if (!number) m.fail("\"" + key + "\" is not a number");
    return number.value_or(0);
}

// Fills `flight` as it reads, so after a reason it may be half filled; read_book_json() then drops
// the whole load. `of_load` ends each object's name in the messages, as in " of load 3".
std::optional<std::string> read_flight(const JsonValue& value, const std::string& of_load, BookFlight& flight) {
    Members f(value, "the flight" + of_load);
    flight.twist = f.number_or_null("twist_in");
    flight.length = f.number_or_null("length_in");
    flight.velocity_temperature = f.number_or_null("velocity_temperature_f");
    flight.sensitivity = f.number_or_null("sensitivity_fps_per_f");
    if (const JsonValue* zero = f.get("zero_day", JsonValue::Kind::object)) {
        Members z(*zero, "the zero's day" + of_load);
        // The braces take the values by position, so this order has to be that of the zero day's
        // own fields; the keys do not tie a value to its field.
        flight.zero_day = {z.number_or_null("temperature_f"), z.number_or_null("pressure_inhg"),
                           z.number_or_null("humidity_pct"), z.number_or_null("altitude_ft"),
                           z.number_or_null("powder_temperature_f")};
        // A reason within the inner object is returned at once, ahead of one that `f` may have
        // noted before it.
        if (auto wrong = z.wrong()) return wrong;
    }
    // The key has to be there, but null stands for a load without a curve and leaves the name and
    // the points untouched.
    if (const JsonValue* curve = f.get_or_null("drag_curve", JsonValue::Kind::object)) {
        Members c(*curve, "the drag curve" + of_load);
        flight.curve_name = c.text("name");
        if (const JsonValue* points = c.get("points", JsonValue::Kind::array)) {
            for (const JsonValue& point : points->items) {
                // Guards the two conversions below: items[0] and items[1] are read only when there
                // are exactly two items and both are numbers.
                const bool pair = point.kind == JsonValue::Kind::array && point.items.size() == 2 &&
                                  point.items[0].kind == JsonValue::Kind::number &&
                                  point.items[1].kind == JsonValue::Kind::number;
                const std::optional<double> mach = pair ? parse_bench_number(point.items[0].text) : std::nullopt;
                const std::optional<double> cd = pair ? parse_bench_number(point.items[1].text) : std::nullopt;
                if (!mach || !cd) {
                    c.fail("\"points\" holds what is not a pair [mach, cd]");
                    break;
                }
                flight.curve.push_back({*mach, *cd});
            }
        }
        if (auto wrong = c.wrong()) return wrong;
    }
    return f.wrong();
}

std::optional<std::string> read_truing(const JsonValue& value, const std::string& of_load, BookTruing& truing) {
    Members t(value, "the truing" + of_load);
    const std::string solved = t.text("solved");
    const std::optional<TruedFigure> figure = trued_figure_of(solved);
    if (!figure) t.fail("\"solved\" is not \"velocity\" or \"coefficient\"");
    // An unknown word has been refused above; the fallback only gives the field a value until
    // wrong() is asked. The unit of an observation is handled the same way below.
    truing.solved = figure.value_or(TruedFigure::velocity);
    truing.before = number_of(t, "before");
    truing.value = number_of(t, "value");
    if (const JsonValue* observations = t.get("observations", JsonValue::Kind::array)) {
        for (const JsonValue& item : observations->items) {
            Members o(item, "an observation" + of_load);
            // Added first and then filled in place. Nothing else is added to the vector during
            // this round, so the reference stays good.
            Observation& observation = truing.observations.emplace_back();
            observation.range = number_of(o, "range_yd");
            observation.value = number_of(o, "value");
            const std::optional<ObservedUnit> unit = observed_unit_of(o.text("unit"));
            if (!unit) o.fail("\"unit\" is not \"moa\", \"mil\" or \"in\"");
            observation.unit = unit.value_or(ObservedUnit::moa);
            if (auto wrong = o.wrong()) return wrong;
        }
    }
    // A list of its own beside the observations; the two counts are not compared here.
    if (const JsonValue* residuals = t.get("residuals_moa", JsonValue::Kind::array)) {
        for (const JsonValue& item : residuals->items) {
            const std::optional<double> residual =
                item.kind == JsonValue::Kind::number ? parse_bench_number(item.text) : std::nullopt;
            if (!residual) t.fail("\"residuals_moa\" holds what is not a number");
            // A bad item still adds a 0, but its refusal is noted, so the load is not kept.
            truing.residuals_moa.push_back(residual.value_or(0));
        }
    }
    return t.wrong();
}

// Reads one load key by key. `index` counts from 0 and the messages from 1, so "load 3" is the
// third in the file, while check_read_loads() names loads by their ids. A key that
// write_book_json_load() gains must be read here as well, or wrong() refuses it as unknown.
std::optional<std::string> read_load(const JsonValue& value, std::size_t index, BookLoad& load) {
    Members m(value, "load " + std::to_string(index + 1));
    load.id = m.whole("id");
    load.saved_at = m.time("saved");
    load.count = m.whole("count");
    if (const JsonValue* answers = m.get("answers", JsonValue::Kind::object)) {
        Members a(*answers, "the answers of load " + std::to_string(index + 1));
        BookAnswers& b = load.answers;
        // Given by position: this order has to be that of the fields in BookAnswers. All are
        // texts, so the compiler would not notice two of them swapped.
        b = {a.text("cartridge"), a.text("weight"), a.text("diameter"), a.text("velocity"),   a.text("sight"),
             a.text("zero"),      a.text("target"), a.text("menu"),     a.text("coefficient")};
        if (auto wrong = a.wrong()) return wrong;
    }
    load.bullet_type = m.text("bullet_type");
    load.coefficient = m.real("coefficient");
    if (const JsonValue* figures = m.get("figures", JsonValue::Kind::object)) {
        Members f(*figures, "the figures of load " + std::to_string(index + 1));
        // By position again, four floats in a row, so a changed order would compile and mix up the
        // figures.
        load.figures = {f.real("zero_velocity"), f.real("target_velocity"), f.real("max_path_height"),
                        f.real("target_path")};
        if (auto wrong = f.wrong()) return wrong;
    }
    if (const JsonValue* inserts = m.get("inserts", JsonValue::Kind::array)) {
        for (const JsonValue& item : inserts->items) {
            Members i(item, "an insert of load " + std::to_string(index + 1));
            load.inserts.push_back({i.time("printed"), i.text("primer_type"), i.text("primer_maker"),
                                    i.text("powder_type"), i.text("powder_weight"), i.text("bullet_configuration"),
                                    i.text("bullet_maker")});
            if (auto wrong = i.wrong()) return wrong;
        }
    }
    // The bench's keys, which a file of an older program lacks.
    const std::string of_load = " of load " + std::to_string(index + 1);
    // A missing recipe leaves the load's recipe as it was made. One that is there needs all its
    // keys, though its three numbers may be null.
    if (const JsonValue* recipe = m.optional("recipe", JsonValue::Kind::object)) {
        Members r(*recipe, "the recipe" + of_load);
        BookRecipe& b = load.recipe;
        b.powder = r.text("powder");
        b.charge = r.number_or_null("charge_gr");
        b.primer = r.text("primer");
        b.cartridge_case = r.text("case");
        b.bullet = r.text("bullet");
        b.overall_length = r.number_or_null("coal_in");
        b.base_to_ogive = r.number_or_null("cbto_in");
        b.rifle = r.text("rifle");
        b.notes = r.text("notes");
        if (auto wrong = r.wrong()) return wrong;
    }
    if (const JsonValue* strings = m.optional("strings", JsonValue::Kind::array)) {
        for (const JsonValue& item : strings->items) {
            Members t(item, "a string" + of_load);
            BookString& string = load.strings.emplace_back();
            string.id = t.whole("id");
            string.date = t.day("date");
            // Null is kept as no temperature, which is not the same as 0 degrees.
            string.powder_temperature = t.number_or_null("powder_temperature_f");
            if (const JsonValue* velocities = t.get("velocities_fps", JsonValue::Kind::array)) {
                for (const JsonValue& v : velocities->items) {
                    const std::optional<double> velocity =
                        v.kind == JsonValue::Kind::number ? parse_bench_number(v.text) : std::nullopt;
                    if (!velocity) t.fail("\"velocities_fps\" holds what is not a number");
                    // As with the residuals, a 0 goes in for a bad velocity, and the refusal
                    // already noted keeps the load out.
                    string.velocities.push_back(velocity.value_or(0));
                }
            }
            if (auto wrong = t.wrong()) return wrong;
        }
    }
    if (const JsonValue* groups = m.optional("groups", JsonValue::Kind::array)) {
        for (const JsonValue& item : groups->items) {
            Members g(item, "a group" + of_load);
            BookGroup& group = load.groups.emplace_back();
            group.id = g.whole("id");
            group.date = g.day("date");
            // A null becomes 0 here without a refusal; group_refusal() judges it later, through
            // check_read_loads().
            group.distance = g.number_or_null("distance_yd").value_or(0);
            const std::int64_t shots = g.whole("shots");
            // Held to the range before it is narrowed to int, as 4294967301 could otherwise turn
            // into 5 and look like a real count. A count outside the range becomes 0 and is left
            // to group_refusal().
            group.shots = shots >= 0 && shots <= most_shots_in_a_group ? static_cast<int>(shots) : 0;
            group.size = g.number_or_null("size_in").value_or(0);
            if (auto wrong = g.wrong()) return wrong;
        }
    }
    if (const JsonValue* flight = m.optional("flight", JsonValue::Kind::object)) {
        if (auto wrong = read_flight(*flight, of_load, load.flight)) return wrong;
    }
    // A missing key and null both mean no truing. get_or_null() alone would refuse the missing
    // key, so has() is asked first.
    if (m.has("truing")) {
        if (const JsonValue* truing = m.get_or_null("truing", JsonValue::Kind::object)) {
            // emplace() makes the truing just before it is read, so load.truing holds one only
            // when the file has an object there.
            if (auto wrong = read_truing(*truing, of_load, load.truing.emplace())) return wrong;
        }
    }
    // Has to stay after the last key read above, optional ones included.
    return m.wrong();
}

}  // namespace

// `written` is the number of loads written before this one: 0 opens the array, any other ends the
// load before with a comma. No line feed follows the load, as the next one or
// write_book_json_end() writes it. The loads must therefore be numbered 0, 1, 2 and so on, with
// the end called once after them.
void write_book_json_load(std::ostream& out, const BookLoad& load, std::size_t written) {
    const BookAnswers& a = load.answers;
    out << (written == 0 ? "[\n" : ",\n") << "  {\"id\": " << load.id << ", \"saved\": " << time_string(load.saved_at)
        << ", \"count\": " << load.count << ",\n   \"answers\": {\"cartridge\": " << json_string(a.cartridge)
        << ", \"weight\": " << json_string(a.weight) << ", \"diameter\": " << json_string(a.diameter)
        << ", \"velocity\": " << json_string(a.velocity) << ", \"sight\": " << json_string(a.sight)
        << ", \"zero\": " << json_string(a.zero) << ", \"target\": " << json_string(a.target)
        << ", \"menu\": " << json_string(a.menu) << ", \"coefficient\": " << json_string(a.coefficient)
        << "},\n   \"bullet_type\": " << json_string(load.bullet_type)
        << ", \"coefficient\": " << float_text(load.coefficient)
        << ",\n   \"figures\": {\"zero_velocity\": " << float_text(load.figures.zero_velocity)
        << ", \"target_velocity\": " << float_text(load.figures.target_velocity)
        << ", \"max_path_height\": " << float_text(load.figures.max_path_height)
        << ", \"target_path\": " << float_text(load.figures.target_path) << "},\n   \"inserts\": [";
    // Empty for the first insert and a comma from then on, so none is left after the last one.
    const char* insert_separator = "";
    for (const BookInsert& insert : load.inserts) {
        out << insert_separator << "\n    {\"printed\": " << time_string(insert.printed_at)
            << ", \"primer_type\": " << json_string(insert.primer_type)
            << ", \"primer_maker\": " << json_string(insert.primer_maker)
            << ", \"powder_type\": " << json_string(insert.powder_type)
            << ", \"powder_weight\": " << json_string(insert.powder_weight)
            << ", \"bullet_configuration\": " << json_string(insert.bullet_configuration)
            << ", \"bullet_maker\": " << json_string(insert.bullet_maker) << "}";
        insert_separator = ",";
    }
    // An empty list closes on its own line as "[]"; otherwise the bracket goes on a line below the
    // items. The strings and groups do the same.
    out << (load.inserts.empty() ? "]" : "\n   ]") << ",\n   \"recipe\": ";
    write_recipe_json(out, load.recipe);
    out << ",\n   \"flight\": ";
    write_flight_json(out, load.flight);
    out << ",\n   \"truing\": ";
    write_truing_json(out, load.truing);
    out << ",\n   \"strings\": [";
    for (std::size_t i = 0; i < load.strings.size(); ++i) {
        out << (i == 0 ? "\n    " : ",\n    ");
        write_string_json(out, load.strings[i], false);
    }
    out << (load.strings.empty() ? "]" : "\n   ]") << ",\n   \"groups\": [";
    for (std::size_t i = 0; i < load.groups.size(); ++i) {
        out << (i == 0 ? "\n    " : ",\n    ");
        write_group_json(out, load.groups[i], false);
    }
    out << (load.groups.empty() ? "]}" : "\n   ]}");
}

// Without loads nothing has opened the array yet, so both brackets are written here; otherwise
// only the closing one is due.
void write_book_json_end(std::ostream& out, std::size_t written) { out << (written == 0 ? "[]\n" : "\n]\n"); }

// The index is also the number of loads written before, which is what write_book_json_load()
// needs.
void write_book_json(std::ostream& out, const std::vector<BookLoad>& loads) {
    for (std::size_t i = 0; i < loads.size(); ++i) write_book_json_load(out, loads[i], i);
    write_book_json_end(out, loads.size());
}

// All or nothing: the loads are returned only when the whole text has been read and
// check_read_loads() has passed them together, since a repeated id shows only across loads.
BookFileReading read_book_json(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] == '[') {
        // Each load read as its item is parsed: the file is never held as a tree.
        JsonParser parser(text);
        std::vector<BookLoad> loads;
        // Outside the lambda, so that the reason for a refused load outlives the call that found
        // it.
        std::optional<std::string> wrong;
        const bool read = parser.each_item([&](const JsonValue& item) {
            BookLoad load;
            // Each load before this one was kept, or the reading would have stopped, so
            // loads.size() is this item's place in the file.
            wrong = read_load(item, loads.size(), load);
            if (!wrong) loads.push_back(std::move(load));
            return !wrong;
        });
        // Asked before `read`: when the load was refused the parser has no error of its own, and
        // where() would give a line with nothing after it.
        if (wrong) return BookFileRefusal{*wrong};
        if (!read) return BookFileRefusal{parser.where()};
        if (auto refusal = check_read_loads(loads)) return *refusal;
        return loads;
    }
    // A text that does not start with '[' is parsed whole, to tell what is wrong with it: broken
    // JSON is refused with its line, and a sound value such as {} as not an array of loads.
    JsonParser parser(text);
    const std::optional<JsonValue> document = parser.document();
    if (!document) return BookFileRefusal{parser.where()};
    if (document->kind != JsonValue::Kind::array) return BookFileRefusal{"not an array of loads"};
    std::vector<BookLoad> loads;
    for (std::size_t i = 0; i < document->items.size(); ++i) {
        BookLoad load;
        if (auto wrong = read_load(document->items[i], i, load)) return BookFileRefusal{*wrong};
        loads.push_back(std::move(load));
    }
    if (auto refusal = check_read_loads(loads)) return *refusal;
    return loads;
}

}  // namespace quorvan
