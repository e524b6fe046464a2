/*
 * Turns a parsed template and a report's input into ReportContent: text already selected, sorted
 * and formatted. buildReport opens the data file, reads the table's columns and goes through the
 * template's texts once without rows, which finds faults and collects the columns named. It then
 * queries the rows, keeps just those columns, sorts, and expands the same texts again with values.
 * Column positions therefore come in two numberings, the full table's up to the query and the
 * narrowed table's for the rows held in memory. Trouble on the way is thrown as Fault or DbError
 * and leaves buildReport as a message with no content.
 */
#include "reports/ReportModel.h"

#include "base/Dates.h"
#include "base/Money.h"
#include "data/Database.h"
#include "base/TextFold.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <algorithm>

namespace kv::reports {

namespace {

struct Fault {
    QString message;
};

// The table a report reads: its real column names and stored kinds.
struct TableInfo {
    QString file;
    QString name;
    QStringList columns;
    QList<ValueKind> kinds;
    QHash<QString, int> index;  // by lower-case name

    // Position of a column in this table's own numbering, or -1. What stands before the last dot
    // is dropped without being compared, so "Alunos.Nome" and "nome" find the same column.
    int find(const QString& column) const
    {
        QString name = column.trimmed();
        if (const int dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0) name = name.mid(dot + 1);
        return index.value(name.toLower(), -1);
    }
};

using Row = QVariantList;

// Makes a name usable as an SQL identifier: inner quotes are doubled, so a"b becomes "a""b". Names
// cannot be bound as parameters, hence this for tables and columns.
QString quoted(const QString& identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The declared column type decides how raw values are read later, above all whether an integer
// means cents.
ValueKind storedKind(const QString& declared)
{
    switch (columnKindOf(declared)) {
    case ColumnKind::Date: return ValueKind::Date;
    case ColumnKind::Money: return ValueKind::Money;
    case ColumnKind::Integer: return ValueKind::Number;
    case ColumnKind::Text: break;
    }
    return ValueKind::Text;
}

// Finds the table and reads its columns. With no name wanted, the file must hold exactly one table
// besides SQLite's own and kv_meta; otherwise the name is matched without regard to case and the
// spelling of the file is kept.
TableInfo tableInfo(const Connection& db, const QString& wanted)
{
    TableInfo info;
    info.file = db.fileName();
    QStringList tables;
    Rows list = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name <> 'kv_meta'"));
    while (list.next()) tables << list.text(0);
    if (wanted.isEmpty()) {
        if (tables.size() != 1)
            throw Fault{QStringLiteral("O arquivo %1 tem mais de uma tabela; o modelo deve indicar qual.").arg(info.file)};
        info.name = tables.first();
    } else {
        for (const QString& t : tables)
            if (t.compare(wanted, Qt::CaseInsensitive) == 0) info.name = t;
        if (info.name.isEmpty())
            throw Fault{QStringLiteral("A tabela %1 não existe no arquivo %2.").arg(wanted, info.file)};
    }
    Rows cols = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(info.name)));
    while (cols.next()) {
        const QString name = cols.text(QStringLiteral("name"));
        // The size before the append is the position the column is about to take, so index,
        // columns and kinds stay in step.
        info.index.insert(name.toLower(), int(info.columns.size()));
        info.columns << name;
        info.kinds << storedKind(cols.text(QStringLiteral("type")));
    }
    return info;
}

// ---------------------------------------------------------------- values

QDate dateOf(const QVariant& v)
{
    const QString s = v.toString().trimmed();
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
    if (iso.match(s).hasMatch()) return dates::fromIso(s.left(10));
    if (const auto d = dates::parse(s)) return *d;
    return {};
}

bool isText(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<QString>();
}

// Reads an amount by how it is held: an integer in a Money column is cents (1250 is 12.50), while
// text, and a number in a column of another kind, goes through Money::parse. Nothing comes back
// for null or unreadable values, and the callers choose what that means.
std::optional<Money> moneyOf(const QVariant& v, ValueKind stored)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
    if (!isText(v) && stored == ValueKind::Money) return Money::fromCents(v.toLongLong());
    return Money::parse(v.toString().trimmed());
}

// Auto means "as the column is stored"; a kind given outright wins over the stored one.
ValueKind effective(ValueKind wanted, ValueKind stored)
{
    return wanted == ValueKind::Auto ? stored : wanted;
}

