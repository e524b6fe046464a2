#include "training/CardStore.h"

#include "base/Dates.h"
#include "common/PickListFile.h"
#include "data/ColumnMap.h"
#include "data/Database.h"
#include "members/MemberStore.h"

#include <QMap>
#include <span>

namespace kv::training {

namespace {

const QString kCards = QStringLiteral("ficha.MDB");
const QString kFollowUp = QStringLiteral("aco2.MDB");
const QString kNames = QStringLiteral("X1.mdb");

// One row of the card file: the card's header and one exercise row.
struct CardFileRow {
    Card card;  // its rows and lines left empty
    ExerciseRow exercise;
};

// One row of the follow-up file: the line, under the member and the card's date.
struct FollowUpFileRow {
    QString code;
    QString name;
    QDate cardDate;
    FollowUpLine line;
};

QDate storedDate(const QString& t)
{
    return dates::parse(t).value_or(QDate());
}

// ---- The card files' columns ------------------------------------------------
using CardCol = ColumnOf<CardFileRow>;
using LineCol = ColumnOf<FollowUpFileRow>;

const CardCol kCardColumns[] = {
    {"codigo", [](const CardFileRow& r) { return r.card.code; }, [](CardFileRow& r, const QString& t) { r.card.code = t; }},
    {"m2", [](const CardFileRow& r) { return r.card.name; }, [](CardFileRow& r, const QString& t) { r.card.name = t; }},
    {"OB", [](const CardFileRow& r) { return r.card.notes; }, [](CardFileRow& r, const QString& t) { r.card.notes = t; }},
    {"dt", [](const CardFileRow& r) { return dates::show(r.card.date); },
     [](CardFileRow& r, const QString& t) { r.card.date = storedDate(t); }},
    {"P1", [](const CardFileRow& r) { return r.exercise.type; }, [](CardFileRow& r, const QString& t) { r.exercise.type = t; }},
    {"P2", [](const CardFileRow& r) { return r.exercise.series; },
     [](CardFileRow& r, const QString& t) { r.exercise.series = t; }},
    {"P3", [](const CardFileRow& r) { return r.exercise.weight; },
     [](CardFileRow& r, const QString& t) { r.exercise.weight = t; }},
    {"PP", [](const CardFileRow& r) { return r.exercise.order; }, [](CardFileRow& r, const QString& t) { r.exercise.order = t; }},
};

const LineCol kFollowUpColumns[] = {
    {"M1", [](const FollowUpFileRow& r) { return r.code; }, [](FollowUpFileRow& r, const QString& t) { r.code = t; }},
    {"M2", [](const FollowUpFileRow& r) { return r.name; }, [](FollowUpFileRow& r, const QString& t) { r.name = t; }},
    {"DATA", [](const FollowUpFileRow& r) { return dates::show(r.cardDate); },
     [](FollowUpFileRow& r, const QString& t) { r.cardDate = storedDate(t); }},
    {"DD1", [](const FollowUpFileRow& r) { return dates::show(r.line.date); },
     [](FollowUpFileRow& r, const QString& t) { r.line.date = storedDate(t); }},
    {"DD2", [](const FollowUpFileRow& r) { return r.line.what; }, [](FollowUpFileRow& r, const QString& t) { r.line.what = t; }},
    {"DD3", [](const FollowUpFileRow& r) { return r.line.value; },
     [](FollowUpFileRow& r, const QString& t) { r.line.value = t; }},
};

// The forty measures, in the card file beside the card's other columns.
const char* const kMeasureColumns[kMeasureCount] = {"e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "e10", "e11", "e12", "e13", "e14", "e15", "e16", "e17", "e18", "e19", "e20", "e21", "e22", "e23", "e24", "e25", "e26", "e27", "e28", "e29", "e30", "e31", "e32", "e33", "e34", "e35", "e36", "e37", "e38", "e39", "e40"};

// The measure names, in the one row of their file.
const char* const kMeasureNameColumns[kMeasureNameCount] = {"X1", "X2", "X3", "X4", "X5", "X6", "X7", "X8", "X9", "X10"};

// columns: the statements of the card files
const QString kCardTable = QStringLiteral("ficha");
const QString kCardKey = QStringLiteral("codigo");
const QString kFollowUpTable = QStringLiteral("aco2");
const QString kFollowUpKey = QStringLiteral("M1");
// One statement, so that the order by type and the stored order are of the same rows.
const QString kReadCard = QStringLiteral("SELECT *, row_number() OVER (ORDER BY P1, rowid) AS kv_place FROM %1 "
                                         "WHERE codigo = ? ORDER BY rowid");
const QString kReadFollowUp = QStringLiteral("SELECT * FROM %1 WHERE M1 = ? ORDER BY rowid");
const QString kDeleteCard = QStringLiteral("DELETE FROM %1 WHERE codigo = ?");
const QString kDeleteFollowUp = QStringLiteral("DELETE FROM %1 WHERE M1 = ?");
const QString kReadNames = QStringLiteral("SELECT * FROM X1 ORDER BY rowid LIMIT 1");
const QString kFirstNameRow = QStringLiteral("SELECT min(rowid) FROM X1");
const QString kWriteNames = QStringLiteral("UPDATE X1 SET %1 WHERE rowid = ?");
// end columns

QStringList namesOf(std::span<const char* const> columns)
{
    QStringList out;
    for (const char* c : columns) out << QString::fromLatin1(c);
    return out;
}

// Every column of a card row: the mapped ones and the measures.
QStringList cardColumnNames()
{
    return columnNames<CardFileRow>(kCardColumns) + namesOf(kMeasureColumns);
}

QMap<QString, QString> textsOfCardRow(const CardFileRow& row)
{
    QMap<QString, QString> out = textsOfRecord<CardFileRow>(kCardColumns, row);
    for (int n = 0; n < kMeasureCount; ++n) out.insert(QString::fromLatin1(kMeasureColumns[n]), row.card.measures.value(n));
    return out;
}

CardFileRow cardRowFromTexts(const QMap<QString, QString>& texts)
{
    CardFileRow row = recordFromTexts<CardFileRow>(kCardColumns, texts);
    for (const char* c : kMeasureColumns) row.card.measures << texts.value(QString::fromLatin1(c));
    return row;
}

// The texts of the columns named, of the row under the cursor.
QMap<QString, QString> textsOfRow(const QStringList& columns, const Rows& rows)
{
    QMap<QString, QString> out;
    for (const QString& c : columns) out.insert(c, rows.text(c));
    return out;
}

Fields fieldsOf(const QMap<QString, QString>& texts)
{
    Fields out;
    for (auto it = texts.begin(); it != texts.end(); ++it) out.append({it.key(), it.value()});
    return out;
}

// The member's card rows from the table (a file's alias inside a unit of
// work), remembered in stored order while the card takes them by type.
std::optional<Card> readCard(const Connection& db, const QString& table, const QString& code, LoadedRow* loaded)
{
    const QStringList columns = cardColumnNames();
    *loaded = LoadedRow(kCardTable, kCardKey, code, columns, LoadedRow::Extent::AllRows);
    Rows rows = db.query(kReadCard.arg(sqlName(table)), {code});
    QMap<qint64, QMap<QString, QString>> byType;
    while (rows.next()) {
        loaded->take(rows);
        byType.insert(rows.integer(QStringLiteral("kv_place")), textsOfRow(columns, rows));
    }
    return cardFromTexts({byType.values(), {}});
}

QList<FollowUpLine> readFollowUp(const Connection& db, const QString& table, const QString& code, LoadedRow* loaded)
{
    const QStringList columns = columnNames<FollowUpFileRow>(kFollowUpColumns);
    *loaded = LoadedRow(kFollowUpTable, kFollowUpKey, code, columns, LoadedRow::Extent::AllRows);
    QList<FollowUpLine> out;
    Rows rows = db.query(kReadFollowUp.arg(sqlName(table)), {code});
    while (rows.next()) {
        loaded->take(rows);
        out.append(recordFromTexts<FollowUpFileRow>(kFollowUpColumns, textsOfRow(columns, rows)).line);
    }
    return out;
}

}  // namespace

QStringList measureColumns()
{
    return namesOf(kMeasureColumns);
}

QStringList measureNameColumns()
{
    return namesOf(kMeasureNameColumns);
}

CardTexts textsOfCard(const Card& card)
{
    CardTexts out;
    CardFileRow row;
    row.card = card;
    row.card.rows.clear();
    row.card.followUp.clear();
    const QList<ExerciseRow> exercises = card.rows.isEmpty() ? QList<ExerciseRow>{ExerciseRow{}} : card.rows;
    for (const ExerciseRow& e : exercises) {
        row.exercise = e;
        out.cardRows << textsOfCardRow(row);
    }
    for (const FollowUpLine& l : card.followUp)
        out.followUpRows << textsOfRecord<FollowUpFileRow>(kFollowUpColumns, {card.code, card.name, card.date, l});
    return out;
}

std::optional<Card> cardFromTexts(const CardTexts& texts)
{
    if (texts.cardRows.isEmpty()) return std::nullopt;
    Card out;
    for (const QMap<QString, QString>& t : texts.cardRows) {
        const CardFileRow row = cardRowFromTexts(t);
        if (out.rows.isEmpty()) out = row.card;
        out.rows << row.exercise;
    }
    for (const QMap<QString, QString>& t : texts.followUpRows)
        out.followUp << recordFromTexts<FollowUpFileRow>(kFollowUpColumns, t).line;
    return out;
}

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
    return load(code).card;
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
    const QStringList columns = cardColumnNames();
    Rows rows = Connection::open(folder_, kCards).query(kReadCard.arg(kCardTable), {code});
    QList<ExerciseRow> out;
    while (rows.next()) {
        const ExerciseRow r = cardRowFromTexts(textsOfRow(columns, rows)).exercise;
        if (!r.series.isEmpty()) out.append(r);
    }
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

