// The two longest lists of the desk on a large gym, driven as a person does:
// "Busca - Caixa" opened on every cash entry, and the fee window's
// ">VER ALUNOS ATIVOS". Each is timed to its first rows painted, to its count
// and sums shown, and to its last row shown after Ctrl+End; its count is set
// beside the same count made in SQL, and the window thread's longest stall
// and the process's peak memory are printed.
//
//   korvanel-lists-bench --gym DIR --case cash|active
//
// The gym is only read; run it on a copy all the same (the program may lay
// files it lacks).
#include "bench/BenchProgram.h"
#include "cashbook/CashBook.h"
#include "data/Database.h"
#include "services/Prompt.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <optional>

#include <sys/resource.h>

namespace {

const QDate kToday(2026, 12, 12);

// Answers every question with yes; a message is printed, as nobody reads it.
class DeskPrompt : public kv::Prompt {
public:
    kv::PromptAnswer ask(const QString& text, const QString&, kv::PromptButtons buttons, kv::PromptIcon) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return buttons == kv::PromptButtons::YesNo || buttons == kv::PromptButtons::YesNoCancel ? kv::PromptAnswer::Yes
                                                                                                : kv::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& proposed) override { return proposed; }
};

// The longest gap between two ticks of a 5 ms timer on the window's thread.
struct StallProbe {
    StallProbe()
    {
        clock.start();
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0) longest = qMax(longest, now - last);
            last = now;
        });
        timer.start(5);
    }
    double longestMs() const { return longest / 1e6; }
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longest = 0;
};

double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// Runs the events until done answers true; the time it took, in ms.
double until(const std::function<bool()>& done, int limitMs = 600000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return t.nsecsElapsed() / 1e6;
}

// The first cell of the row drawn at the bottom of the view.
QString bottomCell(QAbstractItemView* view, int column)
{
    const QModelIndex at = view->indexAt(QPoint(1, view->viewport()->height() - 2));
    const int row = at.isValid() ? at.row() : view->model()->rowCount() - 1;
    return view->model()->index(row, column).data().toString();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype gymAt = args.indexOf(QStringLiteral("--gym"));
    const qsizetype caseAt = args.indexOf(QStringLiteral("--case"));
    if (gymAt < 0 || gymAt + 1 >= args.size() || caseAt < 0 || caseAt + 1 >= args.size()) {
        std::fprintf(stderr, "usage: korvanel-lists-bench --gym DIR --case cash|active\n");
        return 2;
    }
    const QString folder = args[gymAt + 1];
    const bool cash = args[caseAt + 1] == QLatin1String("cash");
    DeskPrompt prompt;
    kv::bench::BenchProgram program(folder, kToday, &prompt);
    StallProbe probe;
    QElapsedTimer clock;
    clock.start();

    QWidget* w = nullptr;
    QAbstractItemView* view = nullptr;
    qint64 inSql = 0;
    int lastColumn = 0;
    QString lastInSql;
    const kv::DataFolder data(folder);
    if (cash) {
        w = program.windows.open(QStringLiteral("BUSCAIXA"), kv::OpenMode::Modeless);
        view = w->findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
        lastColumn = 6;
    } else {
        w = program.windows.open(QStringLiteral("CONTAS"), kv::OpenMode::Modeless);
        view = w->findChild<QAbstractItemView*>(QStringLiteral("Grid1"));
        lastColumn = 1;
    }
    w->show();
    QApplication::setActiveWindow(w);
    const double opened = clock.nsecsElapsed() / 1e6;

    clock.restart();
    if (!cash) {
        auto* button = w->findChild<QAbstractButton*>(QStringLiteral("Command1"));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    const double firstRows = until([&] { return view->model()->rowCount() > 0 && view->model()->index(0, 0).data().isValid(); });
    QApplication::processEvents();
    const double shown = clock.nsecsElapsed() / 1e6;
    const double rowsCounted = shown + until([&] {
                                   return !view->model()->canFetchMore({})
                                       && view->model()->index(0, 0).data().toString() != QStringLiteral("…");
                               });
    const double counted = rowsCounted + until([&] { return !w->property("kvTotalsPending").toBool(); });
    const int rows = view->model()->rowCount();

    clock.restart();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    (void)until([&] { return view->currentIndex().row() == rows - 1; }, 10000);
    QApplication::processEvents();
    const double toLast = clock.nsecsElapsed() / 1e6;
    const QString last = bottomCell(view, lastColumn);

    // The same count and last row in SQL, after the window's runs: the files they read are the window's alone.
    if (cash) {
        const kv::Connection db = kv::Connection::open(data, kv::cashbook::kCashFile);
        inSql = db.scalar(QStringLiteral("SELECT count(*) FROM CADA")).toLongLong();
        lastInSql = db.scalar(QStringLiteral("SELECT codigo FROM CADA ORDER BY A1 DESC, length(codigo) DESC, codigo DESC, "
                                             "rowid DESC LIMIT 1"))
                        .toString();
    } else {
        kv::Connection db = kv::Connection::open(data, QStringLiteral("MOALU.MDB"));
        db.attach(data, QStringLiteral("ALU.Mdb"), QStringLiteral("a"));
        const QString join = QStringLiteral("FROM MOALU JOIN a.alu ON MOALU.NUMERO = alu.m1 "
                                            "WHERE alu.m13 = 'ATIVO' AND alu.m13 COLLATE BINARY = 'ATIVO'");
        inSql = db.scalar(QStringLiteral("SELECT count(*) ") + join).toLongLong();
        lastInSql = db.scalar(QStringLiteral("SELECT MOALU.P1 ") + join
                              + QStringLiteral(" ORDER BY MOALU.NUMERO DESC, MOALU.rowid DESC, alu.rowid DESC LIMIT 1"))
                        .toString();
    }
    std::printf("%s: window open %.0f ms; first rows %.0f ms (%.0f ms to painted), counted %.0f ms, count and sums %.0f ms, last row %.0f ms after Ctrl+End\n",
                cash ? "Busca - Caixa" : ">VER ALUNOS ATIVOS", opened, firstRows, shown, rowsCounted, counted, toLast);
    std::printf("  rows %d, in SQL %lld: %s; last row \"%s\", in SQL \"%s\": %s\n", rows, inSql,
                rows == inSql ? "equal" : "DIFFER", qPrintable(last), qPrintable(lastInSql),
                last == lastInSql ? "equal" : "DIFFER");
    std::printf("  longest stall of the window's thread %.0f ms; peak %.0f MB\n", probe.longestMs(), peakMb());
    if (!cash)
        std::printf("  T1 %s, TT2 %s\n", qPrintable(w->findChild<QLabel*>(QStringLiteral("T1"))->text()),
                    qPrintable(w->findChild<QLabel*>(QStringLiteral("TT2"))->text()));
    w->close();
    return rows == inSql && last == lastInSql ? 0 : 1;
}