// The text a reader sees. Null gives an empty text, and a date or amount that cannot be read is
// shown as it is stored instead of vanishing. The stored kind is needed beside the wanted one
// because it tells moneyOf how to read the raw value.
QString format(const QVariant& v, ValueKind kind, ValueKind stored)
{
    if (v.isNull() || !v.isValid()) return QString();
    switch (effective(kind, stored)) {
    case ValueKind::Date: {
        const QDate d = dateOf(v);
        return d.isValid() ? dates::show(d) : v.toString();
    }
    case ValueKind::Money: {
        if (isText(v) && v.toString().trimmed().isEmpty()) return QString();
        const auto m = moneyOf(v, stored);
        return m ? m->format() : v.toString();
    }
    default: return v.toString();
    }
}

// Orders two values by the kind they are shown as, returning a negative, zero or positive number.
// As numbers, "9" comes before "10", which text order would reverse.
int compare(const QVariant& a, const QVariant& b, ValueKind kind, ValueKind stored)
{
    switch (effective(kind, stored)) {
    case ValueKind::Date: {
        const QDate x = dateOf(a), y = dateOf(b);
        // Two unreadable dates are equal here, both being the invalid QDate; this must come before
        // the validity tests, which would otherwise put each before the other and break the sort.
        // A single unreadable date goes first.
        if (x == y) return 0;
        if (!x.isValid()) return -1;
        if (!y.isValid()) return 1;
        return x < y ? -1 : 1;
    }
    case ValueKind::Money: {
        // Missing and unreadable amounts count as zero, so they sort between negative and positive
        // ones.
        const qint64 x = moneyOf(a, stored).value_or(Money()).cents();
        const qint64 y = moneyOf(b, stored).value_or(Money()).cents();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case ValueKind::Number: {
        bool okA = false, okB = false;
        // A decimal comma is read as a dot, so "1,5" compares as 1.5.
        const double x = QString(a.toString()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okA);
        const double y = QString(b.toString()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okB);
        if (okA && okB) return x < y ? -1 : (x > y ? 1 : 0);
        // Values that are not numbers, empty ones included, go before the numbers; two of them
        // fall through to the text comparison below.
        if (okA != okB) return okA ? 1 : -1;
        break;
    }
    default: break;
    }
    return compareFolded(a.toString(), b.toString());
}

// ---------------------------------------------------------------- placeholders

struct Scope {
    const Row* row = nullptr;  // the row whose columns {COLUMN} shows
    QList<const Row*> rows;    // the rows that {count} and {sum:...} cover
};

// Replaces the {...} placeholders of template texts. Checking and expanding share one walk, told
// apart by a null scope, so a placeholder is checked by the same rules that later fill it. The
// table and the formulas are held by reference and must outlive the object.
class Expander {
public:
    Expander(const TableInfo& table, const QMap<int, QString>& formulas, const QString& gym, const QDate& today,
             const QHash<QString, ValueKind>& shownKinds)
        : table_(table), formulas_(formulas), gym_(gym), today_(today), shownKinds_(shownKinds)
    {
    }

    // The two flags let a caller drop a line that has nothing to say: "Plano: {PLANO}" with PLANO
    // null gives the text "Plano: ", placeholders true and anyValue false.
    struct Result {
        QString text;
        bool placeholders = false;
        bool anyValue = false;
    };

    // Checks every placeholder of a text against the table.
    void check(const QString& text) const { walk(text, nullptr); }

    Result expand(const QString& text, const Scope& scope) const { return walk(text, &scope); }

    // Adds a column over the rows of the scope as money; null or unreadable values add nothing.
    // The name must have been checked before, since its position is used without a test for -1.
    QString sum(const QString& column, const Scope& scope) const
    {
        const int i = table_.find(column);
        Money total;
        for (const Row* r : scope.rows) total += moneyOf(r->at(i), table_.kinds[i]).value_or(Money());
        return total.format();
    }

    // The columns the checked texts name, so that only those are read.
    const QSet<int>& named() const { return named_; }

    // The kind a column is shown with: the one the template's column list gives it, else the
    // stored one. The lookup goes by name, so the same map serves both the full and the narrowed
    // table, while the position passed in must belong to this object's table.
    ValueKind kindShown(int column) const
    {
        return effective(shownKinds_.value(table_.columns[column].toLower(), ValueKind::Auto), table_.kinds[column]);
    }

private:
    // Position of a column a text names, noted in named_ on the way; an unknown name is a fault,
    // so the result can be used as an index directly.
    int column(const QString& name) const
    {
        const int i = table_.find(name);
        if (i < 0)
            throw Fault{QStringLiteral("O campo %1, usado pelo modelo, não existe na tabela %2 de %3.")
                            .arg(name, table_.name, table_.file)};
        named_.insert(i);
        return i;
    }

    // {count}, or {count:conta|contas}: the number with the word that fits it
    // ("1 conta", "0 contas", "2 contas").
    static QString count(const QString& words, const QString& token, const Scope* scope)
    {
        // The two forms are checked before the scope is looked at, so a badly written count is
        // found in the checking walk too.
        const QStringList forms = words.split(QLatin1Char('|'));
        if (!words.isEmpty() && (forms.size() != 2 || forms[0].trimmed().isEmpty() || forms[1].trimmed().isEmpty()))
            throw Fault{QStringLiteral("Contagem mal escrita no modelo: {%1} (use {count:singular|plural}).").arg(token)};
        if (!scope) return QString();
        const qsizetype n = scope->rows.size();
        if (words.isEmpty()) return QString::number(n);
        return QString::number(n) + QLatin1Char(' ') + (n == 1 ? forms[0] : forms[1]).trimmed();
    }

    // Value of one placeholder, given without its braces. The part before the first colon is the
    // name and the rest its argument. The reserved names are tried before the columns, so a column
    // called COUNT or SUM is not reached by that bare name.
    QString resolve(const QString& token, const Scope* scope) const
    {
        const QString name = token.section(QLatin1Char(':'), 0, 0).trimmed();
        const QString arg = token.section(QLatin1Char(':'), 1).trimmed();
        const QString key = name.toLower();
        if (key == QLatin1String("count")) return count(arg, token, scope);
        // gym, today and formulaN are reserved only without an argument; {gym:text} goes on to
        // look for a column called gym.
        if (arg.isEmpty()) {
            if (key == QLatin1String("gym")) return gym_;
            if (key == QLatin1String("today")) return dates::show(today_);
            static const QRegularExpression slot(QStringLiteral("^formula(\\d+)$"));
            // A formula number the input does not supply gives an empty text, not a fault.
            if (const auto m = slot.match(key); m.hasMatch()) return formulas_.value(m.captured(1).toInt());
        }
        if (key == QLatin1String("sum")) {
            // Called for its fault and for noting the column; sum then relies on the name being
            // there.
            column(arg);
            return scope ? sum(arg, *scope) : QString();
        }
        const int i = column(name);
        ValueKind kind = ValueKind::Auto;
        // A kind written in the placeholder beats the one from the column list, so {VALOR:text}
        // shows the raw value even where the VALOR column is shown as money.
        if (!arg.isEmpty()) {
            const auto parsed = parseValueKind(arg);
            if (!parsed) throw Fault{QStringLiteral("Tipo desconhecido no modelo: {%1}.").arg(token)};
            kind = *parsed;
        } else {
            kind = kindShown(i);
        }
        // The checking walk ends here, with name and kind already proven. A scope without a row,
        // as when nothing was selected, also gives an empty text.
        if (!scope || !scope->row) return QString();
        return format(scope->row->at(i), kind, table_.kinds[i]);
    }

    // Copies the text and replaces placeholders from left to right. Values put in are not scanned
    // again, so braces inside the data stay plain characters.
    Result walk(const QString& text, const Scope* scope) const
    {
        Result out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            // A doubled brace stands for one literal brace and is tested before a placeholder can
            // open: "{{X}}" comes out as "{X}". A single "}" outside a placeholder is copied as it
            // is.
            if ((c == QLatin1Char('{') || c == QLatin1Char('}')) && i + 1 < text.size() && text[i + 1] == c) {
                out.text += c;
                ++i;
                continue;
            }
            if (c != QLatin1Char('{')) {
                out.text += c;
                continue;
            }
            const qsizetype end = text.indexOf(QLatin1Char('}'), i);
            if (end < 0) throw Fault{QStringLiteral("Chave \"{\" sem fechamento no modelo: %1").arg(text)};
            const QString value = resolve(text.mid(i + 1, end - i - 1), scope);
            out.placeholders = true;
            // Blanks do not count as a value, so a column holding only spaces can still let its
            // line be dropped.
            if (!value.trimmed().isEmpty()) out.anyValue = true;
            out.text += value;
            // Stops on the closing brace; the loop's own step moves past it.
            i = end;
        }
        return out;
    }

    const TableInfo& table_;
    const QMap<int, QString>& formulas_;
    QString gym_;
    QDate today_;
    QHash<QString, ValueKind> shownKinds_;
    // Mutable because the checks are const yet have to note the columns they meet.
    mutable QSet<int> named_;
};

