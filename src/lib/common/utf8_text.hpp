#pragma once
// UTF-8 as the page reads it: every answer and error text that leaves the
// native side must be well-formed, or the page cannot parse it at all.
#include <string>
#include <string_view>

namespace brennix {

// Whether `text` is well-formed UTF-8 (no surrogates, no overlong forms,
// nothing above U+10FFFF, no cut-off sequence).
bool is_valid_utf8(std::string_view text);

// `text` with each byte that starts no well-formed sequence replaced by
// U+FFFD; well-formed text comes back unchanged.
std::string valid_utf8(std::string_view text);

}  // namespace brennix
