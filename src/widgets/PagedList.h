#pragma once
#include "common/TextRules.h"

#include <QAbstractListModel>
#include <QHash>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv {

// The entries of a long list box (every member name), read a block at a
// time when a row is shown, never copied whole: the box knows how many
// entries there are, and the type-ahead asks the source for the first entry
// that begins with what is typed. Give it to a list box with setModel; the
// box then measures no entries to size itself (AdjustToMinimumContentsLength).
class PagedList : public QAbstractListModel {
    Q_OBJECT
public:
    struct Source {
        std::function<int()> count;
        std::function<QStringList(int first, int count)> read;
        // The position of the first entry that begins with the text, letter case aside.
        std::function<std::optional<int>(const QString& text)> firstBeginningWith;
        // Lets the file go once a burst of reads is over.
        std::function<void()> release;
    };

    explicit PagedList(Source source, QObject* parent = nullptr);

    // Counts the entries anew and forgets those read; throws DbError (the list is then empty).
    void reload();

    // Entries a block reads (256 unless changed); a list made while a test
    // has set the default reads blocks of that size.
    static void setDefaultBlockSize(int entries);

    // CompletaCombo over the whole list: the text left of the caret plus the
    // typed character, looked up from the top.
    std::optional<Completion> complete(const QString& text, int caret, int keyAscii);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    // A block that could not be read: its entries show empty.
    void dataError(const QString& message);

private:
    QString entry(int row) const;
    void releaseLater() const;

    Source source_;
    int block_;
    int count_ = 0;
    mutable QHash<int, QStringList> blocks_;
    mutable bool releasePending_ = false;
};

}  // namespace kv
