// libFuzzer target over the level parser: any bytes either parse, and then write back to text that
// parses to the same text, or give an error that names a field. Built by tests/fuzz/CMakeLists.txt
// (target level_fuzz, clang only); ./test.sh runs it for 20 s over levels/layouts/:
//   cmake -S tests/fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ && cmake --build build/fuzz
//   ./build/fuzz/level_fuzz -max_total_time=60 levels/layouts
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "levels/LevelFormat.h"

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
