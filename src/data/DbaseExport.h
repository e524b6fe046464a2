#pragma once
#include <QDate>
#include <QString>

namespace kv {

class Connection;

// The widest character field of the format, in bytes: a longer text is cut.
constexpr int kDbaseTextWidth = 254;

// Writes every row of a table of an open file as a dBase III file in a folder
// (what "SELECT * INTO [Dbase III; DATABASE=folder].[name.dbf] FROM [table]"
// does), for programs outside the system that read that format.
//
// Fields keep the column names (at most 10 characters); text columns become
// character fields as wide as their longest value, in the Windows-1252 code
// page; dates become date fields, amounts numbers with two decimals, whole
// numbers numbers. The file is built in memory and written whole, readable by
// other accounts; an existing file of that name is replaced only once the new
// one is on the disk. Answers the number of rows written; throws DbError.
int exportToDbase3(const Connection& db, const QString& table, const QString& folder, const QString& fileName,
                   const QDate& today);

}  // namespace kv
