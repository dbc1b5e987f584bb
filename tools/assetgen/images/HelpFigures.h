// The example result that help picture 1 draws: what the result screen shows for a
// growth rate of 120 % with all four qualities at 100. A game test holds these
// against the valuation, so the picture never teaches figures the game does not give.
#pragma once

namespace assetgen::images::help {

inline constexpr int kExampleGrowth = 12000000;  // growth units: 120.00 %
inline constexpr int kExampleQuality = 100;      // sugar, fragrance, colour and size
// Growth rate, sugar content, weight and price, as the result's rows format them.
inline constexpr const char* kExampleFigures[] = {"120.00%", "15.6度", "166.3g", "216円"};

}  // namespace assetgen::images::help
