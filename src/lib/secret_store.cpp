/*
 * Seals a secret with AES-256-GCM under a random key kept in the desktop keyring or, failing that,
 * in a private file. SecretBox tries the sources in that order: sealing uses the first that yields
 * a key, creating one where none is stored, and writes the source's tag into the text. Opening
 * reads the tag and asks that source alone, never creating a key. A key once loaded or stored
 * stays in its slot, so its source is not read again. Failures come back as one of two fixed
 * texts, without the cause.
 */
#include "secret_store.hpp"

#include "app_data_dir.hpp"

#include <fcntl.h>
#include <libsecret/secret.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace brennix::secrets {
namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
constexpr std::string_view kPrefix = "bxs1.";
constexpr const char* kCannotSeal = "The password could not be protected on this device.";
constexpr const char* kCannotOpen = "The protected password could not be read on this device.";

// Wipes a buffer that held key or secret bytes before it is released.
void wipe(std::string& bytes) {
  // OPENSSL_cleanse writes even where a compiler would drop a plain memset as a dead store; clear
  // alone would only set the length to zero.
  OPENSSL_cleanse(bytes.data(), bytes.size());
  bytes.clear();
}

std::string base64_encode(const std::string& bytes) {
  // Every three bytes or part of them give four characters, plus one for the NUL that
  // EVP_EncodeBlock appends: 38 bytes need 4 * 13 + 1 = 53, and the text keeps 52.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::string out(3 * text.size() / 4, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes: 52 characters ending in one = give 39 bytes, of
  // which 38 are data.
  std::size_t padding = 0;
  if (text.ends_with("==")) padding = 2;
  else if (text.ends_with("=")) padding = 1;
  out.resize(static_cast<std::size_t>(length) - padding);
  return out;
}

std::optional<std::string> random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  // A failed generator yields nothing, so no key or nonce is ever made from the zero-filled
  // buffer.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) return std::nullopt;
  return bytes;
}

struct CipherContext {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

// The sealed text is bound to the key's source, so a text cannot be moved
// to the other source's key without failing authentication.
std::string associated_data(std::string_view tag) { return "brennix-login:" + std::string(tag); }

// Returns nonce, ciphertext and authentication tag in one string; GCM adds no padding, so 10 plain
// bytes give 12 + 10 + 16 = 38. The parameter tag is the source's name, not the authentication
// tag.
std::optional<std::string> encrypt(const std::string& key, std::string_view tag, std::string_view plain) {
  // Fresh for each call, because GCM loses its protection when a nonce repeats under one key.
  auto nonce = random_bytes(kNonceBytes);
  if (!nonce) return std::nullopt;
  CipherContext c;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* n = reinterpret_cast<const unsigned char*>(nonce->data());
  if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) != 1 ||
      EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, k, n) != 1)
    return std::nullopt;
  const std::string aad = associated_data(tag);
  int length = 0;
  // A null output buffer marks these bytes as associated data, authenticated but not written out.
  // They must go in before the text.
  if (EVP_EncryptUpdate(c.ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) != 1)
    return std::nullopt;
  std::string out = *nonce;
  out.resize(kNonceBytes + plain.size() + kTagBytes);
  auto* cipher = reinterpret_cast<unsigned char*>(out.data()) + kNonceBytes;
  if (EVP_EncryptUpdate(c.ctx, cipher, &length, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1)
    return std::nullopt;
  int tail = 0;
  if (EVP_EncryptFinal_ex(c.ctx, cipher + length, &tail) != 1) return std::nullopt;
  if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), cipher + plain.size()) != 1)
    return std::nullopt;
  return out;
}

