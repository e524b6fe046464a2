#include "training/CardStore.h"

#include "base/Dates.h"
#include "common/PickListFile.h"
#include "data/Database.h"
#include "data/RecordTable.h"
#include "members/MemberStore.h"
#include "training/TextListColumns.h"

#include <QMap>
#include <variant>

namespace kv::training {

namespace {

// One row of the card file: the card's header and one exercise row.
struct CardFileRow {
    QString code;
    QString name;
    QString notes;
    QDate date;
    QStringList measures;
    QString type;
    QString series;
    QString weight;
    QString order;
};

// One row of the follow-up file: the line, under the member and the card's date.
struct FollowUpFileRow {
    QString code;
    QString name;
    QDate cardDate;
    QDate date;
    QString what;
    QString value;
};

// The one row of the measure names.
struct MeasureNames {
    QStringList names;
};

static_assert(std::size(kMeasureColumnNames) == kMeasureCount && std::size(kMeasureNameColumnNames) == kMeasureNameCount);
constexpr Kept kShown = Kept::AsShown;

// columns: the card files, every day kept as shown
const std::array<FieldColumn<CardFileRow>, 8> kCardRowColumns{{
    {"codigo", &CardFileRow::code}, {"m2", &CardFileRow::name},     {"OB", &CardFileRow::notes},  {"dt", &CardFileRow::date, kShown},
    {"P1", &CardFileRow::type},     {"P2", &CardFileRow::series},   {"P3", &CardFileRow::weight}, {"PP", &CardFileRow::order},
}};
const auto kCardColumns = joinedColumns(kCardRowColumns, listColumns<CardFileRow, &CardFileRow::measures>(kMeasureColumnNames));
const RecordTable<CardFileRow> kCards("ficha.MDB", "ficha", kCardColumns, {&CardFileRow::code});
// One statement, so that the order by type and the stored order are of the same rows.
const QString kReadCard = QStringLiteral("SELECT %2, row_number() OVER (ORDER BY P1, rowid) AS kv_place FROM %1 "
                                         "WHERE codigo = ? ORDER BY rowid");
const QString kCardRowsInOrder = QStringLiteral("WHERE codigo = ? ORDER BY rowid");

const FieldColumn<FollowUpFileRow> kFollowUpColumns[] = {
    {"M1", &FollowUpFileRow::code},           {"M2", &FollowUpFileRow::name},  {"DATA", &FollowUpFileRow::cardDate, kShown},
    {"DD1", &FollowUpFileRow::date, kShown}, {"DD2", &FollowUpFileRow::what}, {"DD3", &FollowUpFileRow::value},
};
const RecordTable<FollowUpFileRow> kFollowUps("aco2.MDB", "aco2", kFollowUpColumns, {&FollowUpFileRow::code});
const QString kLinesInOrder = QStringLiteral("WHERE M1 = ? ORDER BY rowid");

const auto kNameColumns = listColumns<MeasureNames, &MeasureNames::names>(kMeasureNameColumnNames);
// The names ship in the file's one row.
const RecordTable<MeasureNames> kMeasureNames("X1.mdb", "X1", kNameColumns, {});
// end columns

CardFileRow cardRowOf(const Card& card, const ExerciseRow& e)
{
    return {card.code, card.name, card.notes, card.date, card.measures, e.type, e.series, e.weight, e.order};
}

// The card of its rows: the header of the first, an exercise row of each.
std::optional<Card> cardOfRows(const QList<CardFileRow>& rows)
{
    if (rows.isEmpty()) return std::nullopt;
    const CardFileRow& first = rows.first();
    Card out{first.code, first.name, first.notes, first.date, first.measures, {}, {}};
    for (const CardFileRow& r : rows) out.rows.append({r.type, r.series, r.weight, r.order});
    return out;
}

FollowUpLine lineOf(const FollowUpFileRow& r)
{
    return {r.date, r.what, r.value};
}

// The card file's rows of the member, remembered in stored order while they
// come in the order by type.
QList<CardFileRow> readCardRows(const Connection& db, const QString& table, const QString& code, LoadedRow* loaded)
{
    *loaded = LoadedRow(kCards.table(), kCards.keyColumns().value(0), code, kCards.columnNames(), LoadedRow::Extent::AllRows);
    Rows rows = db.query(kReadCard.arg(sqlName(table), kCards.selected()), {code});
    QMap<qint64, CardFileRow> byType;
    while (rows.next()) {
        loaded->take(rows);
        byType.insert(rows.integer(QStringLiteral("kv_place")), kCards.read(rows));
    }
    return byType.values();
}

// The member's card from the table (a file's alias inside a unit of work).
std::optional<Card> readCard(const Connection& db, const QString& table, const QString& code, LoadedRow* loaded)
{
    return cardOfRows(readCardRows(db, table, code, loaded));
}

QList<FollowUpLine> readFollowUp(const Connection& db, const QString& table, const QString& code, LoadedRow* loaded)
{
    *loaded = LoadedRow(kFollowUps.table(), kFollowUps.keyColumns().value(0), code, kFollowUps.columnNames(),
                        LoadedRow::Extent::AllRows);
    QList<FollowUpLine> out;
    Rows rows = db.query(kFollowUps.selectListed(kLinesInOrder, table), {code});
    while (rows.next()) {
        loaded->take(rows);
        out.append(lineOf(kFollowUps.read(rows)));
    }
    return out;
}

// The card's rows as the save writes them: one per exercise row, or one
// empty row for a card without any.
QList<CardFileRow> cardRowsOf(const Card& card)
{
    const QList<ExerciseRow> exercises = card.rows.isEmpty() ? QList<ExerciseRow>{ExerciseRow{}} : card.rows;
    QList<CardFileRow> out;
    for (const ExerciseRow& e : exercises) out << cardRowOf(card, e);
    return out;
}

QList<FollowUpFileRow> followUpRowsOf(const Card& card)
{
    QList<FollowUpFileRow> out;
    for (const FollowUpLine& l : card.followUp) out << FollowUpFileRow{card.code, card.name, card.date, l.date, l.what, l.value};
    return out;
}

}  // namespace

CardStore::CardStore(DataFolder folder) : folder_(std::move(folder)) {}

Namesakes CardStore::members(const QString& name, const QString& shownCode) const
{
    return members::MemberStore(folder_).namesakes(members::MemberKey::Name, name, shownCode);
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
    return readFollowUp(Connection::open(folder_, kFollowUps.file()), kFollowUps.table(), code, &unused);
}

LoadedCard CardStore::load(const QString& code) const
{
    LoadedCard out;
    out.card = readCard(Connection::open(folder_, kCards.file()), kCards.table(), code, &out.rows.card);
    out.followUp = readFollowUp(Connection::open(folder_, kFollowUps.file()), kFollowUps.table(), code, &out.rows.followUp);
    if (out.card) out.card->followUp = out.followUp;
    return out;
}

QList<ExerciseRow> CardStore::prescribedRows(const QString& code) const
{
    QList<ExerciseRow> out;
    for (const CardFileRow& r : kCards.listed(Connection::open(folder_, kCards.file()), kCardRowsInOrder, {code}))
        if (!r.series.isEmpty()) out.append({r.type, r.series, r.weight, r.order});
    return out;
}

SaveOutcome CardStore::save(const Card& card) const
{
    CardRows none;
    return save(card, none);
}

SaveOutcome CardStore::save(const Card& card, CardRows& loaded) const
{
    UnitOfWork work(folder_, QStringList{kCards.file(), kFollowUps.file()});
    const Connection& db = work.db();
    const QString cards = work.table(kCards.file(), kCards.table());
    const QString lines = work.table(kFollowUps.file(), kFollowUps.table());
    // The card decides whether it is gone; its lines alone changed are a change.
    if (const SaveOutcome o = loaded.card.recheck(db, cards); o != SaveOutcome::Saved) return o;
    if (loaded.followUp.recheck(db, lines) != SaveOutcome::Saved) return SaveOutcome::ChangedElsewhere;

    // Each line keeps what it stored and the window could not read (a day "31/02/2026").
    QList<Fields> cardLines;
    for (const CardFileRow& row : cardRowsOf(card)) cardLines << kCards.fields(row);
    cardLines = kCards.keepingStoredRows(db, {card.code}, cardLines, cards);
    QList<Fields> followUpLines;
    for (const FollowUpFileRow& row : followUpRowsOf(card)) followUpLines << kFollowUps.fields(row);
    followUpLines = kFollowUps.keepingStoredRows(db, {card.code}, followUpLines, lines);
    (void)kCards.remove(db, {card.code}, cards);
    (void)kFollowUps.remove(db, {card.code}, lines);
    for (const Fields& line : cardLines) (void)kCards.insertRow(db, line, cards);
    for (const Fields& line : followUpLines) (void)kFollowUps.insertRow(db, line, lines);
    CardRows written;
    (void)readCard(db, cards, card.code, &written.card);
    (void)readFollowUp(db, lines, card.code, &written.followUp);
    work.commit();
    loaded = written;
    return SaveOutcome::Saved;
}

SaveOutcome CardStore::remove(const CardRows& loaded) const
{
    if (!loaded.card.isLoaded()) return SaveOutcome::DeletedElsewhere;
    UnitOfWork work(folder_, QStringList{kCards.file(), kFollowUps.file()});
    const Connection& db = work.db();
    const QString cards = work.table(kCards.file(), kCards.table());
    const QString lines = work.table(kFollowUps.file(), kFollowUps.table());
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
    // Shown without a card or lines, and still without: gone as shown, nothing to write.
    if (!loaded.card.found() && !loaded.followUp.found()) return SaveOutcome::Saved;
    const QString code = loaded.card.key().toString();
    (void)kCards.remove(db, {code}, cards);
    (void)kFollowUps.remove(db, {code}, lines);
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
    const std::optional<MeasureNames> stored = kMeasureNames.find(Connection::open(folder_, kMeasureNames.file()), {});
    QStringList out = stored ? stored->names : QStringList();
    out.resize(kMeasureNameCount);
    return out;
}

bool CardStore::saveMeasureNames(const QStringList& names) const
{
    return kMeasureNames.update(Connection::open(folder_, kMeasureNames.file()), MeasureNames{names});
}

}  // namespace kv::training
