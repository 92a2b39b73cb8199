#pragma once
// Reads one HTTP request from a connection with every part bounded: the
// headers, each chunk-size line, the trailer and the body. The parser runs
// here, inside the connection's task, so whatever it throws ends only that
// connection.
#include "lan_config.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/parser.hpp>

namespace brennix::lan {

enum class ReadResult {
  complete,
  closed,             // the peer went away or was too slow: nothing to answer
  too_large_headers,  // 431, headers or trailer
  too_large_body,     // 413
  malformed,          // 400, a chunk line too long included
};

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// The buffer a connection reads into: it never holds more than one header
// block, which also bounds chunk lines and trailers.
boost::beast::flat_buffer make_request_buffer(const LanConfig& config);

// Until the headers are in (`whole` false) or the whole message (`whole` true).
boost::asio::awaitable<ReadResult> read_request(boost::beast::tcp_stream& stream, boost::beast::flat_buffer& buffer,
                                                RequestParser& parser, bool whole, const LanConfig& config);

}  // namespace brennix::lan
