#pragma once
// Stored form of players' passwords: PBKDF2-HMAC-SHA-256 over the password as
// typed, salted with a fixed label and the login name, written as
//   pbkdf2-sha256$<iterations>$<64 lower-case hex digits>
// The salt depends on the name alone, so the same name and password give the
// same text in every database: stored forms compare by equality, the unique
// (name, password) index holds in stored form, and a merge recognises a player
// created separately elsewhere. Older files hold passwords as typed; those are
// still read and match exactly the identical text.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace brennix::db {

class Connection;

inline constexpr int kPasswordIterations = 600'000;
// A stored value naming more iterations than this is not taken for a stored
// form, so that a foreign file cannot make a login hash for minutes.
inline constexpr int kMaxPasswordIterations = 10'000'000;

int password_iterations();  // kPasswordIterations unless a test lowered it

std::string hash_password(std::string_view name, std::string_view password);
// A stored form this version verifies.
bool is_password_hash(std::string_view stored);
// A text of the stored form's shape that this version cannot verify (a newer
// build's scheme or count): kept as it is, it matches no typed password, so
// its player's login is refused as any wrong password is.
bool is_unknown_stored_form(std::string_view stored);
// A password as typed, as older files hold them: neither of the above.
bool is_typed_password(std::string_view stored);
bool verify_password(std::string_view name, std::string_view password, std::string_view stored);

// One typed name and password checked against several stored values: hashes
// at most once per iteration count met.
class PasswordCheck {
 public:
  PasswordCheck(std::string_view name, std::string_view password);
  // With the stored form at the current iteration count already known.
  PasswordCheck(std::string_view name, std::string_view password, std::string stored_form);
  bool matches(std::string_view stored);
  // The stored form at the current iteration count.
  const std::string& stored_form();

 private:
  const std::string& hash_at(int iterations);
  std::string name_;
  std::string password_;
  std::map<int, std::string> hashes_;
};

struct PasswordToHash {
  std::string_view name;
  std::string_view password;
};

// The stored forms of many passwords, hashed on every core at once (each
// takes a deliberate fraction of a second). `on_done` runs once per finished
// password, on the hashing threads.
std::vector<std::string> hash_passwords(const std::vector<PasswordToHash>& items,
                                        const std::function<void()>& on_done = {});

// Brings every row of `users` whose password is as typed into stored form,
// leaving `updated_at` alone. Runs inside the caller's transaction.
void hash_plain_passwords(Connection& connection);

}  // namespace brennix::db
