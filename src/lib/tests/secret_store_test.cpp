/*
 * Checks that a SecretBox turns a password into a tagged text and back, and that it refuses what
 * it cannot open. Boxes are built over a key file in a per-test directory, over an in-memory
 * keyring, or reached through the command bridge. Most tests seal with one box and open with
 * another, so the key has to survive in its source and not just in the object. Sealed texts start
 * with "bxs1." and the tag of the key source, which several tests compare or swap.
 */
#include "secret_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "command_bridge.hpp"
#include "scoped_env.hpp"

namespace {

namespace fs = std::filesystem;
using brennix::secrets::KeySource;
using brennix::secrets::SecretBox;

// A keyring stand-in: held in memory, switched on and off by the test.
class MemoryKeyring final : public KeySource {
 public:
  // Both pointers refer to variables of the test, which must outlive the box; this is how a key
  // stored by one box is found by the next.
  explicit MemoryKeyring(bool* on, std::optional<std::string>* key) : on_(on), key_(key) {}
  std::string_view tag() const override { return "keyring"; }
  bool available() override { return *on_; }
  std::optional<std::string> load() override { return *key_; }
  bool store(const std::string& key) override {
    *key_ = key;
    return true;
  }

 private:
  bool* on_;
  std::optional<std::string>* key_;
};

class SecretStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps parallel runs and neighbouring tests out of each other's
    // directories.
    dir = fs::temp_directory_path() / ("brennix-secret-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Only clears leftovers; nothing here creates the directory, so the first seal has to make the
    // whole path to the key file.
    fs::remove_all(dir);
    key_file = (dir / "data" / "org.brennix.Brennix" / "login.key").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  SecretBox file_box() { return SecretBox(nullptr, brennix::secrets::file_key_source(key_file)); }

  fs::path dir;
  std::string key_file;
};

mode_t mode_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  // Drops the file type bits, so a regular file with st_mode 0100600 gives 0600.
  return info.st_mode & 0777;
}

TEST_F(SecretStoreTest, SealsWithAPrivateKeyFileAndOpensAfterARestart) {
  std::string sealed;
  {
    // The inner scope destroys this box before the text is opened, leaving the key file as the
    // only link to the next one.
    SecretBox box = file_box();
    const auto result = box.seal("hunter2 with spaces");
    ASSERT_TRUE(result.ok) << result.error;
    sealed = result.text;
  }
  // With position 0, rfind can match only at the start, which makes it a prefix test.
  EXPECT_EQ(sealed.rfind("bxs1.file.", 0), 0u) << sealed;
  EXPECT_EQ(sealed.find("hunter2"), std::string::npos);
  EXPECT_EQ(mode_of(key_file), 0600u);
  EXPECT_EQ(mode_of(fs::path(key_file).parent_path().string()), 0700u);

  SecretBox restarted = file_box();
  const auto opened = restarted.open(sealed);
  ASSERT_TRUE(opened.ok) << opened.error;
  EXPECT_EQ(opened.text, "hunter2 with spaces");
  // Two seals of one secret differ (a fresh nonce each time) and both open.
  const auto again = restarted.seal("hunter2 with spaces");
  EXPECT_NE(again.text, sealed);
  EXPECT_EQ(restarted.open(again.text).text, "hunter2 with spaces");
}

TEST_F(SecretStoreTest, RefusesDamagedOrForeignTexts) {
  SecretBox box = file_box();
  const std::string sealed = box.seal("pw").text;
  std::string flipped = sealed;
  // An 'A' becomes 'B' and anything else becomes 'A', so the text is certain to change whatever
  // was sealed.
  flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
  // The payload stays intact and only the tag changes, to a source this box was built without.
  const std::string moved = "bxs1.keyring." + sealed.substr(std::string("bxs1.file.").size());
  // The last entry is a truncation: 30 characters are the 10 of "bxs1.file." and 20 of the
  // payload.
  for (const std::string& text : {std::string("pw"), std::string(""), std::string("bxs1.file."),
                                  std::string("bxs1.file.!!!!"), flipped, moved, sealed.substr(0, 30)}) {
    const auto result = box.open(text);
    EXPECT_FALSE(result.ok) << text;
    EXPECT_EQ(result.error, "The protected password could not be read on this device.");
    EXPECT_TRUE(result.text.empty());
  }
}

TEST_F(SecretStoreTest, AKeyFileOthersCanReadIsNotTrusted) {
  const std::string sealed = file_box().seal("pw").text;
  ::chmod(key_file.c_str(), 0644);
  SecretBox box = file_box();
  EXPECT_FALSE(box.open(sealed).ok);
  // Sealing again replaces the exposed key with a fresh private one.
  const auto resealed = box.seal("pw");
  ASSERT_TRUE(resealed.ok);
  EXPECT_EQ(mode_of(key_file), 0600u);
  // Another new box can open the text only if the replacement key reached the file.
  EXPECT_TRUE(file_box().open(resealed.text).ok);
}

