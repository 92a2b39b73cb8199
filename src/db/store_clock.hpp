#pragma once
// The store's timestamps: UTC as "YYYY-MM-DDTHH:MM:SS.mmmZ", so that byte
// order of the texts is time order.
#include <chrono>
#include <cstdint>
#include <string>

namespace brennix::db {

std::string now_text();
std::string timestamp_text(std::chrono::system_clock::time_point time);
// Milliseconds since the Unix epoch, 0 before it.
std::int64_t now_epoch_millis();

}  // namespace brennix::db