// ---------------------------------------------------------------- selection

QVariant bindFor(const QVariant& v, ValueKind stored, const QString& column)
{
    if (stored == ValueKind::Date) {
        QDate d;
        if (v.metaType() == QMetaType::fromType<QDate>()) d = v.toDate();
        else d = dateOf(v);
        if (!d.isValid())
            throw Fault{QStringLiteral("Data inválida no filtro do campo %1: \"%2\".").arg(column, v.toString())};
        return dates::toIso(d);
    }
    if (stored == ValueKind::Money) {
        // Text is passed as the stored kind on purpose: a plain number in a filter is an amount as
        // typed, and with Money it would be taken for cents.
        const auto m = moneyOf(v, ValueKind::Text);
        if (!m) throw Fault{QStringLiteral("Valor inválido no filtro do campo %1: \"%2\".").arg(column, v.toString())};
        return qlonglong(m->cents());
    }
    if (v.metaType() == QMetaType::fromType<QDate>()) return dates::show(v.toDate());
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().format();
    return v.toString();
}

// An empty filter value asks for rows where the column is empty, and the query then accepts both
// NULL and ''.
bool isEmptyValue(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (isText(v) && v.toString().isEmpty());
}

// Access-style pattern: "*" any run of characters, "?" one character.
QRegularExpression likePattern(const QString& pattern)
{
    QString rx = QStringLiteral("^");
    for (const QChar c : equalityKey(pattern)) {
        if (c == QLatin1Char('*')) rx += QStringLiteral(".*");
        else if (c == QLatin1Char('?')) rx += QLatin1Char('.');
        else rx += QRegularExpression::escape(QString(c));
    }
    rx += QLatin1Char('$');
    return QRegularExpression(rx, QRegularExpression::DotMatchesEverythingOption);
}

