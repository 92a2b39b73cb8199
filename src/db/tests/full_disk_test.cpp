// A disk that fills during an import: the answer says so in SQLite's own
// words, as every other request does, and the store stays as it was. The
// full disk is SQLite's own file layer with writes to the named files
// failing, registered as the default for the test's connections.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <string>

#include "store_test_support.hpp"

namespace brennix::db::test {
namespace {

// Copies the default layer and replaces xOpen; each opened file is a File header followed by the
// base layer's own file, and every call passes on to that, except the writes `fills` picks. SQLite
// keeps a pointer to vfs_, so the object must outlive the connections opened through it.
class FullDisk {
 public:
  FullDisk() : base_(sqlite3_vfs_find(nullptr)), vfs_(*base_) {
    vfs_.zName = "brennix-full-disk";
    // SQLite allocates this many bytes for each file and hands them to open(), so there must be
    // room for both parts.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &FullDisk::open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  // A copy would hold a pAppData pointing at the first object, and SQLite would not know it.
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // Writes that `fills` picks, by file name and offset, fail as on a full
  // disk.
  using Fills = std::function<bool(std::string_view name, sqlite3_int64 offset)>;
  // Takes effect at once on files already open, since write() looks at fills_ through File::disk
  // on each call.
  void fill(Fills fills) { fills_ = std::move(fills); }
  void clear() { fills_ = {}; }

 private:
  // SQLite's file for the base layer follows this header in the same block.
  struct File {
    // First member, because SQLite's sqlite3_file pointer is cast back to File in of().
    sqlite3_file header;
    FullDisk* disk;
    // Not copied: SQLite keeps the name valid until the file is closed. Null, for temporary files,
    // becomes an empty name.
    const char* name;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };

  static File* of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
  static sqlite3_file* real(sqlite3_file* file) { return of(file)->real(); }
  static const sqlite3_io_methods* methods(sqlite3_file* file) { return real(file)->pMethods; }

  static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    auto* disk = static_cast<FullDisk*>(vfs->pAppData);
    File* ours = of(file);
    ours->disk = disk;
    ours->name = name ? name : "";
    // The base layer gets its own base_, not `vfs`, whose pAppData now points at this class.
    const int rc = disk->base_->xOpen(disk->base_, name, ours->real(), flags, out_flags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so null must be
    // passed on.
    ours->header.pMethods = ours->real()->pMethods ? &kMethods : nullptr;
    return rc;
  }

  static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    const File* ours = of(file);
    // Fails before any byte reaches the base file; without a filter, writes go through.
    if (ours->disk->fills_ && ours->disk->fills_(ours->name, offset)) return SQLITE_FULL;
    return methods(file)->xWrite(real(file), data, amount, offset);
  }

  // The entries are positional and follow sqlite3_io_methods. SQLite looks at the shared memory
  // methods from version 2 on, which WAL needs, and at xFetch and xUnfetch from 3.
  static constexpr sqlite3_io_methods kMethods = {
      3,
      [](sqlite3_file* f) { return methods(f)->xClose(real(f)); },
      [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return methods(f)->xRead(real(f), data, amount, offset);
      },
      &FullDisk::write,
      [](sqlite3_file* f, sqlite3_int64 size) { return methods(f)->xTruncate(real(f), size); },
      [](sqlite3_file* f, int flags) { return methods(f)->xSync(real(f), flags); },
      [](sqlite3_file* f, sqlite3_int64* size) { return methods(f)->xFileSize(real(f), size); },
      [](sqlite3_file* f, int level) { return methods(f)->xLock(real(f), level); },
      [](sqlite3_file* f, int level) { return methods(f)->xUnlock(real(f), level); },
      [](sqlite3_file* f, int* out) { return methods(f)->xCheckReservedLock(real(f), out); },
      [](sqlite3_file* f, int op, void* arg) { return methods(f)->xFileControl(real(f), op, arg); },
      [](sqlite3_file* f) { return methods(f)->xSectorSize(real(f)); },
      [](sqlite3_file* f) { return methods(f)->xDeviceCharacteristics(real(f)); },
      [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return methods(f)->xShmMap(real(f), region, size, extend, out);
      },
      [](sqlite3_file* f, int offset, int n, int flags) { return methods(f)->xShmLock(real(f), offset, n, flags); },
      [](sqlite3_file* f) { methods(f)->xShmBarrier(real(f)); },
      [](sqlite3_file* f, int remove) { return methods(f)->xShmUnmap(real(f), remove); },
      [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return methods(f)->xFetch(real(f), offset, amount, out);
      },
      [](sqlite3_file* f, sqlite3_int64 offset, void* page) { return methods(f)->xUnfetch(real(f), offset, page); },
  };

