// The entries of the 256-colour palette that show the drill's colours. Terminals' themes
// restyle the first 16; the 6 x 6 x 6 cube (16..231) and the grey ramp (232..255) they
// leave alone, but those have other levels than the PC's, and the nearest entry alone can
// lose a pair's contrast (brown #AA5500 is nearest to #AF5F00, which drops yellow on brown
// from 4.9 to 4.4 : 1). So each ground is the nearest entry of its hue on which every text
// the drill shows on it can keep its contrast, and each text the nearest of its hue that
// keeps it on that ground, staying lighter or darker than the ground as it is.
#include "terminal/colours.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace prozent {

namespace {

constexpr int kFirst = 16;
constexpr int kEntries = 256;
constexpr std::array<std::uint8_t, 6> kLevels = {0, 95, 135, 175, 215, 255};
// How far an entry's hue may lie from its colour's, in degrees.
constexpr double kHueTolerance = 15;
// What the contrast palette promises every pair.
constexpr double kContrastFloor = 4.5;

bool is_grey(Rgb c) {
    return c.r == c.g && c.g == c.b;
}

double hue(Rgb c) {
    const double r = c.r, g = c.g, b = c.b;
    const double high = std::max({r, g, b});
    const double span = high - std::min({r, g, b});
    if (span == 0) return 0;
    double h = 0;
    if (high == r) {
        h = std::fmod((g - b) / span, 6.0);
    } else if (high == g) {
        h = (b - r) / span + 2;
    } else {
        h = (r - g) / span + 4;
    }
    return std::fmod(h * 60 + 360, 360);
}

bool keeps_hue(Rgb colour, Rgb entry, double tolerance) {
    if (is_grey(colour) || is_grey(entry)) return is_grey(colour) && is_grey(entry);
    const double d = std::abs(hue(colour) - hue(entry));
    return std::min(d, 360 - d) <= tolerance;
}

double distance(Rgb a, Rgb b) {
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// Chooses entries for one palette, keeping what it looked up.
class Chooser {
  public:
    explicit Chooser(Palette palette) : palette_(palette) {
        for (int n = kFirst; n < kEntries; ++n) lum_[n] = luminance(indexed_rgb(n));
    }

    // The entries of a colour's hue, nearest first.
    const std::vector<int>& entries_like(Rgb colour, double tolerance) {
        const auto key = std::make_tuple(colour.r, colour.g, colour.b, tolerance);
        const auto known = like_.find(key);
        if (known != like_.end()) return known->second;
        std::vector<int> found;
        for (int n = kFirst; n < kEntries; ++n) {
            if (keeps_hue(colour, indexed_rgb(n), tolerance)) found.push_back(n);
        }
        std::stable_sort(found.begin(), found.end(), [colour](int a, int b) {
            return distance(colour, indexed_rgb(a)) < distance(colour, indexed_rgb(b));
        });
        return like_.emplace(key, std::move(found)).first->second;
    }

    // The nearest entry for a pair's text on ground entry `ground` with at least `need`
    // contrast, on the same side of the ground as in the palette; else the one with most.
    std::optional<int> text_entry(const Colours& pair, int ground, double need) {
        const bool lighter = luminance(pair.text) > luminance(pair.ground);
        std::optional<int> best;
        double best_ratio = 0;
        for (int n : entries_like(pair.text, kHueTolerance)) {
            if (pair.text != pair.ground && (lum_[n] > lum_[ground]) != lighter) continue;
            const double ratio =
                (std::max(lum_[n], lum_[ground]) + 0.05) / (std::min(lum_[n], lum_[ground]) + 0.05);
            if (ratio >= need) return n;
            if (ratio > best_ratio) {
                best = n;
                best_ratio = ratio;
            }
        }
        return best;
    }

    // Whether every text the drill shows on `ground` keeps its contrast on `entry`.
    bool serves(int ground, int entry, bool floor) {
        return std::all_of(kShownPairs.begin(), kShownPairs.end(), [&](const ShownPair& shown) {
            if (shown.ground != ground) return true;
            const Colours pair = colours_in(palette_, shown.fg, ground);
            const double need = needed(pair, floor);
            const auto text = text_entry(pair, entry, need);
            return text && contrast(indexed_rgb(*text), indexed_rgb(entry)) >= need;
        });
    }

    // The contrast a pair is to keep: its own in the palette, or, where the ground's entry
    // cannot give that, the contrast palette's promise.
    static double needed(const Colours& pair, bool floor) {
        const double own = contrast(pair.text, pair.ground);
        return floor ? std::min(own, kContrastFloor) : own;
    }

  private:
    Palette palette_;
    std::array<double, kEntries> lum_{};
    std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t, double>, std::vector<int>> like_;
};

} // namespace

Rgb indexed_rgb(int entry) {
    if (entry >= 232) {
        const auto level = static_cast<std::uint8_t>(8 + 10 * (entry - 232));
        return {level, level, level};
    }
    const int n = std::clamp(entry, kFirst, 231) - kFirst;
    return {kLevels[n / 36], kLevels[n / 6 % 6], kLevels[n % 6]};
}

IndexedColours indexed_colours(Palette palette) {
    Chooser chooser(palette);
    IndexedColours chosen;
    std::array<bool, 16> floored{};
    // The contrast palette's darkest grounds lie below the cube's darkest entries of their
    // hue: there the pairs keep the palette's promise, and where even that needs a darker
    // entry, the hue may turn by up to twice as much.
    struct Step {
        double tolerance;
        bool floor;
    };
    const std::vector<Step> steps = palette == Palette::Pc
                                        ? std::vector<Step>{{kHueTolerance, false}}
                                        : std::vector<Step>{{kHueTolerance, false},
                                                            {kHueTolerance, true},
                                                            {2 * kHueTolerance, true}};
    for (int ground = 0; ground < 16; ++ground) {
        const Rgb colour = colours_in(palette, 0, ground).ground;
        std::optional<int> entry;
        for (const Step& step : steps) {
            for (int n : chooser.entries_like(colour, step.tolerance)) {
                if (chooser.serves(ground, n, step.floor)) {
                    entry = n;
                    floored[ground] = step.floor;
                    break;
                }
            }
            if (entry) break;
        }
        if (!entry) entry = chooser.entries_like(colour, kHueTolerance).front();
        chosen.grounds[ground] = static_cast<std::uint8_t>(*entry);
    }
    for (int fg = 0; fg < 16; ++fg) {
        for (int ground = 0; ground < 16; ++ground) {
            const Colours pair = colours_in(palette, fg, ground);
            const auto text = chooser.text_entry(pair, chosen.grounds[ground],
                                                 Chooser::needed(pair, floored[ground]));
            chosen.texts[fg][ground] = static_cast<std::uint8_t>(
                text ? *text : chooser.entries_like(pair.text, 360).front());
        }
    }
    return chosen;
}

} // namespace prozent
