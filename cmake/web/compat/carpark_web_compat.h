// Included first in every file of the browser build (-include): what its C++ library lacks.
#pragma once
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

// emscripten's libc++ 13 parses only integers with std::from_chars. The floating-point forms are
// given here with from_chars' own rules over strtod: no leading blanks or plus sign, no "0x"
// prefix, `fixed` without an exponent, the longest valid prefix consumed. The page's locale is
// always "C", so strtod reads '.' as the decimal point.
namespace std {

namespace carpark_web {
template <class T>
from_chars_result parseFloat(const char* first, const char* last, T& value, chars_format fmt) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || *p == '+' || *p == ' ' || *p == '\t' || *p == '\n') return {first, errc::invalid_argument};
  // Everything strtod might read that from_chars would not, cut off beforehand.
  const char* end = p;
  while (end != last &&
         (*end == '.' || (*end >= '0' && *end <= '9') || ((*end == 'e' || *end == 'E') && fmt != chars_format::fixed) ||
          ((*end == '-' || *end == '+') && end > p && (end[-1] == 'e' || end[-1] == 'E')) ||
          ((*end | 0x20) >= 'a' && (*end | 0x20) <= 'z' && (*p | 0x20) >= 'a')))
    ++end;
  string text(first, end);
  if (text.size() > 1 && (text[text.size() - 1] == 'e' || text[text.size() - 1] == 'E')) text.pop_back();
  char* stop = nullptr;
  errno = 0;
  long double v = strtold(text.c_str(), &stop);
  if (stop == text.c_str()) return {first, errc::invalid_argument};
  const char* ptr = first + (stop - text.c_str());
  // Too large for T (the page's long double is wider than double): out of range, value untouched.
  if (errno == ERANGE || (__builtin_isinf(static_cast<T>(v)) && !__builtin_isinf(v)))
    return {ptr, errc::result_out_of_range};
  value = static_cast<T>(v);
  return {ptr, errc{}};
}
}  // namespace carpark_web

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
  return carpark_web::parseFloat(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
  return carpark_web::parseFloat(first, last, value, fmt);
}

}  // namespace std
#endif
