// Floating-point std::from_chars as the game parses with it (level files in `fixed`, script
// numbers in `general`). The browser build's C++ library has none, and its own version
// (cmake/web/compat) must keep from_chars' rules, which these cases pin on both builds.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

struct Case {
  const char* text;
  std::chars_format fmt;
  std::errc err;
  double value;  // when err is none
  size_t used;   // characters consumed (0 when refused)
};

constexpr auto G = std::chars_format::general;
constexpr auto F = std::chars_format::fixed;
constexpr double kInf = std::numeric_limits<double>::infinity();

const Case kCases[] = {
    {"1.5", G, std::errc{}, 1.5, 3},
    {"-0.25", G, std::errc{}, -0.25, 5},
    {"12", G, std::errc{}, 12, 2},
    {".5", G, std::errc{}, 0.5, 2},
    {"3.0e2", G, std::errc{}, 300, 5},
    {"3.0e2", F, std::errc{}, 3, 3},  // fixed stops before an exponent
    {"2E-1", G, std::errc{}, 0.2, 4},
    {"1e", G, std::errc{}, 1, 1},  // a bare e is no exponent
    {"1e+", G, std::errc{}, 1, 1},
    {"2.5x", G, std::errc{}, 2.5, 3},
    {"4 5", G, std::errc{}, 4, 1},
    {"0x10", G, std::errc{}, 0, 1},  // no hex prefix
    {"-inf", G, std::errc{}, -kInf, 4},
    {"+1", G, std::errc::invalid_argument, 0, 0},  // no plus sign
    {" 1", G, std::errc::invalid_argument, 0, 0},  // no leading blank
    {"", G, std::errc::invalid_argument, 0, 0},
    {"-", G, std::errc::invalid_argument, 0, 0},
    {"x1", G, std::errc::invalid_argument, 0, 0},
    {"1e999", G, std::errc::result_out_of_range, 0, 5},
};

TEST(FloatParsing, FromCharsKeepsItsRulesForDoubles) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    std::string text = c.text;
    double v = -7;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v, c.fmt);
    EXPECT_EQ(r.ec, c.err);
    EXPECT_EQ(static_cast<size_t>(r.ptr - text.data()), c.used);
    if (c.err == std::errc{})
      EXPECT_EQ(v, c.value);
    else
      EXPECT_EQ(v, -7) << "a refused or out-of-range text leaves the value alone";
  }
}

TEST(FloatParsing, FloatsRoundToTheNearestFloat) {
  struct F32 {
    const char* text;
    float value;
  };
  for (const F32& c :
       {F32{"0.1", 0.1f}, F32{"13.25", 13.25f}, F32{"-1.5e3", -1500.0f}, F32{"3.4028234e38", 3.4028234e38f}}) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    float v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(r.ec, std::errc{});
    EXPECT_EQ(v, c.value);
  }
  std::string big = "1e39";  // beyond float, within double
  float v = 2;
  EXPECT_EQ(std::from_chars(big.data(), big.data() + big.size(), v).ec, std::errc::result_out_of_range);
  EXPECT_EQ(v, 2);
}

}  // namespace
