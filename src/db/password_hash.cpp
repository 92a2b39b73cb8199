/*
 * Turns typed passwords into a text that carries its own scheme and iteration count, and checks
 * typed passwords against stored values. stored_form_at does the hashing for all paths:
 * PasswordCheck caches its results per count, and hash_passwords spreads many calls over threads.
 * Stored values fall into three kinds, verifiable forms, forms of the right shape that cannot be
 * verified, and typed text, and that sorting decides what is compared, refused or upgraded by
 * hash_plain_passwords.
 */
#include "password_hash.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "sqlite_connection.hpp"
#include "store_error.hpp"
#include "store_testing.hpp"

namespace brennix::db {
namespace {

// Existing rows depend on both texts. With another scheme name they would count as unknown forms
// and match nothing; with another salt label the same name and password would give a different
// hash.
constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::string_view kSaltLabel = "brennix/player-password/v1:";
constexpr std::size_t kHashBytes = 32;

// A plain static without a lock, so it must not be set while another thread may read it.
std::optional<int>& iterations_override() {
  static std::optional<int> iterations;
  return iterations;
}

// High half first, so byte 0xaf becomes "af". Lower case matters: stored forms are compared byte
// by byte and stored_iterations rejects capitals.
std::string to_hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0x0f]);
  }
  return out;
}

// The salt is the label followed by the name exactly as passed, so a caller must use the spelling
// held in the row; a stray space gives a different hash. OpenSSL reports success as 1.
std::string stored_form_at(std::string_view name, std::string_view password, int iterations) {
  std::string salt(kSaltLabel);
  salt += name;
  std::array<unsigned char, kHashBytes> hash{};
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                        EVP_sha256(), static_cast<int>(hash.size()), hash.data()) != 1) {
    throw StoreError("password hashing failed");
  }
  std::string out(kScheme);
  out += '$';
  out += std::to_string(iterations);
  out += '$';
  out += to_hex(hash.data(), hash.size());
  return out;
}

// The iteration count of a value in stored form, or nullopt for anything else.
std::optional<int> stored_iterations(std::string_view stored) {
  if (stored.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  stored.remove_prefix(kScheme.size());
  if (stored.empty() || stored.front() != '$') return std::nullopt;
  stored.remove_prefix(1);
  const auto dollar = stored.find('$');
  if (dollar == std::string_view::npos) return std::nullopt;
  const std::string_view count = stored.substr(0, dollar);
  const std::string_view hex = stored.substr(dollar + 1);
  // A leading zero is refused because the count is written back without it: "0600000" would be
  // hashed as "600000" and the texts could never be equal.
  if (count.empty() || count.front() < '1' || count.front() > '9') return std::nullopt;
  int iterations = 0;
  // from_chars reports an overflow instead of wrapping, and `end` shows whether digits were
  // followed by something else, as in "600x".
  const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), iterations);
  if (error != std::errc() || end != count.data() + count.size()) return std::nullopt;
  if (iterations > kMaxPasswordIterations) return std::nullopt;
  if (hex.size() != kHashBytes * 2) return std::nullopt;
  for (const char c : hex) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  return iterations;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// scheme$count$hash: a scheme name of [a-z0-9-], a decimal count and at least
// 32 hex digits, the shape every stored form of this program has had. No
// ordinary typed password has it.
bool has_stored_form_shape(std::string_view stored) {
  const auto first = stored.find('$');
  if (first == 0 || first == std::string_view::npos) return false;
  for (const char c : stored.substr(0, first)) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  const auto second = stored.find('$', first + 1);
  if (second == std::string_view::npos || second == first + 1) return false;
  for (const char c : stored.substr(first + 1, second - first - 1)) {
    if (c < '0' || c > '9') return false;
  }
  const std::string_view hash = stored.substr(second + 1);
  return hash.size() >= 32 && std::all_of(hash.begin(), hash.end(), is_hex_digit);
}

// Sizes are compared first because CRYPTO_memcmp reads the same length from both; its running time
// does not depend on where the bytes differ.
bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

int password_iterations() { return iterations_override().value_or(kPasswordIterations); }

std::string hash_password(std::string_view name, std::string_view password) {
  return stored_form_at(name, password, password_iterations());
}

bool is_password_hash(std::string_view stored) { return stored_iterations(stored).has_value(); }

// For example a count of 20000000 with 64 hex digits: over kMaxPasswordIterations, so not
// verifiable, but of the right shape.
bool is_unknown_stored_form(std::string_view stored) {
  return !is_password_hash(stored) && has_stored_form_shape(stored);
}

