#pragma once
// The changes that turn one JSON document into another, so a caller holding
// the first can build the second without reading it whole. Each change is
// an object with `at`, a path of member names and array indices from the
// root, and either `set` (the value to place there; an index one past the
// end appends) or `length` (the array there is cut to that many items).
// Applied in order, they give the new document exactly, member order
// included: an object that gained or lost a member is set whole.
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

namespace brennix::engine {

boost::json::array jsonChanges(const boost::json::value& from, const boost::json::value& to);

}  // namespace brennix::engine
