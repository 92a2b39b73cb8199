#pragma once
// The outcome of one native command body: a JSON answer, or an error text that
// rejects the page's call with exactly that text.
#include <boost/json/value.hpp>
#include <string>
#include <utility>
#include <variant>

namespace brennix {

class CommandOutcome {
 public:
  static CommandOutcome success(boost::json::value value) { return CommandOutcome(std::move(value)); }
  static CommandOutcome failure(std::string text) { return CommandOutcome(std::move(text)); }

  bool ok() const { return std::holds_alternative<boost::json::value>(result_); }
  const boost::json::value& value() const { return std::get<boost::json::value>(result_); }
  const std::string& error() const { return std::get<std::string>(result_); }

 private:
  explicit CommandOutcome(boost::json::value value) : result_(std::move(value)) {}
  explicit CommandOutcome(std::string text) : result_(std::move(text)) {}
  std::variant<boost::json::value, std::string> result_;
};

}  // namespace brennix