// The table as the rows read hold it: only the columns read, in their order.
TableInfo narrowed(const TableInfo& full, const QSet<int>& read)
{
    TableInfo out;
    out.file = full.file;
    out.name = full.name;
    for (int c = 0; c < full.columns.size(); ++c) {
        if (!read.contains(c)) continue;
        // Columns close up as others are left out: with 2 and 5 read, column 2 becomes 0 and
        // column 5 becomes 1.
        out.index.insert(full.columns[c].toLower(), int(out.columns.size()));
        out.columns << full.columns[c];
        out.kinds << full.kinds[c];
    }
    return out;
}

// Only the columns the report names are taken out of each row (see
// narrowed), so a list of every member does not hold every field of each.
QList<Row> selectRows(const Connection& db, const TableInfo& table, const QList<ReportFilter>& filters,
                      const QSet<int>& read)
{
    QStringList where;
    QVariantList params;
    QList<QPair<int, QRegularExpression>> likes;
    for (const ReportFilter& f : filters) {
        // Filters use the full table's numbering and need not be among the columns read; their
        // values are looked at during the query and not kept.
        const int i = table.find(f.column);
        if (i < 0)
            throw Fault{QStringLiteral("O campo %1 do filtro não existe na tabela %2 de %3.")
                            .arg(f.column, table.name, table.file)};
        const QString col = quoted(table.columns[i]);
        const ValueKind stored = table.kinds[i];
        switch (f.op) {
        case ReportFilter::Op::Equal:
            if (isEmptyValue(f.value)) {
                where << QStringLiteral("(%1 IS NULL OR %1 = '')").arg(col);
            } else {
                where << col + QStringLiteral(" = ?");
                params << bindFor(f.value, stored, table.columns[i]);
            }
            break;
        case ReportFilter::Op::Between:
            // So "05/03/2024" compares as "20240305". The GLOB keeps out values of another shape,
            // whose pieces would make meaningless keys.
            if (stored != ValueKind::Date && f.value.metaType() == QMetaType::fromType<QDate>()) {
                // Dates kept as "dd/mm/yyyy" text compare through their digits, year first.
                where << QStringLiteral("(%1 GLOB '[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]' AND "
                                        "substr(%1, 7, 4) || substr(%1, 4, 2) || substr(%1, 1, 2) BETWEEN ? AND ?)")
                             .arg(col);
                params << f.value.toDate().toString(QStringLiteral("yyyyMMdd"))
                       << f.upTo.toDate().toString(QStringLiteral("yyyyMMdd"));
            } else {
                where << col + QStringLiteral(" BETWEEN ? AND ?");
                params << bindFor(f.value, stored, table.columns[i]) << bindFor(f.upTo, stored, table.columns[i]);
            }
            break;
        case ReportFilter::Op::Like:
            // Patterns are tried on the shown text after the query, because SQLite sees only the
            // stored form: cents for money, ISO text for dates.
            likes.append({i, likePattern(f.value.toString())});
            break;
        }
    }
    QString sql = QStringLiteral("SELECT * FROM %1").arg(quoted(table.name));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // Gives ties a fixed order, which the stable sort in buildReport then keeps.
    sql += QStringLiteral(" ORDER BY rowid");
    Rows rows = db.query(sql, params);
    // A QSet has no order, so the positions are sorted; ascending order is what narrowed uses, and
    // a row's values must line up with its columns.
    QList<int> kept = read.values();
    std::sort(kept.begin(), kept.end());
    QList<Row> out;
    while (rows.next()) {
        bool pass = true;
        for (const auto& [column, rx] : likes) {
            // Formatted with the stored kind, not with the one the template's column list may
            // give.
            const QString shown = format(rows.value(column), ValueKind::Auto, table.kinds[column]);
            if (!rx.match(equalityKey(shown)).hasMatch()) pass = false;
        }
        if (!pass) continue;
        Row row;
        row.reserve(kept.size());
        for (const int c : kept) row << rows.value(c);
        out << row;
    }
    return out;
}

