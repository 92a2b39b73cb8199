/*
 * Checks how passwords are turned into stored text, verified, and told apart from text that is not
 * a stored form. A stored form is a scheme, an iteration count and 64 lower-case hex digits,
 * joined by dollar signs, with the player's name as salt. Verification reads the count from the
 * stored text, so rows made at different counts can live side by side. The count for new hashes is
 * a setting shared by the whole process, so a test that changes it has to reset it.
 */
#include "password_hash.hpp"

#include <gtest/gtest.h>

#include "store_testing.hpp"

namespace brennix::db {
namespace {

// Stored forms must stay comparable across builds and devices, so the exact
// text is pinned (expected values computed with an independent PBKDF2).
TEST(PasswordHash, StoredFormIsPinnedAtTheProductIterationCount) {
  // Both inputs have letters outside ASCII, so this also pins that their UTF-8 bytes are what gets
  // hashed. It needs the default count, with no override left by another test.
  EXPECT_EQ(hash_password("Zoë", "pässword"),
            "pbkdf2-sha256$600000$93889f37aed37c483b2a80d01ced8b7ce2d192717dad6c647e4f4d534daa702d");
}

TEST(PasswordHash, SaltIsTheNameAndRowsAtAnotherCountStillVerify) {
  brennix::db::testing::set_password_iterations(1000);
  const std::string stored = hash_password("alice", "s3cret");
  EXPECT_EQ(stored, "pbkdf2-sha256$1000$eb80dd627dc08f7597ecdff58485a68c5a15f06f3a3c4a57baf50186d1d5e109");
  EXPECT_NE(hash_password("alicE", "s3cret"), stored);
  EXPECT_NE(hash_password("alice", "s3cret "), stored);

  // New hashes would now use 2000 rounds, while the stored text says 1000. The match below
  // succeeds only if the count comes from the row.
  brennix::db::testing::set_password_iterations(2000);
  EXPECT_TRUE(verify_password("alice", "s3cret", stored));
  EXPECT_FALSE(verify_password("alice", "s3cre", stored));
  EXPECT_FALSE(verify_password("bob", "s3cret", stored));
  // Passing nullopt drops the override; without it, later tests in the same process would hash at
  // 2000.
  brennix::db::testing::set_password_iterations(std::nullopt);
}

// A value that is not a stored form is compared as plain text. Empty matches empty here, so a
// caller that wants to refuse empty passwords has to do so itself.
TEST(PasswordHash, PasswordsAsTypedMatchOnlyTheIdenticalText) {
  EXPECT_TRUE(verify_password("alice", "hunter2", "hunter2"));
  EXPECT_FALSE(verify_password("alice", "hunter2 ", "hunter2"));
  EXPECT_FALSE(verify_password("alice", "Hunter2", "hunter2"));
  EXPECT_TRUE(verify_password("alice", "", ""));
}

TEST(PasswordHash, RecognisesOnlyWellFormedStoredForms) {
  const std::string hex(64, 'a');
  struct Case {
    std::string value;
    bool stored_form;
  };
  // The count must be a positive number without a leading zero and within the cap, and the hash
  // exactly 64 lower-case hex digits. One digit more, a capital A or a g makes the value something
  // else.
  const Case cases[] = {
      {"pbkdf2-sha256$600000$" + hex, true},
      {"pbkdf2-sha256$1$" + hex, true},
      {"hunter2", false},
      {"", false},
      {"pbkdf2-sha256$600000$", false},
      {"pbkdf2-sha256$600000$" + std::string(64, 'A'), false},
      {"pbkdf2-sha256$600000$" + hex + "0", false},
      {"pbkdf2-sha256$0600000$" + hex, false},
      {"pbkdf2-sha256$0$" + hex, false},
      {"pbkdf2-sha256$-1$" + hex, false},
      {"pbkdf2-sha256$99999999$" + hex, false},  // beyond the iteration cap
      {"pbkdf2-sha1$600000$" + hex, false},
      {"pbkdf2-sha256$600000$" + hex.substr(1) + "g", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_password_hash(c.value), c.stored_form) << c.value;
}

// A newer build's stored form is neither verified nor taken for a typed
// password: it matches nothing, not even its own text typed in.
TEST(PasswordHash, AStoredFormOfAnotherSchemeOrCountMatchesNothing) {
  const std::string hex(64, 'a');
  // Both flags are false for a form this build can verify. A value is unknown when it has a scheme
  // name, a count and a long run of hex digits, in either case, but is not verifiable. The eight
  // digits of deadbeef are too few, and an empty scheme, an empty count or a g also leave it an
  // ordinary typed password.
  const struct {
    std::string value;
    bool unknown;
    bool typed;
  } cases[] = {
      {"pbkdf2-sha256$600000$" + hex, false, false},
      {"pbkdf2-sha256$99999999$" + hex, true, false},
      {"pbkdf2-sha256$600000$" + hex + hex, true, false},
      {"scrypt-v2$16384$" + std::string(32, 'F'), true, false},
      {"hunter2", false, true},
      {"pay$100$deadbeef", false, true},
      {"$argon$1$" + hex, false, true},
      {"pbkdf2-sha256$$" + hex, false, true},
      {"pbkdf2-sha256$600000$" + std::string(63, 'a') + "g", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_unknown_stored_form(c.value), c.unknown) << c.value;
    EXPECT_EQ(is_typed_password(c.value), c.typed) << c.value;
    // If an unknown form fell back to plain comparison, the stored text itself would log the
    // player in.
    if (c.unknown) EXPECT_FALSE(verify_password("alice", c.value, c.value)) << c.value;
    if (c.typed) EXPECT_TRUE(verify_password("alice", c.value, c.value)) << c.value;
  }
}

}  // namespace
}  // namespace brennix::db