std::optional<std::string> decrypt(const std::string& key, std::string_view tag, const std::string& sealed) {
  // Also keeps the unsigned subtraction below from wrapping around; exactly 28 bytes stand for an
  // empty secret.
  if (sealed.size() < kNonceBytes + kTagBytes) return std::nullopt;
  const std::size_t cipher_size = sealed.size() - kNonceBytes - kTagBytes;
  const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.data());
  CipherContext c;
  if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) != 1 ||
      EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()), bytes) != 1)
    return std::nullopt;
  const std::string aad = associated_data(tag);
  int length = 0;
  if (EVP_DecryptUpdate(c.ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) != 1)
    return std::nullopt;
  std::string plain(cipher_size, '\0');
  // These bytes are not yet authenticated, so they are returned only if the final step below
  // accepts the tag, and wiped otherwise.
  if (EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &length, bytes + kNonceBytes,
                        static_cast<int>(cipher_size)) != 1) {
    wipe(plain);
    return std::nullopt;
  }
  std::string tag_bytes = sealed.substr(kNonceBytes + cipher_size);
  int tail = 0;
  if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag_bytes.data()) != 1 ||
      EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + length, &tail) != 1) {
    wipe(plain);
    return std::nullopt;
  }
  return plain;
}

// ---- the Secret Service ----