  // Declared before vfs_, whose initialiser copies *base_.
  sqlite3_vfs* base_;
  sqlite3_vfs vfs_;
  Fills fills_;
};

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

class FullDiskImport : public StoreTest {
 protected:
  // The store's connection goes through the layer: it closes before the
  // layer goes.
  void TearDown() override {
    close_database();
    StoreTest::TearDown();
  }
  // Exists before SetUp() and until after TearDown(), so the layer is the default for the test's
  // whole run.
  FullDisk disk;
};

TEST_F(FullDiskImport, SaysTheDiskIsFullAndKeepsTheStore) {
  create("alice", "a-pw");
  request("/matches/save", R"({"userid": 1, "gameId": "g1", "title": "Mine", "state": {"turn": 1}})");
  // Players enough that the file rebuilt from the upload outgrows the disk
  // well after its schema is written.
  std::string sql = std::string("BEGIN;") + kLooseSchema + "INSERT INTO matches VALUES ('g2', 5, 'T', 'open', NULL, 't');";
  // Shared by the 500 players; their names differ, so each pair of name and password stays unique.
  const std::string stored = "pbkdf2-sha256$1000$" + std::string(64, 'a');
  for (int id = 5; id < 505; ++id) {
    // The 100 dots make the file big enough: at least 108 bytes of name and 83 of password times
    // 500 is 95,500, past the 65,536 at which the rebuilt file fails.
    sql += "INSERT INTO users VALUES (" + std::to_string(id) + ", 'player " + std::to_string(id) + std::string(100, '.') +
           "', '" + stored + "', 'F', 'L', 0, 0, 0, 0, 0, 't', 't');";
  }
  sql += "COMMIT;";
  const std::string file = database_file_base64(dir_ / "other.db", sql.c_str());
  const json::value sqlite_replace = json::object{{"data", file}, {"mode", "replace"}};
  const json::value sqlite_merge = json::object{{"data", file}, {"mode", "merge"}};
  const json::value legacy_replace = json::parse(R"({"mode": "replace", "incoming": {"format": "brennix-db-v1",
      "users": [{"userid": 5, "name": "carl", "password": "c"}]}})");
  const auto rebuilt = [](std::string_view name, sqlite3_int64 offset) {
    return name.find("rebuilt.db") != std::string_view::npos && offset >= 64 * 1024;
  };
  // The slash keeps out logs of staged files, whose names can end in brennix.db-wal too.
  const auto store_log = [](std::string_view name, sqlite3_int64) { return ends_with(name, "/brennix.db-wal"); };
  const struct {
    const char* what;
    const char* path;
    const json::value& body;
    FullDisk::Fills fills;
  } cases[] = {
      {"the file rebuilt from the upload", "/import/sqlite", sqlite_replace, rebuilt},
      {"the store, as the new content goes in", "/import/sqlite", sqlite_replace, store_log},
      {"the store, as a merge writes", "/import/sqlite", sqlite_merge, store_log},
      {"the store, as a document replaces it", "/import/legacy-json", legacy_replace, store_log},
  };
  const std::string before = content();
  for (const auto& c : cases) {
    disk.fill(c.fills);
    const auto outcome = db_request(c.path, c.body);
    // Room comes back before the checks, which read and use the same store.
    disk.clear();
    ASSERT_FALSE(outcome.ok()) << c.what << ": " << json::serialize(outcome.value());
    EXPECT_EQ(outcome.error(), "database or disk is full") << c.what;
    EXPECT_EQ(content(), before) << c.what;
    EXPECT_TRUE(staging_leftovers().empty()) << c.what;
    EXPECT_EQ(request("/matches/open", R"({"userid": 1})").at(0).at("title"), "Mine") << c.what;
  }
  // With room again, the same import goes in.
  EXPECT_EQ(request("/import/sqlite", json::serialize(sqlite_replace)), json::parse(R"({"ok": true, "replaced": true})"));
  // alice is gone: ids 5 to 504 are all that is left.
  EXPECT_EQ(scalar_text("SELECT COUNT(*) FROM users"), "500");
}

}  // namespace
}  // namespace brennix::db::test
