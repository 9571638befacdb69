// The spin: Miller's stability factor against values worked by hand, its words, the
// slowest stable twist, spin drift and the aerodynamic jump.
#include "flight/spin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace quorvan {
namespace {

Air air_at(double temperature_f, double pressure_inhg) {
    Air air;
    air.temperature_f = temperature_f;
    air.pressure_inhg = pressure_inhg;
    return air;
}

// Each worked by hand: 30 m / (t^2 d^3 l (1 + l^2)) x (v / 2800)^(1/3) x (T + 460) / 519 x
// 29.92 / P, the twist t and the length l in calibres.
TEST(Spin, MillersFactorWithTheVelocityAndTheAir) {
    struct Case {
        Bullet bullet;
        double twist;
        double velocity;
        Air air;
        double factor;
        std::string_view word;
    };
    const Case cases[] = {
        {{220, 0.308, 1.5}, 12, 3006.6, air_at(59, 29.92), 1.2658429647, marginal_word},
        {{175, 0.308, 1.24}, -10, 2600, air_at(90, 28), 2.7181041910, stable_word},  // left hand alike
        {{55, 0.224, 0.75}, 14, 3200, air_at(59, 29.92), 0.9610863891, unstable_word},
        {{77, 0.224, 1.0}, 12, 2750, air_at(20, 25), 0.8432773774, unstable_word},  // cold air: less
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        const std::optional<double> factor = stability_factor(c.bullet, c.twist, c.velocity, c.air);
        ASSERT_TRUE(factor);
        EXPECT_NEAR(*factor, c.factor, 1e-9);
        EXPECT_EQ(stability_word(*factor), c.word);
        // The slowest twist for 1.4 gives 1.4, and goes with the square root of the factor.
        const std::optional<double> slowest = slowest_stable_twist(c.bullet, c.velocity, c.air);
        ASSERT_TRUE(slowest);
        EXPECT_NEAR(*stability_factor(c.bullet, *slowest, c.velocity, c.air), stable_factor, 1e-12);
        EXPECT_NEAR(*slowest, std::abs(c.twist) * std::sqrt(c.factor / stable_factor), 1e-8);
    }
}

TEST(Spin, TheWordsPartAtOneAndOnePointFour) {
    EXPECT_EQ(stability_word(0.999), "unstable: it will tumble");
    EXPECT_EQ(stability_word(1.0), "marginal");
    EXPECT_EQ(stability_word(1.4), "marginal");
    EXPECT_EQ(stability_word(1.401), "stable");
}

TEST(Spin, NoFactorWithoutTheTwistAndTheBullet) {
    const Air air = air_at(59, 29.92);
    EXPECT_FALSE(stability_factor({220, 0.308, 1.5}, 0, 3000, air));
    EXPECT_FALSE(stability_factor({220, 0.308, 0}, 12, 3000, air));
    EXPECT_FALSE(stability_factor({0, 0.308, 1.5}, 12, 3000, air));
    EXPECT_FALSE(stability_factor({220, 0, 1.5}, 12, 3000, air));
    EXPECT_FALSE(slowest_stable_twist({220, 0.308, 0}, 3000, air));
}

TEST(Spin, DriftAndJump) {
    // 1.25 (Sg + 1.2) t^1.83
    EXPECT_NEAR(spin_drift_in(1.5, 1), 3.375, 1e-12);
    EXPECT_NEAR(spin_drift_in(2, 2), 1.25 * 3.2 * std::pow(2, 1.83), 1e-12);
    EXPECT_EQ(spin_drift_in(2, 0), 0);
    // (0.01 Sg - 0.0024 l + 0.032) MOA per mph: a wind from the right lowers a right-hand
    // twist's bullet.
    const Bullet bullet{175, 0.308, 1.232};  // 4 calibres
    EXPECT_NEAR(aerodynamic_jump_moa(2, bullet, 10, 10), -(0.02 - 0.0096 + 0.032) * 10, 1e-12);
    EXPECT_NEAR(aerodynamic_jump_moa(2, bullet, -10, 10), (0.02 - 0.0096 + 0.032) * 10, 1e-12);
    EXPECT_NEAR(aerodynamic_jump_moa(2, bullet, 10, -5), (0.02 - 0.0096 + 0.032) * 5, 1e-12);
}

}  // namespace
}  // namespace quorvan