// The shape alone decides, since whatever stored_iterations accepts has that shape too: its scheme
// fits [a-z0-9-] and 64 digits exceed the 32 required.
bool is_typed_password(std::string_view stored) { return !has_stored_form_shape(stored); }

bool verify_password(std::string_view name, std::string_view password, std::string_view stored) {
  PasswordCheck check(name, password);
  return check.matches(stored);
}

PasswordCheck::PasswordCheck(std::string_view name, std::string_view password) : name_(name), password_(password) {}

// Fills the cache so that rows at the current count cost no hashing. The form is taken on trust:
// it must belong to this name and password.
PasswordCheck::PasswordCheck(std::string_view name, std::string_view password, std::string stored_form)
    : name_(name), password_(password) {
  hashes_.emplace(password_iterations(), std::move(stored_form));
}

// The reference stays valid while further counts are added, because std::map does not move its
// elements on insertion.
const std::string& PasswordCheck::hash_at(int iterations) {
  auto found = hashes_.find(iterations);
  if (found == hashes_.end()) found = hashes_.emplace(iterations, stored_form_at(name_, password_, iterations)).first;
  return found->second;
}

bool PasswordCheck::matches(std::string_view stored) {
  // Counted from the stored text itself, so rows written at another count
  // (an older build, a test) still verify.
  if (const auto iterations = stored_iterations(stored)) return same_text(hash_at(*iterations), stored);
  // A stored form this version cannot verify matches nothing, least of all
  // its own text typed in.
  if (!is_typed_password(stored)) return false;
  return same_text(password_, stored);
}

const std::string& PasswordCheck::stored_form() { return hash_at(password_iterations()); }

// Results keep the order of `items`. Threads draw indexes from `next` and write separate elements,
// so `hashes` needs no lock. `on_done` may run on several threads at once and must not throw: it
// is called outside the try, and an exception leaving a thread ends the process.
std::vector<std::string> hash_passwords(const std::vector<PasswordToHash>& items, const std::function<void()>& on_done) {
  std::vector<std::string> hashes(items.size());
  // Read once before the threads start, so the whole list gets one count.
  const int iterations = password_iterations();
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_mutex;
  auto work = [&] {
    for (std::size_t i = next++; i < items.size(); i = next++) {
      try {
        hashes[i] = stored_form_at(items[i].name, items[i].password, iterations);
      } catch (...) {
        std::lock_guard guard(failure_mutex);
        // The first failure is kept for the caller; moving `next` to the end lets the other
        // threads finish their current item and stop.
        if (!failure) failure = std::current_exception();
        next = items.size();
        return;
      }
      if (on_done) on_done();
    }
  };
  // hardware_concurrency may return 0, hence the minimum of 1. Three items on eight cores start
  // three threads; one item or none runs on the calling thread.
  const std::size_t threads = std::min<std::size_t>(items.size(), std::max(1u, std::thread::hardware_concurrency()));
  if (threads <= 1) {
    work();
  } else {
    // Leaving this block joins the threads, so `failure` and `hashes` are complete when read
    // below.
    std::vector<std::jthread> pool;
    for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(work);
  }
  if (failure) std::rethrow_exception(failure);
  return hashes;
}

// Collects first, then hashes, then writes: the SELECT is gone before the rows it walks are
// updated. Unknown stored forms are passed over, and a second run finds nothing to do.
void hash_plain_passwords(Connection& connection) {
  struct PlainRow {
    std::int64_t userid;
    std::string name;
    std::string password;
  };
  std::vector<PlainRow> plain;
  {
    auto rows = connection.prepare("SELECT userid, name, password FROM users");
    while (rows.step()) {
      std::string password = rows.text(2);
      if (!is_typed_password(password)) continue;
      plain.push_back({rows.integer(0), rows.text(1), std::move(password)});
    }
  }
  std::vector<PasswordToHash> items;
  items.reserve(plain.size());
  // The items are views into `plain`, which must not change until hashing is done.
  for (const auto& row : plain) items.push_back({row.name, row.password});
  const auto hashes = hash_passwords(items);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    connection.prepare("UPDATE users SET password = ?1 WHERE userid = ?2")
        .bind(1, hashes[i])
        .bind(2, plain[i].userid)
        .run();
  }
}

namespace testing {
void set_password_iterations(std::optional<int> iterations) { iterations_override() = iterations; }
}  // namespace testing

}  // namespace brennix::db
