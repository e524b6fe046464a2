#pragma once

struct sqlite3;

namespace kv {

// The text comparison of the data files ("KVTEXT": letter case never counts,
// accents count for equality only), on a raw SQLite connection. Every
// connection that touches the data files must have it.
int registerFoldedCollation(sqlite3* connection);

// LIKE with the same disregard of letter case in every alphabet (the engine's
// own LIKE folds only the letters A to Z, so "joão%" would miss "JOÃO").
int registerFoldedLike(sqlite3* connection);

// Amounts summed in SQL as the program reads them (a text amount by
// Money::read, a sum past 64 bits the overflowed amount):
// kv_cents(x) is an amount in cents (NULL stays NULL); kv_money_sum(x) sums
// amounts, skipping NULL, and is 0 over no rows.
int registerMoneyFunctions(sqlite3* connection);

}  // namespace kv
