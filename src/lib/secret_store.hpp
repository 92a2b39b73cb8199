#pragma once
// Per-user protection of small secrets that the page keeps on disk (the
// remembered login's password). A secret is sealed with AES-256-GCM; the key
// lives in the user's keyring (Secret Service) where one runs, otherwise in a
// file under the user's data directory that only the user may read. The
// sealed text names which key sealed it, so a text sealed with the file key
// still opens after a keyring appears, and the other way round.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace brennix::secrets {

// Where one sealing key is kept. `load` answers the stored key or nothing;
// `store` keeps a new key and answers whether it could.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // The tag written into sealed texts; one short word of letters.
  virtual std::string_view tag() const = 0;
  virtual bool available() = 0;
  virtual std::optional<std::string> load() = 0;
  virtual bool store(const std::string& key) = 0;
};

// The Secret Service through libsecret; unavailable when no service answers.
std::unique_ptr<KeySource> keyring_key_source();
// A 32-byte key in `path`, created with mode 0600 (its directory 0700).
std::unique_ptr<KeySource> file_key_source(std::string path);
// $XDG_DATA_HOME/org.brennix.Brennix/login.key, $HOME/.local/share when unset.
std::string default_key_file();

struct SealResult {
  bool ok = false;
  std::string text;   // the sealed text, or the opened secret
  std::string error;  // a sentence for the user when not ok; never the secret
};

class SecretBox {
 public:
  // Sealing prefers the first source that is available; opening uses the
  // source named in the sealed text.
  SecretBox(std::unique_ptr<KeySource> preferred, std::unique_ptr<KeySource> fallback);

  SealResult seal(std::string_view secret);
  SealResult open(std::string_view sealed);

 private:
  struct Slot {
    std::unique_ptr<KeySource> source;
    std::optional<std::string> key;  // loaded once, then held in memory
  };
  const std::string* key_for(Slot& slot, bool create);

  Slot preferred_;
  Slot fallback_;
};

// The process's box: keyring first, then the key file.
SecretBox& process_secret_box();

}  // namespace brennix::secrets