const SecretSchema* key_schema() {
  // The attribute list ends at the null name. Store and lookup must use the same schema and the
  // same purpose, or a stored key would not be found again.
  static const SecretSchema schema = {
      "org.brennix.Brennix.LoginKey",
      SECRET_SCHEMA_NONE,
      {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// Reads the keyring once and answers load from memory afterwards; store updates that copy only
// after the keyring has accepted the key.
class KeyringSource final : public KeySource {
 public:
  std::string_view tag() const override { return "keyring"; }

  // Asked once: without a session bus the library would try to launch one,
  // and without a keyring every call would fail the same way.
  bool available() override {
    if (!probed_) probe();
    return available_;
  }

  std::optional<std::string> load() override {
    if (!available()) return std::nullopt;
    return stored_;
  }

  bool store(const std::string& key) override {
    if (!available()) return false;
    // The keyring call takes a NUL-ended string, and a raw key may hold zero bytes, so it goes in
    // as 64 hex digits.
    std::string hex = to_hex(key);
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(key_schema(), SECRET_COLLECTION_DEFAULT, "Brennix login key",
                                                       hex.c_str(), nullptr, &error, "purpose", "login-key", nullptr);
    wipe(hex);
    if (error) g_error_free(error);
    if (!stored) return false;
    stored_ = key;
    return true;
  }

 private:
  void probe() {
    // Set before the first return, so that a failed probe is not repeated either.
    probed_ = true;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return;
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(key_schema(), nullptr, &error, "purpose", "login-key", nullptr);
    if (error) {
      g_error_free(error);
      return;
    }
    // An answer without a key still counts as available: store can then put one there.
    available_ = true;
    if (found) {
      std::string hex(found);
      secret_password_free(found);
      stored_ = from_hex(hex);
      wipe(hex);
    }
  }

  static std::string to_hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
      out.push_back(digits[b >> 4]);
      out.push_back(digits[b & 15]);
    }
    return out;
  }

  static std::optional<std::string> from_hex(const std::string& hex) {
    if (hex.size() != 2 * kKeyBytes) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
      };
      const int hi = nibble(hex[i]);
      const int lo = nibble(hex[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
  }

  bool probed_ = false;
  bool available_ = false;
  std::optional<std::string> stored_;
};

// ---- the key file ----

bool make_private_dirs(const std::string& dir) {
  if (dir.empty()) return false;
  // Starts past a leading slash. For /a/b the loop makes /a, then the whole /a/b when no further
  // slash is found; folders that exist keep their mode.
  std::size_t at = 1;
  while (true) {
    at = dir.find('/', at);
    const std::string part = dir.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (at == std::string::npos) break;
    ++at;
  }
  return true;
}

class FileSource final : public KeySource {
 public:
  explicit FileSource(std::string path) : path_(std::move(path)) {}

  std::string_view tag() const override { return "file"; }
  bool available() override { return !path_.empty(); }

  // A key that others could read, or that is not the user's own, is not used.
  std::optional<std::string> load() override {
    // The checks below use fstat on the opened file, so they hold for the very file being read,
    // whatever the path names later; O_NOFOLLOW refuses a symbolic link as the last part.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    // One byte more than a key, so a longer file reads as 33 bytes and is refused instead of being
    // cut to 32.
    std::string key(kKeyBytes + 1, '\0');
    ssize_t got = -1;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0)
      got = ::read(fd, key.data(), key.size());
    ::close(fd);
    if (got != static_cast<ssize_t>(kKeyBytes)) {
      wipe(key);
      return std::nullopt;
    }
    key.resize(kKeyBytes);
    return key;
  }

  // Written beside its final name and renamed, so a half-written key never
  // replaces a good one.
  bool store(const std::string& key) override {
    const std::size_t slash = path_.rfind('/');
    if (slash == std::string::npos || !make_private_dirs(path_.substr(0, slash))) return false;
    const std::string temp = path_ + ".new";
    ::unlink(temp.c_str());
    // O_EXCL insists on a new file, created with no access for group or others; fsync puts the key
    // on disk before the rename gives it its final name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path_.c_str()) != 0) {
      ::unlink(temp.c_str());
      return false;
    }
    return true;
  }

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<KeySource> keyring_key_source() { return std::make_unique<KeyringSource>(); }
std::unique_ptr<KeySource> file_key_source(std::string path) { return std::make_unique<FileSource>(std::move(path)); }

std::string default_key_file() {
  const auto dir = app_data_dir();
  return dir.empty() ? std::string() : (dir / "login.key").string();
}

SecretBox::SecretBox(std::unique_ptr<KeySource> preferred, std::unique_ptr<KeySource> fallback) {
  preferred_.source = std::move(preferred);
  fallback_.source = std::move(fallback);
}

// Returns a pointer into the slot, or null when the source is unavailable or no key can be had. A
// new key counts only once the source has stored it; otherwise text sealed with it could not be
// opened after a restart.
const std::string* SecretBox::key_for(Slot& slot, bool create) {
  if (!slot.source || !slot.source->available()) return nullptr;
  if (!slot.key) slot.key = slot.source->load();
  if (!slot.key && create) {
    auto fresh = random_bytes(kKeyBytes);
    if (!fresh) return nullptr;
    if (!slot.source->store(*fresh)) {
      wipe(*fresh);
      return nullptr;
    }
    slot.key = std::move(fresh);
  }
  return slot.key ? &*slot.key : nullptr;
}

SealResult SecretBox::seal(std::string_view secret) {
  for (Slot* slot : {&preferred_, &fallback_}) {
    const std::string* key = key_for(*slot, true);
    // Only a missing key moves on to the next source; a failed encryption ends the attempt.
    if (!key) continue;
    const std::string_view tag = slot->source->tag();
    auto sealed = encrypt(*key, tag, secret);
    if (!sealed) break;
    return {true, std::string(kPrefix) + std::string(tag) + "." + base64_encode(*sealed), {}};
  }
  return {false, {}, kCannotSeal};
}

SealResult SecretBox::open(std::string_view sealed) {
  if (!sealed.starts_with(kPrefix)) return {false, {}, kCannotOpen};
  sealed.remove_prefix(kPrefix.size());
  // Neither tag nor base64 text holds a dot, so the first one separates them: file.QUJD gives the
  // tag file and the bytes ABC.
  const std::size_t dot = sealed.find('.');
  if (dot == std::string_view::npos) return {false, {}, kCannotOpen};
  const std::string_view tag = sealed.substr(0, dot);
  auto bytes = base64_decode(sealed.substr(dot + 1));
  if (!bytes) return {false, {}, kCannotOpen};
  for (Slot* slot : {&preferred_, &fallback_}) {
    if (!slot->source || slot->source->tag() != tag) continue;
    // No key is created here: a new one could not open text sealed with another.
    const std::string* key = key_for(*slot, false);
    if (!key) break;
    auto plain = decrypt(*key, tag, *bytes);
    if (!plain) break;
    return {true, std::move(*plain), {}};
  }
  return {false, {}, kCannotOpen};
}

SecretBox& process_secret_box() {
  // Built on the first call and kept until exit; the keyring is not asked before the first seal or
  // open.
  static SecretBox box(keyring_key_source(), file_key_source(default_key_file()));
  return box;
}

}  // namespace brennix::secrets
