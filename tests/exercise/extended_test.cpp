/*
 * Pins how typed answers and shares of right answers are judged in extended precision, where the
 * last bits of W - 0.2 and W + 0.2 decide whether an answer at a bound counts. The same input goes
 * through the default function and its soft twin, and the two must agree. Where kHardwareExtended
 * holds, plain long double arithmetic gives a third result to compare with; elsewhere those checks
 * drop out at compile time. Fixed tables and exact integer thresholds back this up, so that two
 * routes wrong in the same way would still be noticed. The tests share no state and can run in any
 * order.
 */
#include "exercise/extended.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace prozent {
namespace {

// Every answer typed exactly at a bound, W - 0.20 and W + 0.20, written as the
// two-decimal text a learner types and read as the nearest double.
struct BoundAnswer {
    int p, g;
    double answer;
};

// p takes 18 values and G takes 50, and each pair gives two answers, so the list has 18 * 50 * 2 =
// 1800 entries. A change to either range must change the size asserted by the caller.
std::vector<BoundAnswer> answers_at_the_bounds() {
    std::vector<BoundAnswer> all;
    for (int p = 11; p <= 96; p += 5) {
        for (int g = 11; g <= 256; g += 5) {
            // W = p / 100 * G, so p * G is W in hundredths, an exact integer: 11 and 11 give 121,
            // that is 1.21.
            const int hundredths = p * g;
            for (int offset : {-20, 20}) {
                // The two decimals are appended one digit at a time to keep a leading zero: 121 -
                // 20 = 101 becomes "1", "0", "1" and so "1.01". The smallest value is 101, so no
                // sign or negative remainder can arise.
                const std::string text = std::to_string((hundredths + offset) / 100) + "." +
                                         std::to_string((hundredths + offset) % 100 / 10) +
                                         std::to_string((hundredths + offset) % 10);
                all.push_back({p, g, std::strtod(text.c_str(), nullptr)});
            }
        }
    }
    return all;
}

TEST(AcceptanceTest, HardwareAndEmulationDecideAlikeAtEveryBound) {
    const auto answers = answers_at_the_bounds();
    ASSERT_EQ(answers.size(), 1800u);
    int differs_in_double = 0;
    for (const BoundAnswer& a : answers) {
        const bool soft = answer_accepted_soft(a.answer, a.p, a.g);
        EXPECT_EQ(answer_accepted(a.answer, a.p, a.g), soft)
            << a.p << " " << a.g << " " << a.answer;
        if constexpr (kHardwareExtended) {
            // The x87 unit as an independent witness of the emulation.
            const long double w = static_cast<long double>(a.p) / 100.0L * a.g;
            // Both comparisons are strict and stay in long double. The answer itself is still the
            // nearest double, widened without change, and its rounding error helps decide which
            // side of the bound it falls on.
            const bool hardware = a.answer > w - 0.2L && a.answer < w + 0.2L;
            EXPECT_EQ(soft, hardware) << a.p << " " << a.g << " " << a.answer;
        }
        // The same formula in plain doubles is only counted where it departs from the soft result,
        // not expected to agree.
        const double w = a.p / 100.0 * a.g;
        const bool in_double = a.answer > w - 0.2 && a.answer < w + 0.2;
        differs_in_double += in_double != soft ? 1 : 0;
    }
    // The bounds are where double precision decides otherwise, about a third of the time:
    // this is what shows that the extended arithmetic is really in use.
    EXPECT_GT(differs_in_double, 400);
    // Together the two limits allow 401 to 799 departures among the 1800 answers. A count of 0
    // would mean that the soft check decides just as doubles do.
    EXPECT_LT(differs_in_double, 800);
}

TEST(AcceptanceTest, StatedExamplesAtTheBounds) {
    struct Case {
        int p, g;
        double answer;
        bool right;
    };
    // The four pairs cover each combination at the two bounds: for W = 1.21 both are right, for
    // 2.31 only the upper, for 2.86 only the lower, for 3.96 neither. A check that merely used <=
    // or < on exact decimals could not pass them all.
    const Case cases[] = {
        {11, 11, 1.01, true}, {11, 11, 1.41, true},  {11, 21, 2.11, false}, {11, 21, 2.51, true},
        {11, 26, 2.66, true}, {11, 26, 3.06, false}, {11, 36, 3.76, false}, {11, 36, 4.16, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answer_accepted(c.answer, c.p, c.g), c.right) << c.g << " " << c.answer;
        EXPECT_EQ(answer_accepted_soft(c.answer, c.p, c.g), c.right) << c.g << " " << c.answer;
    }
}

TEST(AcceptanceTest, InsideAndOutsideTheBand) {
    for (int p = 11; p <= 96; p += 5) {
        for (int g = 11; g <= 256; g += 5) {
            const double w = p * g / 100.0;
            for (double right : {w, w - 0.19, w + 0.19}) {
                EXPECT_TRUE(answer_accepted(right, p, g)) << p << " " << g << " " << right;
            }
            // One hundredth beyond the band is far more than any rounding error, so these must
            // fail in whatever precision. The smallest W is 1.21, whose lower bound is 1.01, so
            // 0.0 and -W lie outside for each task too.
            for (double wrong : {w - 0.21, w + 0.21, -w, 0.0, 99999.99}) {
                EXPECT_FALSE(answer_accepted(wrong, p, g)) << p << " " << g << " " << wrong;
                EXPECT_FALSE(answer_accepted_soft(wrong, p, g)) << p << " " << g << " " << wrong;
            }
        }
    }
}

// G or p sought: the same band round a whole value. Typed exactly 0.2 off, the answer is
// right for 11 to 31 and from 131 on, wrong from 36 to 126, whichever side.
TEST(AcceptanceTest, WholeValuesAtTheirBounds) {
    struct Case {
        int value;
        double answer;
        bool right;
    };
    const Case cases[] = {
        {11, 11.0, true},     {11, 10.81, true},    {11, 11.19, true},   {11, 10.79, false},
        {11, 11.21, false},   {11, 10.8, true},     {11, 11.2, true},    {31, 30.8, true},
        {31, 31.2, true},     {36, 35.8, false},    {36, 36.2, false},   {96, 95.8, false},
        {96, 96.2, false},    {126, 125.8, false},  {126, 126.2, false}, {131, 130.8, true},
        {131, 131.2, true},   {256, 255.8, true},   {256, 256.2, true},  {256, 255.79, false},
        {256, 256.21, false}, {256, -256.0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answer_accepted_whole(c.answer, c.value), c.right) << c.value << " " << c.answer;
        EXPECT_EQ(answer_accepted_whole_soft(c.answer, c.value), c.right)
            << c.value << " " << c.answer;
    }
    // Every value a task has, as typed at the bounds and just within and beyond them.
    for (int value = 11; value <= 256; value += 5) {
        for (const int hundredths : {-21, -20, -19, 0, 19, 20, 21}) {
            // Works in hundredths again: 11 with -21 gives 1079 and the text "10.79", 36 with -20
            // gives 3580 and "35.80".
            const int typed = value * 100 + hundredths;
            const std::string text = std::to_string(typed / 100) + "." +
                                     std::to_string(typed % 100 / 10) + std::to_string(typed % 10);
            const double answer = std::strtod(text.c_str(), nullptr);
            const bool soft = answer_accepted_whole_soft(answer, value);
            EXPECT_EQ(answer_accepted_whole(answer, value), soft) << value << " " << text;
            if (hundredths == 20 || hundredths == -20) {
                // At exactly 0.2 off, the outcome depends on the value alone and is the same on
                // both sides; one hundredth nearer or farther, it no longer depends on the value.
                EXPECT_EQ(soft, value <= 31 || value >= 131) << value << " " << text;
            } else {
                EXPECT_EQ(soft, hundredths > -20 && hundredths < 20) << value << " " << text;
            }
            if constexpr (kHardwareExtended) {
                const long double v = value;
                EXPECT_EQ(soft, answer > v - 0.2L && answer < v + 0.2L) << value << " " << text;
            }
        }
    }
}

TEST(SoftExtended, ConstantsAndRounding) {
    // The value is the mantissa times two to the exponent: the mantissa is about 0.8 * 2^64, and
    // times 2^-66 that gives 0.8 / 4 = 0.2.
    const SoftExtended c = SoftExtended::c_0_2();
    EXPECT_EQ(c.mantissa(), 0xCCCCCCCCCCCCCCCDull); // 0.2 rounded up in its last bit
    EXPECT_EQ(c.exponent(), -66);
    EXPECT_EQ(SoftExtended::from_int(7).to_double(), 7.0);
    // The quotient is rounded twice, first to the 64-bit mantissa and then to double, and must
    // still end on the double that a direct division gives.
    EXPECT_EQ(SoftExtended::from_int(1).divided_by(3).to_double(), 1.0 / 3.0);
    EXPECT_EQ(SoftExtended::from_int(1).divided_by(1).to_double(), 1.0);
    if constexpr (kHardwareExtended) {
        EXPECT_EQ(c.to_long_double(), 0.2L);
        for (std::uint32_t n = 1; n < 2000; n += 7) {
            for (std::uint32_t d = 1; d < 300; d += 13) {
                const long double hw = static_cast<long double>(n) / d;
                EXPECT_EQ(SoftExtended::from_int(n).divided_by(d).to_long_double(), hw);
                // The product starts from the already rounded quotient, so both sides must round
                // after the division and again after the multiplication to match in the last bit.
                const long double product = hw * 977.0L;
                EXPECT_EQ(SoftExtended::from_int(n).divided_by(d).times(977).to_long_double(),
                          product);
            }
        }
    }
}

TEST(Percent, EmulationMatchesHardware) {
    for (int worked = 1; worked <= 400; ++worked) {
        for (int right = 0; right <= worked; ++right) {
            ASSERT_EQ(percent_right(right, worked), percent_right_soft(right, worked))
                << right << " of " << worked;
        }
    }
}

TEST(Percent, ThresholdsAreReachedExactlyAndMissedByAnyLess) {
    // For every count up to 32767: a share exactly on a threshold reaches it, the next
    // smaller count of right answers stays below it.
    for (int threshold = 10; threshold <= 98; threshold += (threshold == 90 ? 8 : 10)) {
        // Thresholds run 10, 20 and so on to 90, then 98, because the step shrinks to 8 at 90.
        for (int worked = 1; worked <= 32767; ++worked) {
            const long long exact = static_cast<long long>(threshold) * worked;
            // Adding 99 before the integer division rounds up. For 20 and 5 worked, 199 / 100 = 1,
            // and 1 of 5 is exactly 20 percent; for 10 and 15 worked, 249 / 100 = 2, as 1 of 15
            // falls short.
            const int at_least = static_cast<int>((exact + 99) / 100); // smallest count reaching it
            if (at_least <= worked) {
                ASSERT_GE(percent_right(at_least, worked), threshold) << at_least << "/" << worked;
            }
            if (at_least >= 1) {
                ASSERT_LT(percent_right(at_least - 1, worked), threshold)
                    << at_least - 1 << "/" << worked;
            }
        }
    }
}

TEST(PercentageValue, IsTheTaskValueToTheCent) {
    // In hundredths the value must be p * G: 11 * 11 = 121 and 96 * 256 = 24576. Rounding with
    // lround lets the last bits of the double differ.
    EXPECT_EQ(std::lround(percentage_value(11, 11) * 100), 121);
    EXPECT_EQ(std::lround(percentage_value(96, 256) * 100), 24576);
}

} // namespace
} // namespace prozent
