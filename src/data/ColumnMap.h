#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <span>

namespace kv {

// One column of a record's file: its name, and how the record's field is
// written to it and read back from it (the column's stored text). A record
// type keeps one table of these beside it: the only place its columns are
// named outside the data definition.
template <class R>
struct ColumnOf {
    const char* name;
    QString (*write)(const R&);
    void (*read)(R&, const QString&);
};

// The names of the mapped columns, in the table's order.
template <class R>
QStringList columnNames(std::span<const ColumnOf<R>> map)
{
    QStringList out;
    for (const ColumnOf<R>& c : map) out << QString::fromLatin1(c.name);
    return out;
}

// The record from its columns' texts (a column the texts lack reads as empty).
template <class R>
R recordFromTexts(std::span<const ColumnOf<R>> map, const QMap<QString, QString>& texts)
{
    R r{};
    for (const ColumnOf<R>& c : map) c.read(r, texts.value(QString::fromLatin1(c.name)));
    return r;
}

// The record's fields as their columns' texts.
template <class R>
QMap<QString, QString> textsOfRecord(std::span<const ColumnOf<R>> map, const R& r)
{
    QMap<QString, QString> out;
    for (const ColumnOf<R>& c : map) out.insert(QString::fromLatin1(c.name), c.write(r));
    return out;
}

}  // namespace kv
