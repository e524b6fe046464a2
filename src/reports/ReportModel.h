#pragma once
#include "data/DataFolder.h"
#include "services/Printing.h"
#include "reports/ReportTemplate.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv::reports {

// What a report shows, every value selected, sorted and formatted; the page
// layout is left to the renderer.
struct ContentCell {
    QString text;
    bool bold = false;
    Align align = Align::Left;
};

struct ListColumn {
    QString heading;
    double width = 10;
    Align align = Align::Left;
    ValueKind kind = ValueKind::Text;
};

struct ListItem {
    enum class Kind { GroupHeading, Row, GroupFooter, TotalRow, Line };
    Kind kind = Kind::Row;
    QStringList cells;  // one per column (Row, GroupFooter, TotalRow)
    QString text;       // GroupHeading, Line, and the label of a footer or total row
    bool newPageBefore = false;
};

struct ContentLine {
    BlockLine::Kind kind = BlockLine::Kind::Text;
    QList<ContentCell> cells;
};

struct Record {
    QList<ContentLine> lines;
};

struct ReportContent {
    QString gymName;
    QString title;
    QStringList subtitles;
    QString printedOn;  // dd/mm/yyyy
    PageSetup page;
    Layout layout = Layout::List;
    int rowCount = 0;
    QString emptyText;

    QList<ListColumn> columns;
    QList<ListItem> items;  // list layout; total lines also in block layout

    QList<Record> records;  // block layout
    int across = 1;
    int down = 0;
    double gapMm = 0;
    bool border = false;
    bool newPagePerRecord = false;
};

struct ReportInput {
    DataFolder folder;
    QString dataFile;  // empty: the template's own
    QList<ReportFilter> filters;
    QMap<int, QString> formulas;
    QDate today;
    QString gymName;
};

// Reads a template of the data folder; nothing, with a reason, when it is
// missing or malformed.
std::optional<ReportTemplate> loadTemplate(const DataFolder& folder, const QString& name, QString* error = nullptr);

// Selects the rows of the template's table that pass every filter and lays
// out their values; nothing, with a reason, when the data file, its table or
// a column named by the template or a filter is missing.
std::optional<ReportContent> buildReport(const ReportTemplate& t, const ReportInput& input, QString* error = nullptr);

}  // namespace kv::reports
