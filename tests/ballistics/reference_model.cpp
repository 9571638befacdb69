#include "ballistics/reference_model.h"

#include <cstdlib>

namespace quorvan::reference {

namespace {

// A number held at the working precision; each operation on two of them is rounded to
// nearest once, as one operation of the extended type is. Its digits live in the value
// itself, not on the heap, so that a load costs no allocation.
class Wide {
public:
    static constexpr mpfr_prec_t widest = 2 * GMP_NUMB_BITS;

    Wide(float value, mpfr_prec_t precision) {
        start(precision);
        mpfr_set_flt(value_, value, MPFR_RNDN);  // exact: a float fits in any precision from 24 bits
    }
    Wide(const Wide& other) {
        start(mpfr_get_prec(other.value_));
        mpfr_set(value_, other.value_, MPFR_RNDN);
    }
    Wide& operator=(const Wide&) = delete;

    // The single-precision value nearest to this one: how a figure is stored.
    float stored() const { return mpfr_get_flt(value_, MPFR_RNDN); }

    friend Wide operator+(const Wide& a, const Wide& b) { return apply(mpfr_add, a, b); }
    friend Wide operator-(const Wide& a, const Wide& b) { return apply(mpfr_sub, a, b); }
    friend Wide operator*(const Wide& a, const Wide& b) { return apply(mpfr_mul, a, b); }
    friend Wide operator/(const Wide& a, const Wide& b) { return apply(mpfr_div, a, b); }

    friend Wide square_root(const Wide& a) {
        Wide result(0.0f, mpfr_get_prec(a.value_));
        mpfr_sqrt(result.value_, a.value_, MPFR_RNDN);
        return result;
    }

    friend Wide squared(const Wide& a) { return a * a; }

    friend bool operator<(const Wide& a, const Wide& b) { return mpfr_less_p(a.value_, b.value_) != 0; }
    friend bool operator==(const Wide& a, const Wide& b) { return mpfr_equal_p(a.value_, b.value_) != 0; }

private:
    using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

    static Wide apply(Operation operation, const Wide& a, const Wide& b) {
        Wide result(0.0f, mpfr_get_prec(a.value_));
        operation(result.value_, a.value_, b.value_, MPFR_RNDN);
        return result;
    }

    void start(mpfr_prec_t precision) {
        if (precision > widest) std::abort();
        mpfr_custom_init(digits_, precision);
        mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, precision, digits_);
    }

    mp_limb_t digits_[2];
    mpfr_t value_;
};

// A constant of the model: the single-precision value nearest its decimal form.
float constant(const char* decimal) { return std::strtof(decimal, nullptr); }

}  // namespace

Figures trajectory(const Inputs& in, mpfr_prec_t precision) {
    auto w = [precision](float value) { return Wide(value, precision); };
    const float decay = constant("0.00863");
    const float numerator = constant("2.878");
    const float flight = constant("0.003");
    const float loss = constant("0.37");
    const float height = constant("48.6");
    const float share = constant("0.4");

    const float v0 = in.muzzle_velocity;
    const float h = in.sight_height;
    const float z = in.zero_range;
    const float r = in.target_range;
    const float c = in.coefficient;

    Figures f;
    // The velocity law: the square root of the velocity falls by 0.00863 / C per yard.
    f.zero_velocity = squared(square_root(w(v0)) - (w(decay) * w(z)) / w(c)).stored();
    f.target_velocity = squared(square_root(w(v0)) - (w(decay) * w(r)) / w(c)).stored();
    f.retardation_factor = (w(numerator) / (square_root(w(v0)) * w(c))).stored();
    const float k = f.retardation_factor;

    // Times of flight: 3 feet a yard, slowed by 0.003 times range times k.
    f.zero_time = ((w(3) / ((w(1) - ((w(flight) * w(z)) * w(k))) * w(v0))) * w(z)).stored();
    f.target_time = ((w(3) / ((w(1) - ((w(flight) * w(r)) * w(k))) * w(v0))) * w(r)).stored();

    // Drop per second squared: 193 less 0.37 of the fraction of the velocity lost.
    f.zero_drop_factor = ((w(1) - (((w(v0) - w(f.zero_velocity)) * w(loss)) / w(v0))) * w(193)).stored();
    f.target_drop_factor = ((w(1) - (((w(v0) - w(f.target_velocity)) * w(loss)) / w(v0))) * w(193)).stored();

    f.zero_drop = (squared(w(f.zero_time)) * w(f.zero_drop_factor)).stored();
    f.target_drop = (squared(w(f.target_time)) * w(f.target_drop_factor)).stored();
    f.max_path_height = ((squared(w(f.zero_time)) * w(height)) - (w(share) * w(h))).stored();

    // Bore slopes in inches per 100 yards, and the path at the target from them.
    f.zero_bore_slope = (((w(f.zero_drop) + w(h)) * w(100)) / w(z)).stored();
    f.target_bore_slope = (((w(f.target_drop) + w(h)) * w(100)) / w(r)).stored();
    f.target_path = (((w(f.zero_bore_slope) - w(f.target_bore_slope)) * w(r)) / w(100)).stored();

    const bool near = w(r) < w(z);
    f.path_sign = near ? "+" : "-";
    f.path_word = near ? "Rise " : "Drop ";
    if (near && w(r) == w(z) / w(2)) f.target_path = f.max_path_height;
    return f;
}

}  // namespace quorvan::reference