TEST_F(SecretStoreTest, PrefersTheKeyringAndStillOpensTextsOfEitherKey) {
  bool keyring_on = false;
  std::optional<std::string> keyring_key;
  // Each call builds a new box over the same flag, key and file, like a restart of the program.
  auto box_now = [&] {
    return SecretBox(std::make_unique<MemoryKeyring>(&keyring_on, &keyring_key),
                     brennix::secrets::file_key_source(key_file));
  };
  const std::string by_file = box_now().seal("old").text;
  EXPECT_EQ(by_file.rfind("bxs1.file.", 0), 0u);

  keyring_on = true;
  SecretBox box = box_now();
  const std::string by_keyring = box.seal("new").text;
  EXPECT_EQ(by_keyring.rfind("bxs1.keyring.", 0), 0u);
  EXPECT_TRUE(keyring_key.has_value());
  // This box now seals with the keyring, yet the older text still opens with the file key.
  EXPECT_EQ(box.open(by_file).text, "old");
  EXPECT_EQ(box.open(by_keyring).text, "new");

  // The stored key stays in `keyring_key`; just its availability goes, and the file key must not
  // be accepted in its place.
  keyring_on = false;
  EXPECT_FALSE(box_now().open(by_keyring).ok);
}

TEST_F(SecretStoreTest, NoPlaceForAKeyMeansNoSeal) {
  // Directories cannot be created under /proc, even by root, so storing a key fails for whoever
  // runs the test.
  SecretBox box(nullptr, brennix::secrets::file_key_source("/proc/brennix-no/login.key"));
  const auto result = box.seal("pw");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "The password could not be protected on this device.");
}

using brennix::testing::ScopedEnv;

TEST_F(SecretStoreTest, KeyFileFollowsTheUsersDataDirectory) {
  ScopedEnv env;
  env.set("XDG_DATA_HOME", "/tmp/x-data");
  EXPECT_EQ(brennix::secrets::default_key_file(), "/tmp/x-data/org.brennix.Brennix/login.key");
  // A relative XDG_DATA_HOME is skipped, and the path falls back to .local/share under HOME.
  env.set("XDG_DATA_HOME", "relative/ignored").set("HOME", "/home/ann");
  EXPECT_EQ(brennix::secrets::default_key_file(), "/home/ann/.local/share/org.brennix.Brennix/login.key");
}

// The bridge's two commands, on the process's own box.
brennix::CommandOutcome call(std::string_view name, const char* args) {
  // The callback fills this local by reference, so `call` suits only commands that answer before
  // dispatch_command returns; otherwise the optional is still empty when dereferenced.
  std::optional<brennix::CommandOutcome> outcome;
  brennix::dispatch_command(name, {args, false},
                            [&](brennix::CommandOutcome o) { outcome = std::move(o); });
  return std::move(*outcome);
}

TEST_F(SecretStoreTest, BridgeCommandsSealAndOpen) {
  ScopedEnv env;
  env.set("XDG_DATA_HOME", (dir / "data").c_str()).unset("DBUS_SESSION_BUS_ADDRESS");  // never the developer's own keyring
  const auto sealed = call("secret_seal", R"({"text":"pässword"})");
  ASSERT_TRUE(sealed.ok());
  const auto& answer = sealed.value().as_object();
  ASSERT_TRUE(answer.at("ok").as_bool());
  const std::string text(answer.at("sealed").as_string());
  // XDG_DATA_HOME points at the fixture's "data" directory, so the default key path and `key_file`
  // are the same.
  EXPECT_TRUE(fs::exists(key_file));

  // The sealed text is pasted into the JSON unescaped, which works as long as it holds no quotes
  // or backslashes.
  const auto opened = call("secret_open", (R"({"sealed":")" + text + R"("})").c_str());
  EXPECT_EQ(opened.value().as_object().at("text").as_string(), "pässword");
  // A text that cannot be opened is still a successful command, with "ok" false inside its value;
  // malformed arguments, below, fail the command itself.
  const auto refused = call("secret_open", R"({"sealed":"plain"})");
  EXPECT_FALSE(refused.value().as_object().at("ok").as_bool());
  EXPECT_EQ(refused.value().as_object().at("error").as_string(),
            "The protected password could not be read on this device.");
  EXPECT_FALSE(refused.value().as_object().contains("text"));

  const struct {
    const char* command;
    const char* args;
    const char* error;
  } bad[] = {
      {"secret_seal", "{}", "invalid args `text` for command `secret_seal`: command secret_seal missing required key text"},
      {"secret_open", R"({"sealed":3})",
       "invalid args `sealed` for command `secret_open`: invalid type: integer `3`, expected a string"},
  };
  for (const auto& c : bad) {
    const auto outcome = call(c.command, c.args);
    ASSERT_FALSE(outcome.ok()) << c.args;
    EXPECT_EQ(outcome.error(), c.error);
  }
}

}  // namespace
