#include "game_state_json.hpp"

#include <boost/json/detail/format.hpp>
#include <cmath>
#include <cstring>

#include "game_state_schema.hpp"

namespace brennix::engine {
namespace {

using namespace schema;

// The text of a document, written straight from the records (appendJsonText).
// The bytes boost::json's serializer gives for the document writeJson
// builds: the same number formatting, the same escapes, members in the same
// order, an unknown member left out where a known one of its name was
// written and a repeated key of a keyed list left out after its first.

class TextWriter {
 public:
  // Writes after what `out` holds; `out` has its final length once this is gone.
  explicit TextWriter(std::string& out) : out_(out) {
    const std::size_t used = out.size();
    out_.resize(used + 16384);
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }
  ~TextWriter() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  template <class T>
  void value(const T& v) {
    if constexpr (Record<T>) {
      record(v);
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
      put('[');
      bool first = true;
      for (const auto& item : v) {
        if (!first) put(',');
        first = false;
        value(item);
      }
      put(']');
    } else if constexpr (IsSharedValue<T>::value) {
      value(*v);
    } else if constexpr (IsOptional<T>::value) {
      if (v) value(*v);
      else put("null");
    } else if constexpr (IsKeyed<T>::value) {
      keyed(v);
    } else {
      scalar(v);
    }
  }

  // One record's members, as ObjectWriter places them.
  struct Members {
    TextWriter& w;
    bool first = true;
    std::vector<std::string_view>* keys = nullptr;  // kept only when unknown members follow

    template <class T>
    void field(std::string_view key, const T& v) {
      w.name(key, first);
      if (keys) keys->push_back(key);
      w.value(v);
    }
    template <class T>
    void omittable(std::string_view key, const std::optional<T>& v) {
      if (v) field(key, *v);
    }
  };

 private:
  // `n` bytes to write at; the text grows in large steps.
  char* room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - at_) < n) grow(n);
    char* at = at_;
    at_ += n;
    return at;
  }
  void grow(std::size_t n) {
    const std::size_t used = static_cast<std::size_t>(at_ - out_.data());
    out_.resize(std::max(out_.size() * 2, used + n));
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }
  void put(char c) { *room(1) = c; }
  void put(std::string_view v) {
    char* at = room(v.size());
    // Mostly short ids and keys, copied faster byte by byte than by a call.
    if (v.size() <= 16) {
      for (char c : v) *at++ = c;
    } else {
      std::memcpy(at, v.data(), v.size());
    }
  }

  void key(std::string_view k, bool& first) {
    if (!first) put(',');
    first = false;
    text(k);
    put(':');
  }
  // A member list's own name: letters only, nothing to escape.
  void name(std::string_view k, bool& first) {
    char* at = room(k.size() + 4);
    if (!first) *at++ = ',';
    else --at_;
    first = false;
    *at++ = '"';
    for (char c : k) *at++ = c;
    *at++ = '"';
    *at = ':';
  }

  template <class R>
  void record(const R& r) {
    put('{');
    std::vector<std::string_view> keys;
    Members m{*this, true, r.extra.empty() ? nullptr : &keys};
    members(m, r);
    for (const auto& member : r.extra) {
      const std::string_view k(member.key().data(), member.key().size());
      if (std::find(keys.begin(), keys.end(), k) != keys.end()) continue;
      key(k, m.first);
      scalar(member.value());
    }
    put('}');
  }

  template <class U>
  void keyed(const KeyedList<U>& list) {
    // Keys are one each wherever the engine makes a list; a repeated one
    // would not be a second member of the object.
    std::vector<std::string_view> seen;
    bool repeats = false;
    if (list.size() > 1) {
      seen.reserve(list.size());
      for (const auto& entry : list) seen.emplace_back(entry.first);
      std::sort(seen.begin(), seen.end());
      repeats = std::adjacent_find(seen.begin(), seen.end()) != seen.end();
      seen.clear();
    }
    put('{');
    bool first = true;
    for (const auto& [k, v] : list) {
      if (repeats) {
        if (std::find(seen.begin(), seen.end(), k) != seen.end()) continue;
        seen.emplace_back(k);
      }
      key(k, first);
      value(v);
    }
    put('}');
  }

  void scalar(int v) { integer(v); }
  void scalar(bool v) { put(v ? std::string_view("true") : std::string_view("false")); }
  void scalar(double v) {
    // As writeJson(double): whole numbers as integers, no infinities.
    if (writtenAsInteger(v)) return integer(static_cast<std::int64_t>(v));
    if (!std::isfinite(v)) return put("null");
    constexpr std::size_t kMost = boost::json::detail::max_number_chars;
    char* at = room(kMost);
    at_ -= kMost - boost::json::detail::format_double(at, v);
  }
  void scalar(const std::string& v) { text(v); }
  void scalar(const boost::json::value& v) {
    if (v.is_null()) return put("null");
    opaque(v);
  }
  void scalar(const boost::json::object& v) { opaque(v); }
  void scalar(const boost::json::array& v) { opaque(v); }
  template <class J>
  void opaque(const J& v) {
    boost::json::serializer serializer;
    serializer.reset(&v);
    char buffer[512];
    while (!serializer.done()) {
      const auto piece = serializer.read(buffer);
      put(std::string_view(piece.data(), piece.size()));
    }
  }

  void integer(std::int64_t v) {
    constexpr std::size_t kMost = boost::json::detail::max_number_chars;
    char* at = room(kMost);
    at_ -= kMost - boost::json::detail::format_int64(at, v);
  }

  // A text with the serializer's escapes: the two-letter ones, \u00XX for
  // the other control characters, every other byte as it is.
  void text(std::string_view v) {
    static constexpr auto kEscape = [] {
      std::array<char, 256> escape{};
      for (int c = 0; c < 0x20; ++c) escape[c] = 'u';
      escape['\b'] = 'b';
      escape['\t'] = 't';
      escape['\n'] = 'n';
      escape['\f'] = 'f';
      escape['\r'] = 'r';
      escape['"'] = '"';
      escape['\\'] = '\\';
      return escape;
    }();
    static constexpr char kHex[] = "0123456789abcdef";
    put('"');
    std::size_t plain = 0;  // start of the run not yet copied
    for (std::size_t i = 0; i < v.size(); ++i) {
      const auto c = static_cast<unsigned char>(v[i]);
      const char e = kEscape[c];
      if (!e) continue;
      put(v.substr(plain, i - plain));
      plain = i + 1;
      if (e != 'u') {
        char* at = room(2);
        at[0] = '\\';
        at[1] = e;
      } else {
        char* at = room(6);
        std::memcpy(at, "\\u00", 4);
        at[4] = kHex[c >> 4];
        at[5] = kHex[c & 15];
      }
    }
    put(v.substr(plain));
    put('"');
  }

  std::string& out_;  // longer than the text while writing
  char* at_;          // where the next byte goes
  char* end_;         // the end of `out_`
};

}  // namespace

void appendJsonText(const GameState& state, std::string& out) { TextWriter(out).value(state); }

}  // namespace brennix::engine
