#include "request_reader.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/error.hpp>

#include <stdexcept>
#include <string_view>

namespace brennix::lan {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using boost::system::error_code;

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

ReadResult classify(const error_code& ec) {
  if (ec == http::error::header_limit) return ReadResult::too_large_headers;
  if (ec == http::error::body_limit) return ReadResult::too_large_body;
  if (ec == http::error::end_of_stream || ec == http::error::partial_message) return ReadResult::closed;
  return ReadResult::malformed;
}

// What the parser left unread inside a chunked body is a chunk-size line in
// progress (after the previous chunk's line end), or the last chunk's line
// with its trailer. Either line must end within the bound; the parser itself
// would wait for a line end without limit.
bool chunk_line_too_long(std::string_view pending, std::size_t max_line) {
  if (pending.starts_with("\r\n")) pending.remove_prefix(2);
  auto end = pending.find("\r\n");
  return (end == std::string_view::npos ? pending.size() : end) > max_line;
}

}  // namespace

beast::flat_buffer make_request_buffer(const LanConfig& config) { return beast::flat_buffer(config.max_header_bytes); }

asio::awaitable<ReadResult> read_request(beast::tcp_stream& stream, beast::flat_buffer& buffer, RequestParser& parser,
                                         bool whole, const LanConfig& config) {
  parser.eager(whole);
  for (;;) {
    if (whole ? parser.is_done() : parser.is_header_done()) co_return ReadResult::complete;
    if (buffer.size() > 0) {
      error_code ec;
      std::size_t used = 0;
      try {
        used = parser.put(buffer.data(), ec);
      } catch (const std::length_error&) {
        co_return ReadResult::too_large_headers;  // a field past what any header may hold
      }
      buffer.consume(used);
      if (!ec) continue;
      if (ec != http::error::need_more) co_return classify(ec);
      if (parser.is_header_done() && parser.chunked()) {
        const auto data = buffer.data();
        if (chunk_line_too_long({static_cast<const char*>(data.data()), data.size()}, config.max_chunk_line_bytes))
          co_return ReadResult::malformed;
      }
    }
    if (buffer.size() >= buffer.max_size()) co_return ReadResult::too_large_headers;
    auto [ec, n] = co_await stream.async_read_some(buffer.prepare(buffer.max_size() - buffer.size()), use_tuple);
    if (ec == asio::error::eof && parser.got_some()) {
      error_code eof_ec;
      parser.put_eof(eof_ec);
      if (!eof_ec && parser.is_done()) continue;
      co_return ReadResult::closed;
    }
    if (ec) co_return ReadResult::closed;
    buffer.commit(n);
  }
}

}  // namespace brennix::lan