Align alignFor(Align wanted, ValueKind kind)
{
    if (wanted != Align::Auto) return wanted;
    return kind == ValueKind::Money || kind == ValueKind::Number ? Align::Right : Align::Left;
}

}  // namespace

// Each stage fails with its own message, and the parser's reason, with its line number if it has
// one, is put into the last of them. The error pointer may be null.
std::optional<ReportTemplate> loadTemplate(const DataFolder& folder, const QString& name, QString* error)
{
    const auto path = folder.find(name);
    if (!path) {
        if (error) *error = QStringLiteral("Modelo de relatório não encontrado: %1").arg(name);
        return std::nullopt;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("Não foi possível ler o modelo de relatório %1.").arg(name);
        return std::nullopt;
    }
    QString why;
    auto parsed = parseTemplate(decodeTemplateText(file.readAll()), &why);
    if (!parsed && error) *error = QStringLiteral("Modelo de relatório %1 inválido, %2.").arg(name, why);
    return parsed;
}

// Works in three stages: check the names, read and sort the rows, then lay out the text. The error
// pointer may be null, and content half built when a fault is thrown is discarded.
std::optional<ReportContent> buildReport(const ReportTemplate& t, const ReportInput& input, QString* error)
{
    try {
        const QString dataFile = input.dataFile.isEmpty() ? t.dataFile : input.dataFile;
        if (dataFile.isEmpty()) throw Fault{QStringLiteral("O relatório não indica o arquivo de dados.")};
        // The connection is opened here and belongs to this call alone.
        const Connection db = Connection::open(input.folder, dataFile);
        const TableInfo full = tableInfo(db, t.table);

        // The kinds the columns show, so that {COLUMN} and sorting agree with them.
        QHash<QString, ValueKind> shown;
        // A field with a brace is a text and not a column name, so its kind says nothing about how
        // a column is shown.
        for (const TemplateColumn& c : t.columns)
            if (!c.field.contains(QLatin1Char('{')) && c.kind != ValueKind::Auto) shown.insert(c.field.toLower(), c.kind);

        // Every name of the template is checked before any row is read, so a
        // fault shows even when nothing is selected; the columns named are the
        // only ones read.
        QSet<int> read;
        {
            const Expander checking(full, input.formulas, input.gymName, input.today, shown);
            // For columns the layout reads directly instead of through a placeholder: list fields,
            // sort keys, the group field and the sums.
            auto need = [&](const QString& name) {
                const int i = full.find(name);
                if (i < 0)
                    throw Fault{QStringLiteral("O campo %1, usado pelo modelo, não existe na tabela %2 de %3.")
                                    .arg(name, full.name, full.file)};
                read.insert(i);
            };
            checking.check(t.title);
            for (const QString& s : t.subtitles) checking.check(s);
            for (const TemplateColumn& c : t.columns)
                c.field.contains(QLatin1Char('{')) ? checking.check(c.field) : need(c.field);
            for (const SortKey& k : t.sort) need(k.field);
            if (t.group) {
                need(t.group->field);
                checking.check(t.group->heading);
                checking.check(t.group->footer);
                for (const QString& s : t.group->sums) need(s);
            }
            if (t.totals) {
                checking.check(t.totals->label);
                for (const QString& s : t.totals->sums) need(s);
                for (const QString& l : t.totals->lines) checking.check(l);
            }
            for (const BlockLine& line : t.block)
                for (const BlockCell& cell : line.cells) checking.check(cell.text);
            // Joins what the placeholders named to what need collected; a column missing from this
            // set would have no place in the narrowed rows.
            read += checking.named();
        }

        // Still in the full table's numbering, since filters and read were resolved against it.
        QList<Row> rows = selectRows(db, full, input.filters, read);
        // From here on positions must come from this table, because the rows hold only its
        // columns.
        const TableInfo table = narrowed(full, read);
        const Expander ex(table, input.formulas, input.gymName, input.today, shown);
        // Cannot give -1 for the names used below, as need has put each of them into read.
        auto needColumn = [&](const QString& name) { return table.find(name); };

        QList<QPair<int, bool>> keys;  // column, descending
        // The group field leads the keys so that the rows of a group end up next to each other,
        // which the grouping loop relies on; the template's own order then applies inside each
        // group.
        if (t.group) keys.append({needColumn(t.group->field), false});
        for (const SortKey& k : t.sort) keys.append({needColumn(k.field), k.descending});
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            for (const auto& [col, desc] : keys) {
                // Compares by the kind shown, so a text column shown as a date sorts by date. The
                // first key that differs decides.
                const int c = compare(a.at(col), b.at(col), ex.kindShown(col), table.kinds[col]);
                if (c != 0) return desc ? c > 0 : c < 0;
            }
            return false;
        });

        ReportContent out;
        out.gymName = input.gymName;
        out.printedOn = dates::show(input.today);
        out.page = t.page;
        out.layout = t.layout;
        out.rowCount = int(rows.size());
        out.emptyText = t.emptyText.isEmpty() ? QStringLiteral("Nenhum registro encontrado.") : t.emptyText;
        out.across = t.across;
        out.down = t.down;
        out.gapMm = t.gapMm;
        out.border = t.border;
        out.newPagePerRecord = t.newPagePerRecord;

        Scope all;
        // The pointers are taken after the sort; from here the list must stay as it is.
        for (const Row& r : rows) all.rows << &r;
        // Column placeholders in the title, subtitles and totals show the first row's values, or
        // nothing when no row was selected.
        all.row = rows.isEmpty() ? nullptr : &rows.first();
        out.title = ex.expand(t.title, all).text;
        for (const QString& s : t.subtitles) {
            const auto line = ex.expand(s, all);
            // Fixed text stays; a line whose placeholders all came out empty goes, so "Turma:
            // {formula1}" disappears when that formula is blank.
            if (!line.placeholders || line.anyValue) out.subtitles << line.text;
        }

        // One text for each template column. The scope covers just this row, so {count} in a cell
        // is 1 and {sum:VALOR} is the row's own amount.
        auto cellsOf = [&](const Row& row) {
            QStringList cells;
            Scope one;
            one.row = &row;
            one.rows = {&row};
            for (const TemplateColumn& c : t.columns) {
                if (c.field.contains(QLatin1Char('{'))) {
                    cells << ex.expand(c.field, one).text;
                } else {
                    const int i = table.find(c.field);
                    cells << format(row.at(i), ex.kindShown(i), table.kinds[i]);
                }
            }
            return cells;
        };
        // Columns without a sum get an empty cell, so the cells still line up with the headings.
        auto sumRow = [&](const QStringList& sums, const Scope& scope) {
            QStringList cells;
            for (const TemplateColumn& c : t.columns) {
                bool summed = false;
                for (const QString& s : sums)
                    if (s.compare(c.field, Qt::CaseInsensitive) == 0) summed = true;
                cells << (summed ? ex.sum(c.field, scope) : QString());
            }
            return cells;
        };
        auto addLines = [&](const QStringList& lines, const Scope& scope) {
            for (const QString& l : lines) {
                const auto line = ex.expand(l, scope);
                if (!line.placeholders || line.anyValue) out.items.append({ListItem::Kind::Line, {}, line.text, false});
            }
        };

        if (t.layout == Layout::List) {
            for (const TemplateColumn& c : t.columns) {
                // The kind is settled here so that Auto alignment can follow it: a money column
                // goes right, a field made of placeholders counts as text and goes left.
                ValueKind kind = c.kind;
                if (kind == ValueKind::Auto)
                    kind = c.field.contains(QLatin1Char('{')) ? ValueKind::Text : table.kinds[table.find(c.field)];
                out.columns.append({c.heading, c.width, alignFor(c.align, kind), kind});
            }
            if (t.group) {
                const int g = table.find(t.group->field);
                // Without a heading of its own, a group is headed by its field's value through a
                // placeholder, in the kind the column is shown with.
                const QString heading = t.group->heading.isEmpty()
                    ? QStringLiteral("{%1}").arg(table.columns[g]) : t.group->heading;
                for (qsizetype i = 0; i < rows.size();) {
                    Scope group;
                    group.row = &rows[i];
                    // Groups are told by the folded text shown and not by the stored value, so two
                    // times on one day share a group when the column shows dates.
                    const QString key = equalityKey(format(rows[i].at(g), ex.kindShown(g), table.kinds[g]));
                    qsizetype j = i;
                    // The row at i has this key itself, so j moves on by at least one and the
                    // outer loop cannot stall.
                    while (j < rows.size()
                           && equalityKey(format(rows[j].at(g), ex.kindShown(g), table.kinds[g])) == key)
                        group.rows << &rows[j++];
                    // Column placeholders in heading and footer take the group's first row, while
                    // counts and sums cover the whole group. The first group asks for no new page,
                    // as i is 0 there.
                    out.items.append({ListItem::Kind::GroupHeading, {}, ex.expand(heading, group).text,
                                      t.group->newPage && i > 0});
                    for (qsizetype k = i; k < j; ++k) out.items.append({ListItem::Kind::Row, cellsOf(rows[k]), {}, false});
                    if (!t.group->footer.isEmpty() || !t.group->sums.isEmpty())
                        out.items.append({ListItem::Kind::GroupFooter, sumRow(t.group->sums, group),
                                          ex.expand(t.group->footer, group).text, false});
                    i = j;
                }
            } else {
                for (const Row& r : rows) out.items.append({ListItem::Kind::Row, cellsOf(r), {}, false});
            }
            if (t.totals && (!t.totals->label.isEmpty() || !t.totals->sums.isEmpty()))
                out.items.append({ListItem::Kind::TotalRow, sumRow(t.totals->sums, all),
                                  ex.expand(t.totals->label, all).text, false});
        } else {
            for (const Row& r : rows) {
                // Starts from the whole selection, so in a block {count} and {sum:...} cover the
                // selected rows while {COLUMN} shows this record.
                Scope one = all;
                one.row = &r;
                Record record;
                for (const BlockLine& line : t.block) {
                    ContentLine shownLine;
                    shownLine.kind = line.kind;
                    bool keep = true;
                    for (const BlockCell& cell : line.cells) {
                        const auto text = ex.expand(cell.text, one);
                        // Only single text lines are dropped when empty; a line of several cells
                        // stays, keeping the records' grids alike.
                        if (line.kind == BlockLine::Kind::Text && text.placeholders && !text.anyValue) keep = false;
                        shownLine.cells.append({text.text, cell.bold, cell.align});
                    }
                    if (keep) record.lines << shownLine;
                }
                out.records << record;
            }
        }
        // Outside the layout branches, so the closing lines come with lists and blocks alike,
        // after the total row if there is one.
        if (t.totals) addLines(t.totals->lines, all);
        return out;
    } catch (const Fault& f) {
        if (error) *error = f.message;
    } catch (const DbError& e) {
        if (error) *error = e.message();
    }
    return std::nullopt;
}

}  // namespace kv::reports
