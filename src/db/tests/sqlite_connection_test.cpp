/*
 * Checks the SQLite wrapper: its statement cache, nested use of one query text, rollback and error
 * texts. Each test opens its own in-memory database, so nothing carries over between them.
 */
#include "sqlite_connection.hpp"

#include <gtest/gtest.h>

#include <string>

#include "store_error.hpp"

namespace brennix::db {
namespace {

Connection memory_connection() { return Connection(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); }

TEST(SqliteConnection, CacheKeepsAtMostItsCapacityAndReusesStatements) {
  auto connection = memory_connection();
  // Twenty different texts must exceed the capacity, or the count below would not reach it.
  for (int i = 0; i < 20; ++i) {
    auto query = connection.prepare("SELECT " + std::to_string(i));
    ASSERT_TRUE(query.step());
    EXPECT_EQ(query.integer(0), i);
  }
  EXPECT_EQ(connection.cached_statement_count(), Connection::kStatementCacheCapacity);
  // A reused statement starts clean: no row left over, no old binding.
  for (int round = 0; round < 2; ++round) {
    auto query = connection.prepare("SELECT ?1");
    // Round 0 binds 5 and stops on its row. Round 1 binds nothing, so an INTEGER there would be
    // the old 5.
    if (round == 0) query.bind(1, std::int64_t{5});
    ASSERT_TRUE(query.step());
    EXPECT_EQ(query.column_type(0), round == 0 ? SQLITE_INTEGER : SQLITE_NULL);
  }
}

TEST(SqliteConnection, TheSameTextCanStepTwiceAtOnce) {
  auto connection = memory_connection();
  connection.exec("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1), (2);");
  int pairs = 0;
  auto outer = connection.prepare("SELECT x FROM t");
  while (outer.step()) {
    // Must be a separate statement: sharing the outer one would disturb its position. Two outer
    // rows times two inner rows give 4 pairs.
    auto inner = connection.prepare("SELECT x FROM t");
    while (inner.step()) ++pairs;
  }
  EXPECT_EQ(pairs, 4);
}

TEST(SqliteConnection, ATransactionNotCommittedIsRolledBack) {
  auto connection = memory_connection();
  connection.exec("CREATE TABLE t (x INTEGER)");
  {
    // Leaves its scope without commit(), so row 1 must vanish and the next transaction must be
    // able to begin.
    ImmediateTransaction transaction(connection);
    connection.exec("INSERT INTO t VALUES (1)");
  }
  {
    ImmediateTransaction transaction(connection);
    connection.exec("INSERT INTO t VALUES (2)");
    transaction.commit();
  }
  auto query = connection.prepare("SELECT group_concat(x) FROM t");
  ASSERT_TRUE(query.step());
  EXPECT_EQ(query.text(0), "2");
}

TEST(SqliteConnection, ErrorsCarrySqlitesText) {
  auto connection = memory_connection();
  try {
    connection.prepare("SELECT * FROM missing");
    ADD_FAILURE() << "prepared";
  } catch (const StoreError& error) {
    EXPECT_STREQ(error.what(), "no such table: missing");
  }
  // Text after the first statement is an error, not silently dropped.
  EXPECT_THROW(connection.prepare("SELECT 1; SELECT 2"), StoreError);
}

}  // namespace
}  // namespace brennix::db
