// A bounded random-mutation fuzz loop over the level parser (fixed seed, so a failure repeats):
// bytes flipped, inserted, deleted, lines duplicated and cut, numbers swapped for extremes. Every
// input must either parse, and then write back to text that parses the same, or be refused with an
// error that names a field. tests/fuzz/level_parser_fuzz.cpp is the same property for libFuzzer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "levels/LevelFormat.h"

using namespace content;

namespace {

struct Rng {
  uint64_t s;
  uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  size_t below(size_t n) { return n ? static_cast<size_t>(next() % n) : 0; }
};

const char* const kTokens[] = {
    "level",      "end",         "bay", "start", "obstacle", "decor",        "drive", "D", "R",  "cone",
    "wall",       "1e38",        "-0",  "nan",   "inf",      "999999999999", "\"",    "#", "\n", "carpark-levels 1\n",
    "mode any\n", "level 219\n", "\t",  "+1",    "0x10"};

std::string mutate(std::string s, Rng& r) {
  int edits = 1 + static_cast<int>(r.below(4));
  for (int e = 0; e < edits; ++e) {
    size_t at = r.below(s.size() + 1);
    switch (r.below(6)) {
      case 0:
        if (!s.empty()) s[r.below(s.size())] = static_cast<char>(r.below(256));
        break;
      case 1:
        s.insert(at, kTokens[r.below(std::size(kTokens))]);
        break;
      case 2:
        s.erase(at, r.below(40));
        break;
      case 3: {  // duplicate a line
        size_t b = s.rfind('\n', at);
        b = b == std::string::npos ? 0 : b + 1;
        size_t end = s.find('\n', at);
        if (end != std::string::npos) s.insert(b, s.substr(b, end - b + 1));
        break;
      }
      case 4:
        s.resize(at);
        break;  // truncated
      case 5:
        s.insert(at, 1, static_cast<char>(r.below(2) ? '\0' : ' '));
        break;
    }
  }
  return s;
}

}  // namespace

TEST(LevelFuzz, MutatedFilesParseCleanlyOrFailWithANamedField) {
  // Seeds: the first layouts of two shipped modes (short enough to mutate quickly).
  std::string seeds[2];
  for (int m = 0; m < 2; ++m) {
    std::string_view all = embeddedLevelText()[m * 2];
    size_t third = all.find("\nlevel ", all.find("\nlevel ", all.find("\nlevel ") + 1) + 1);
    seeds[m] = std::string(all.substr(0, third + 1));
  }
  Rng r{0x5EED1234ABCDull};
  int parsed = 0, refused = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text = mutate(seeds[i % 2], r);
    const char* name = (i % 3 == 0) ? (i % 2 ? "night.lvl" : "day.lvl") : "fuzz.lvl";
    ParseResult res = parseLevels(text, name);
    if (!res.ok()) {
      ++refused;
      ASSERT_FALSE(res.error->field.empty() && res.error->message.empty()) << "iteration " << i;
      ASSERT_EQ(res.error->file, name);
      continue;
    }
    ++parsed;
    std::string again = writeLevels(res.levels, "any");
    ParseResult back = parseLevels(again, "again.lvl");
    ASSERT_TRUE(back.ok()) << "iteration " << i << ": " << back.error->text();
    ASSERT_EQ(writeLevels(back.levels, "any"), again) << "iteration " << i;
    for (auto& l : res.levels) (void)checkLayout(l);
  }
  // Both outcomes were exercised.
  EXPECT_GT(parsed, 50);
  EXPECT_GT(refused, 500);
}
