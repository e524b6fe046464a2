#include "training/CardStore.h"

#include "common/ListaA1File.h"
#include "data/Database.h"
#include "members/MemberStore.h"

#include <QMap>

namespace kv::training {

namespace {

const QString kCards = QStringLiteral("ficha.MDB");
const QString kFollowUp = QStringLiteral("aco2.MDB");
const QString kNames = QStringLiteral("X1.mdb");

QString measureColumn(int n)
{
    return QStringLiteral("e%1").arg(n);
}

QString nameColumn(int k)
{
    return QStringLiteral("X%1").arg(k);
}

const QString kCardTable = QStringLiteral("ficha");
const QString kFollowUpTable = QStringLiteral("aco2");

const QStringList& cardColumns()
{
    static const QStringList columns = [] {
        QStringList c{QStringLiteral("codigo"), QStringLiteral("m2"), QStringLiteral("OB"), QStringLiteral("dt")};
        for (int n = 1; n <= kMeasureCount; ++n) c << measureColumn(n);
        c << QStringLiteral("P1") << QStringLiteral("P2") << QStringLiteral("P3") << QStringLiteral("PP");
        return c;
    }();
    return columns;
}

const QStringList followUpColumns{QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("DATA"),
                                  QStringLiteral("DD1"), QStringLiteral("DD2"), QStringLiteral("DD3")};

// The member's card rows from the table (a file's alias inside a unit of
// work), remembered in stored order while the card takes them by type.
std::optional<Card> readCard(const Connection& db, const QString& table, const QString& code, LoadedRow* loaded)
{
    *loaded = LoadedRow(kCardTable, QStringLiteral("codigo"), code, cardColumns(), LoadedRow::Extent::AllRows);
    // One statement, so that the order by type and the stored order are of the same rows.
    Rows rows = db.query(QStringLiteral("SELECT *, row_number() OVER (ORDER BY P1, rowid) AS kv_place FROM %1 "
                                        "WHERE codigo = ? ORDER BY rowid")
                             .arg(sqlName(table)),
                         {code});
    std::optional<Card> out;
    QMap<qint64, ExerciseRow> byType;
    while (rows.next()) {
        loaded->take(rows);
        if (!out) {
            out.emplace();
            out->code = code;
        }
        if (rows.integer(QStringLiteral("kv_place")) == 1) {
            out->name = rows.text(QStringLiteral("m2"));
            out->notes = rows.text(QStringLiteral("OB"));
            out->date = rows.text(QStringLiteral("dt"));
            for (int n = 1; n <= kMeasureCount; ++n) out->measures << rows.text(measureColumn(n));
        }
        byType.insert(rows.integer(QStringLiteral("kv_place")),
                      {rows.text(QStringLiteral("P1")), rows.text(QStringLiteral("P2")), rows.text(QStringLiteral("P3")),
                       rows.text(QStringLiteral("PP"))});
    }
    if (out) out->rows = byType.values();
    return out;
}

QList<FollowUpLine> readFollowUp(const Connection& db, const QString& table, const QString& code, LoadedRow* loaded)
{
    *loaded = LoadedRow(kFollowUpTable, QStringLiteral("M1"), code, followUpColumns, LoadedRow::Extent::AllRows);
    QList<FollowUpLine> out;
    Rows rows = db.query(QStringLiteral("SELECT * FROM %1 WHERE M1 = ? ORDER BY rowid").arg(sqlName(table)), {code});
    while (rows.next()) {
        loaded->take(rows);
        out.append({rows.text(QStringLiteral("DD1")), rows.text(QStringLiteral("DD2")), rows.text(QStringLiteral("DD3"))});
    }
    return out;
}

}  // namespace

CardStore::CardStore(DataFolder folder) : folder_(std::move(folder)) {}

std::optional<QString> CardStore::memberCode(const QString& name) const
{
    const auto member = members::MemberStore(folder_).findByName(name);
    if (!member) return std::nullopt;
    return member->code;
}

std::optional<CardHolder> CardStore::holderByPassword(const QString& password) const
{
    const auto member = members::MemberStore(folder_).find(members::MemberKey::Password, password);
    if (!member) return std::nullopt;
    return CardHolder{member->code, member->name, member->cardValidity};
}

std::optional<Card> CardStore::card(const QString& code) const
{
    LoadedCard loaded = load(code);
    if (loaded.card) loaded.card->followUp = loaded.followUp;
    return loaded.card;
}

QList<FollowUpLine> CardStore::followUp(const QString& code) const
{
    LoadedRow unused;
    return readFollowUp(Connection::open(folder_, kFollowUp), kFollowUpTable, code, &unused);
}

LoadedCard CardStore::load(const QString& code) const
{
    LoadedCard out;
    out.card = readCard(Connection::open(folder_, kCards), kCardTable, code, &out.rows.card);
    out.followUp = readFollowUp(Connection::open(folder_, kFollowUp), kFollowUpTable, code, &out.rows.followUp);
    if (out.card) out.card->followUp = out.followUp;
    return out;
}

QList<ExerciseRow> CardStore::prescribedRows(const QString& code) const
{
    QList<ExerciseRow> out;
    Rows rows = Connection::open(folder_, kCards)
                    .query(QStringLiteral("SELECT P1, P2, P3, PP FROM ficha WHERE codigo = ? ORDER BY rowid"), {code});
    while (rows.next())
        if (!rows.text(1).isEmpty()) out.append({rows.text(0), rows.text(1), rows.text(2), rows.text(3)});
    return out;
}

SaveOutcome CardStore::save(const Card& card) const
{
    CardRows none;
    return save(card, none);
}

SaveOutcome CardStore::save(const Card& card, CardRows& loaded) const
{
    UnitOfWork work(folder_, QStringList{kCards, kFollowUp});
    const Connection& db = work.db();
    const QString cards = work.table(kCards, kCardTable);
    const QString lines = work.table(kFollowUp, kFollowUpTable);
    // The card decides whether it is gone; its lines alone changed are a change.
    if (const SaveOutcome o = loaded.card.recheck(db, cards); o != SaveOutcome::Saved) return o;
    if (loaded.followUp.recheck(db, lines) != SaveOutcome::Saved) return SaveOutcome::ChangedElsewhere;

    db.exec(QStringLiteral("DELETE FROM %1 WHERE codigo = ?").arg(cards), {card.code});
    db.exec(QStringLiteral("DELETE FROM %1 WHERE M1 = ?").arg(lines), {card.code});
    Fields common{{QStringLiteral("codigo"), card.code},
                  {QStringLiteral("m2"), card.name},
                  {QStringLiteral("OB"), card.notes},
                  {QStringLiteral("dt"), card.date}};
    for (int n = 1; n <= kMeasureCount; ++n) common.append({measureColumn(n), card.measures.value(n - 1)});
    const QList<ExerciseRow> rows = card.rows.isEmpty() ? QList<ExerciseRow>{ExerciseRow{}} : card.rows;
    for (const ExerciseRow& r : rows) {
        Fields f = common;
        f << qMakePair(QStringLiteral("P1"), QVariant(r.type)) << qMakePair(QStringLiteral("P2"), QVariant(r.series))
          << qMakePair(QStringLiteral("P3"), QVariant(r.weight)) << qMakePair(QStringLiteral("PP"), QVariant(r.order));
        db.insert(cards, f);
    }
    for (const FollowUpLine& l : card.followUp)
        db.insert(lines, {{QStringLiteral("M1"), card.code},
                          {QStringLiteral("M2"), card.name},
                          {QStringLiteral("DATA"), card.date},
                          {QStringLiteral("DD1"), l.date},
                          {QStringLiteral("DD2"), l.what},
                          {QStringLiteral("DD3"), l.value}});
    CardRows written;
    (void)readCard(db, cards, card.code, &written.card);
    (void)readFollowUp(db, lines, card.code, &written.followUp);
    work.commit();
    loaded = written;
    return SaveOutcome::Saved;
}

void CardStore::remove(const QString& code) const
{
    UnitOfWork work(folder_, QStringList{kCards, kFollowUp});
    work.db().exec(QStringLiteral("DELETE FROM %1 WHERE codigo = ?").arg(work.table(kCards, QStringLiteral("ficha"))), {code});
    work.db().exec(QStringLiteral("DELETE FROM %1 WHERE M1 = ?").arg(work.table(kFollowUp, QStringLiteral("aco2"))), {code});
    work.commit();
}

QStringList CardStore::catalogue() const
{
    const PickList& list = PickList::exerciseTypes();
    const QString& n = sqlName(list.name);
    QStringList out;
    Rows rows = Connection::open(folder_, list.file).query(QStringLiteral("SELECT %1 FROM %1 ORDER BY rowid").arg(n));
    while (rows.next()) out << rows.text(0);
    return out;
}

void CardStore::clearCatalogue() const
{
    const PickList& list = PickList::exerciseTypes();
    Connection::open(folder_, list.file).exec(QStringLiteral("DELETE FROM %1").arg(sqlName(list.name)));
}

QStringList CardStore::measureNames() const
{
    QStringList out;
    Rows rows = Connection::open(folder_, kNames).query(QStringLiteral("SELECT * FROM X1 ORDER BY rowid LIMIT 1"));
    const bool found = rows.next();
    for (int k = 1; k <= kMeasureNameCount; ++k) out << (found ? rows.text(nameColumn(k)) : QString());
    return out;
}

bool CardStore::saveMeasureNames(const QStringList& names) const
{
    const Connection db = Connection::open(folder_, kNames);
    const QVariant first = db.scalar(QStringLiteral("SELECT min(rowid) FROM X1"));
    if (!first.isValid()) return false;
    QStringList sets;
    QVariantList values;
    for (int k = 1; k <= kMeasureNameCount; ++k) {
        sets << nameColumn(k) + QStringLiteral(" = ?");
        values << names.value(k - 1);
    }
    values << first;
    db.exec(QStringLiteral("UPDATE X1 SET %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", "))), values);
    return true;
}

}  // namespace kv::training