    db.exec(kDeleteCard.arg(cards), {card.code});
    db.exec(kDeleteFollowUp.arg(lines), {card.code});
    const CardTexts texts = textsOfCard(card);
    for (const QMap<QString, QString>& row : texts.cardRows) db.insert(cards, fieldsOf(row));
    for (const QMap<QString, QString>& row : texts.followUpRows) db.insert(lines, fieldsOf(row));
    CardRows written;
    (void)readCard(db, cards, card.code, &written.card);
    (void)readFollowUp(db, lines, card.code, &written.followUp);
    work.commit();
    loaded = written;
    return SaveOutcome::Saved;
}

SaveOutcome CardStore::remove(const CardRows& loaded) const
{
    // Neither a card nor a line read: nothing the window showed is stored.
    if (!loaded.card.found() && !loaded.followUp.found()) return SaveOutcome::DeletedElsewhere;
    UnitOfWork work(folder_, QStringList{kCards, kFollowUp});
    const Connection& db = work.db();
    const QString cards = work.table(kCards, kCardTable);
    const QString lines = work.table(kFollowUp, kFollowUpTable);
    const SaveOutcome card = loaded.card.recheck(db, cards);
    const SaveOutcome followUp = loaded.followUp.recheck(db, lines);
    if (card != SaveOutcome::Saved || followUp != SaveOutcome::Saved) {
        // A part gone and the other as it was with no rows: all of it is gone.
        const auto goneNow = [](SaveOutcome o, const LoadedRow& row) {
            return o == SaveOutcome::DeletedElsewhere || (o == SaveOutcome::Saved && !row.found());
        };
        return goneNow(card, loaded.card) && goneNow(followUp, loaded.followUp) ? SaveOutcome::DeletedElsewhere
                                                                                : SaveOutcome::ChangedElsewhere;
    }
    const QString code = loaded.card.key().toString();
    db.exec(kDeleteCard.arg(cards), {code});
    db.exec(kDeleteFollowUp.arg(lines), {code});
    work.commit();
    return SaveOutcome::Saved;
}

QStringList CardStore::catalogue() const
{
    return readPickListAsAdded(folder_, PickList::exerciseTypes());
}

void CardStore::clearCatalogue() const
{
    (void)emptyPickList(folder_, PickList::exerciseTypes());
}

QStringList CardStore::measureNames() const
{
    QStringList out;
    Rows rows = Connection::open(folder_, kNames).query(kReadNames);
    const bool found = rows.next();
    for (const QString& column : measureNameColumns()) out << (found ? rows.text(column) : QString());
    return out;
}

bool CardStore::saveMeasureNames(const QStringList& names) const
{
    const Connection db = Connection::open(folder_, kNames);
    const QVariant first = db.scalar(kFirstNameRow);
    if (!first.isValid()) return false;
    QStringList sets;
    QVariantList values;
    for (int k = 0; k < kMeasureNameCount; ++k) {
        sets << measureNameColumns().at(k) + QStringLiteral(" = ?");
        values << names.value(k);
    }
    values << first;
    db.exec(kWriteNames.arg(sets.join(QStringLiteral(", "))), values);
    return true;
}

}  // namespace kv::training
