#include "json_io.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/error.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value_stack.hpp>
#include <cstdlib>

namespace brennix::engine {
namespace {

// Builds a value like Boost.JSON's own parser does, but reads each
// fractional number from its full text with strtod. This Boost release's
// fast number reader can be one unit in the last place off, which would
// move a corner's stored position on every save and load; strtod rounds
// correctly (JSON numbers never depend on the locale's decimal mark in the
// "C" locale the engine runs in).
struct PreciseHandler {
  static constexpr std::size_t max_object_size = boost::json::object::max_size();
  static constexpr std::size_t max_array_size = boost::json::array::max_size();
  static constexpr std::size_t max_key_size = boost::json::string::max_size();
  static constexpr std::size_t max_string_size = boost::json::string::max_size();

  boost::json::value_stack st;
  std::string number;

  using ec_t = boost::json::error_code;
  using sv = boost::json::string_view;

  bool on_document_begin(ec_t&) { return true; }
  bool on_document_end(ec_t&) { return true; }
  bool on_object_begin(ec_t&) { return true; }
  bool on_object_end(std::size_t n, ec_t&) {
    st.push_object(n);
    return true;
  }
  bool on_array_begin(ec_t&) { return true; }
  bool on_array_end(std::size_t n, ec_t&) {
    st.push_array(n);
    return true;
  }
  bool on_key_part(sv s, std::size_t, ec_t&) {
    st.push_chars(s);
    return true;
  }
  bool on_key(sv s, std::size_t, ec_t&) {
    st.push_key(s);
    return true;
  }
  bool on_string_part(sv s, std::size_t, ec_t&) {
    st.push_chars(s);
    return true;
  }
  bool on_string(sv s, std::size_t, ec_t&) {
    st.push_string(s);
    return true;
  }
  bool on_number_part(sv s, ec_t&) {
    number.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, sv, ec_t&) {
    number.clear();
    st.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, sv, ec_t&) {
    number.clear();
    st.push_uint64(u);
    return true;
  }
  bool on_double(double fast, sv s, ec_t&) {
    number.append(s.data(), s.size());
    char* end = nullptr;
    const double exact = std::strtod(number.c_str(), &end);
    st.push_double(end == number.c_str() + number.size() ? exact : fast);
    number.clear();
    return true;
  }
  bool on_bool(bool b, ec_t&) {
    st.push_bool(b);
    return true;
  }
  bool on_null(ec_t&) {
    st.push_null();
    return true;
  }
  bool on_comment_part(sv, ec_t&) { return true; }
  bool on_comment(sv, ec_t&) { return true; }
};

}  // namespace

ParsedJson parseJson(std::string_view text) {
  boost::json::basic_parser<PreciseHandler> parser(boost::json::parse_options{});
  // A parsed document is read into typed records (which copy what they keep)
  // and dropped, so all of its nodes come from one arena that is freed at
  // once, rather than an allocation for each object, list and text.
  parser.handler().st.reset(boost::json::make_shared_resource<boost::json::monotonic_resource>(text.size()));
  boost::system::error_code error;
  const std::size_t used = parser.write_some(false, text.data(), text.size(), error);
  if (!error && used < text.size()) error = boost::json::error::extra_data;
  if (error) return {std::nullopt, error.message()};
  return {parser.handler().st.release(), {}};
}

std::string toJsonText(const boost::json::value& value) { return boost::json::serialize(value); }

}  // namespace brennix::engine
