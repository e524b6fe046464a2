#pragma once
#include "data/DataFolder.h"
#include "data/LoadedRow.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv::training {

// Four assessments of ten measures: measure k of assessment j is number
// 10 (j - 1) + k.
constexpr int kMeasureCount = 40;
constexpr int kMeasureNameCount = 10;

// One exercise row of a card. A row without a series is on the card but
// not prescribed: the printouts and the member's look-up pass over it.
struct ExerciseRow {
    QString type;
    QString series;
    QString weight;
    QString order;
    bool operator==(const ExerciseRow&) const = default;
};

// A dated follow-up measurement: what was measured and its value.
struct FollowUpLine {
    QDate date;  // none for a stored text that is no day
    QString what;
    QString value;
    bool operator==(const FollowUpLine&) const = default;
};

// A member's card: the exercise rows, the card's date, notes and measures
// (kept on each of its rows in the card file) and the follow-up lines.
struct Card {
    QString code;  // the member code, the key of the card
    QString name;
    QString notes;
    QDate date;  // none for a stored text that is no day
    QStringList measures;  // kMeasureCount texts, as typed
    QList<ExerciseRow> rows;
    QList<FollowUpLine> followUp;
    bool operator==(const Card&) const = default;
};

// The stored rows a member's card was shown from: its exercise rows and its
// follow-up lines, as read (none read for a member without a card).
struct CardRows {
    LoadedRow card;
    LoadedRow followUp;
};

// A member's card as the card window loads it, with what its save rechecks.
struct LoadedCard {
    std::optional<Card> card;      // nothing when the member has no card row
    QList<FollowUpLine> followUp;  // the member's lines, with or without a card
    CardRows rows;
};

// The member the card look-up finds by the member's own password.
struct CardHolder {
    QString code;
    QString name;
    QString validity;  // as stored
};

// The exercise card store ("ficha.MDB"), the follow-up store ("aco2.MDB"),
// the names of the measures ("X1.mdb") and the exercise type catalogue
// ("P1.mdb"), with the member record read for names and codes. Every call
// opens what it needs and lets it go before it returns; values reach every
// statement bound. Throws DbError.
class CardStore {
public:
    explicit CardStore(DataFolder folder);

    // The members of that name (letter case disregarded), and the one to
    // show: the member on screen when she is one of them (see Namesakes).
    Namesakes members(const QString& name, const QString& shownCode = {}) const;
    // The first member whose password is the text (letter case disregarded).
    std::optional<CardHolder> holderByPassword(const QString& password) const;

    // The member's stored card: its rows ordered by type, the date, notes and
    // measures of its first row, and its follow-up lines; nothing when the
    // member has no card row.
    std::optional<Card> card(const QString& code) const;
    QList<FollowUpLine> followUp(const QString& code) const;
    // The card and follow-up lines of the member for the card window.
    LoadedCard load(const QString& code) const;
    // The rows of the member's card that have a series, in the order stored.
    QList<ExerciseRow> prescribedRows(const QString& code) const;

    // Replaces the member's card and follow-up lines, both files together.
    // A card without exercise rows is kept as one empty row, so that its
    // date, notes and measures are not lost. With the rows the window loaded
    // (loaded), nothing is written when another window changed, added or
    // deleted the member's card or lines meanwhile; once saved, loaded holds
    // the rows as written. With none (a default CardRows), whatever is
    // stored is replaced.
    [[nodiscard]] SaveOutcome save(const Card& card, CardRows& loaded) const;
    [[nodiscard]] SaveOutcome save(const Card& card) const;
    // Deletes the member's card and follow-up lines the window loaded, both
    // files together, only while both are stored as loaded: a card or lines
    // changed, added or deleted meanwhile (the card of another member's
    // save, say) stay, and the outcome says so (DeletedElsewhere when none of
    // it is stored any more, or the window loaded nothing). A member loaded
    // without a card or lines who still has none has nothing to delete:
    // Saved, with nothing written.
    [[nodiscard]] SaveOutcome remove(const CardRows& loaded) const;

    // The exercise types in the catalogue file's own order.
    QStringList catalogue() const;
    void clearCatalogue() const;

    // The ten measure names of the shipped row; empty texts when the table
    // has no row.
    QStringList measureNames() const;
    // Rewrites the names in the row; answers false (writing nothing) when
    // the table has no row.
    [[nodiscard]] bool saveMeasureNames(const QStringList& names) const;

private:
    DataFolder folder_;
};

}  // namespace kv::training
