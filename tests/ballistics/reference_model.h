// A second trajectory model, written apart from the program's, in MPFR: every operation
// rounded to nearest at a chosen significand (64 bits for the program's extended type),
// and every figure stored as the nearest single-precision value, as the program stores
// it. The tests run the program's model and this one over many loads and want the same
// bits.
#pragma once

#include <mpfr.h>

#include <string>

namespace quorvan::reference {

struct Inputs {
    float muzzle_velocity = 0;  // V0, ft/s
    float sight_height = 0;     // H, inches
    float zero_range = 0;       // Z, yards
    float target_range = 0;     // R, yards
    float coefficient = 0;      // C
};

struct Figures {
    float zero_velocity = 0;
    float target_velocity = 0;
    float retardation_factor = 0;
    float zero_time = 0;
    float target_time = 0;
    float zero_drop_factor = 0;
    float target_drop_factor = 0;
    float zero_drop = 0;
    float target_drop = 0;
    float max_path_height = 0;
    float zero_bore_slope = 0;
    float target_bore_slope = 0;
    float target_path = 0;
    std::string path_sign;
    std::string path_word;
};

// The figures of a load, each formula worked at `precision` bits (64: the program's
// extended precision; 53 would be double, 24 single).
Figures trajectory(const Inputs& in, mpfr_prec_t precision = 64);

}  // namespace quorvan::reference
