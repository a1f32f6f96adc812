// libFuzzer target over the level parser: any bytes either parse, and then write back to text that
// parses to the same text, or give an error that names a field. Build with clang:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     tests/fuzz/level_parser_fuzz.cpp content/LevelFormat.cpp content/LevelData.cpp -o level_fuzz
//   ./level_fuzz -max_total_time=60 content/levels
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/LevelFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  content::ParseResult r = content::parseLevels(text, "fuzz.lvl");
  if (!r.ok()) {
    if (r.error->field.empty() && r.error->message.empty()) std::abort();
    return 0;
  }
  std::string again = content::writeLevels(r.levels, "any");
  content::ParseResult back = content::parseLevels(again, "again.lvl");
  if (!back.ok() || content::writeLevels(back.levels, "any") != again) std::abort();
  for (auto& l : r.levels) (void)content::checkLayout(l);
  return 0;
}
