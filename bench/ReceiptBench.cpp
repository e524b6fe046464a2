// A receipt save on a large gym: through the program's save (one unit of work
// over the five files) and through the raw SQLite C API doing the same
// statements. Prints both, their ratio and the goal.
//
//   korvanel-receipt-bench [--gym DIR] [--runs N]   (DIR: a folder korvanel-fill laid,
//   whose copy the saves write; else 50,000 members and a ledger of 1,000,000
//   rows laid here, with empty receipt and cash files)
#include "bench/BenchGym.h"
#include "common/DataSchema.h"
#include "fees/Receipts.h"
#include "services/Clock.h"
#include "data/Database.h"
#include "services/Prompt.h"
#include "data/SqliteCollation.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include "bench/SideBySide.h"
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Set against the rows below, this gives each member 1,000,000 / 50,000 = 20 ledger entries.
constexpr int kMembers = 50000;
constexpr int kLedgerRows = 1000000;
// Holds the folder the timed saves write to, laid by build() or copied from the gym named;
// resetting it deletes the folder.
std::unique_ptr<QTemporaryDir> gDir;

// The three files are joined by this text, not by a number, so the members, enrolments, ledger and
// payers must all take their names from here.
QString name(int i) { return QStringLiteral("ALUNO NÚMERO %1").arg(i); }

// Whom the saves are for: members, and open fees picked with their payer and
// modality; on a filled gym, taken from its files.
struct Payers {
    QStringList members;
    struct Open {
        // controle is kept as text and turned back into a number when rawSave binds it.
        QString controle, nome, modality;
    };
    QList<Open> open;
};
// Filled by build() or readPayers() before the first save. Neither list may be empty, since
// receiptFor takes its index modulo their sizes.
Payers gPayers;

// Answers at once, so a question raised during a save neither halts the run nor adds waiting to
// the time measured.
class SilentPrompt final : public kv::Prompt {
public:
    kv::PromptAnswer ask(const QString&, const QString&, kv::PromptButtons, kv::PromptIcon) override
    {
        return kv::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

// The caller closes the connection. Without the CREATE flag a missing file is not made, so the
// folder must be laid first. A collation belongs to the connection rather than to the file, which
// is why it is registered at each opening; files attached later share it.
sqlite3* openRaw(const QString& folder, const QString& file)
{
    const QByteArray path = (folder + QLatin1Char('/') + file).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    kv::registerFoldedCollation(db);
    return db;
}

void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) qFatal("%s", error);
}

// Members, their enrolments and the ledger are laid with the raw API: a
// million rows through the data layer would take minutes.
void build()
{
    gDir = std::make_unique<QTemporaryDir>();
    // The files and their tables must exist before the raw inserts, as openRaw creates nothing.
    const auto laid = kv::schema::layDataFolder(gDir->path());
    if (!laid.error.isEmpty()) qFatal("%s", qPrintable(laid.error));
    sqlite3* alu = openRaw(gDir->path(), QStringLiteral("ALU.Mdb"));
    // One transaction holds all the rows of a file; left to themselves, the inserts would each
    // commit alone.
    exec(alu, "BEGIN");
    sqlite3_stmt* st = nullptr;
    // Members start blocked so that the first save for each has a status to change: the update to
    // ATIVO passes over a member already so.
    sqlite3_prepare_v2(alu, "INSERT INTO alu (m1, m2, m13) VALUES (?, ?, 'BLOQUEADO')", -1, &st, nullptr);
    for (int i = 1; i <= kMembers; ++i) {
        // Padded to five digits: 1 becomes 00001, and 50000 just fits.
        const QByteArray code = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
        const QByteArray n = name(i).toUtf8();
        sqlite3_bind_text(st, 1, code.constData(), code.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, n.constData(), n.size(), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    // Statements are finalized before the close, because sqlite3_close refuses a connection that
    // still has one.
    sqlite3_finalize(st);
    exec(alu, "COMMIT");
    sqlite3_close(alu);

    sqlite3* moalu = openRaw(gDir->path(), QStringLiteral("MOALU.MDB"));
    exec(moalu, "BEGIN");
    // P1 is the modality the ledger rows and the payers carry too, so the teacher lookup of a
    // picked save finds a row here.
    sqlite3_prepare_v2(moalu, "INSERT INTO MOALU (NUMERO, m2, P1, P5, P6) VALUES (?, ?, 'MUSCULAÇÃO', '120,00', 'CARLOS')", -1,
                       &st, nullptr);
    for (int i = 1; i <= kMembers; ++i) {
        const QByteArray code = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
        const QByteArray n = name(i).toUtf8();
        sqlite3_bind_text(st, 1, code.constData(), code.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, n.constData(), n.size(), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(moalu, "COMMIT");
    sqlite3_close(moalu);

    sqlite3* ledger = openRaw(gDir->path(), QStringLiteral("CAIXA1.Mdb"));
    exec(ledger, "BEGIN");
    // Each entry is laid open (A4 = 'A'), so whichever is picked can be settled. A5 holds cents:
    // 12000 is the 120,00 of the enrolment.
    sqlite3_prepare_v2(ledger,
                       "INSERT INTO CADA (CODIGO, A1, A2, A3, A4, A5, A6, NOME) "
                       "VALUES (?, '2026-11-30', '30112026', 'NOVEMBRO', 'A', 12000, 'MUSCULAÇÃO', ?)",
                       -1, &st, nullptr);
    for (int i = 1; i <= kLedgerRows; ++i) {
        const QByteArray code = QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')).toUtf8();
        // The remainder wraps over the members: entry 1 goes to number 2, entry 49,999 to number
        // 50,000, entry 50,000 to number 1.
        const QByteArray n = name(i % kMembers + 1).toUtf8();
        sqlite3_bind_text(st, 1, code.constData(), code.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, n.constData(), n.size(), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(ledger, "COMMIT");
    sqlite3_close(ledger);
    for (int i = 1; i <= 1000; ++i) {
        gPayers.members << name(i);
        // Repeats the name formula of the ledger loop, and takes CONTROLE, which the insert leaves
        // to the table, to be the row's place. If either changed, a fee would be paired with
        // another's payer.
        gPayers.open.append({QString::number(i), name(i % kMembers + 1), QStringLiteral("MUSCULAÇÃO")});
    }
}

// Members spread over the file, and open fees among the latest.
void readPayers()
{
    RawFile alu(gDir->path(), "ALU.Mdb", RawFile::Reads::Unmapped);
    sqlite3_stmt* st = nullptr;
    // One rowid in 97 is taken, so the payers do not all sit on the file's first pages; 50,000
    // unbroken rowids would give 515 of them.
    sqlite3_prepare_v2(alu.db, "SELECT m2 FROM alu WHERE m2 <> '' AND rowid % 97 = 0 LIMIT 1000", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) gPayers.members << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    RawFile ledger(gDir->path(), "CAIXA1.Mdb", RawFile::Reads::Unmapped);
    // Entries without a payer or a modality are left out, since a picked receipt copies both from
    // its fee.
    sqlite3_prepare_v2(ledger.db,
                       "SELECT CONTROLE, NOME, A6 FROM CADA WHERE A4 = 'A' AND NOME <> '' AND A6 <> '' ORDER BY A1 DESC "
                       "LIMIT 1000",
                       -1, &st, nullptr);
    // Captures st by reference, so it reads the statement's current row and is good only between a
    // step that gave a row and the finalize.
    const auto text = [&](int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); };
    while (sqlite3_step(st) == SQLITE_ROW) gPayers.open.append({text(0), text(1), text(2)});
    sqlite3_finalize(st);
    if (gPayers.members.isEmpty() || gPayers.open.isEmpty()) qFatal("no members or no open fees in the gym");
}

// Builds the same receipt for the same index on both sides. Indices past the end of a list wrap
// round; a picked fee brings its own payer and modality in place of the member's.
kv::Receipt receiptFor(int i, bool picked)
{
    kv::Receipt r;
    r.number = QStringLiteral("999999999");  // replaced by the fresh number
    r.payer = gPayers.members.at(i % gPayers.members.size());
    r.refersTo = QStringLiteral("MENSALIDADE");
    r.modality = QStringLiteral("MUSCULAÇÃO");
    if (picked) {
        const Payers::Open& fee = gPayers.open.at(i % gPayers.open.size());
        r.payer = fee.nome;
        r.modality = fee.modality;
        r.pickedEntry = fee.controle;
    }
    // This date, the clock in layerSave and the literals in rawSave's statements must stay equal,
    // and so must the amount: 12000 cents here, '120,00' and 12000 there. Otherwise the two sides
    // no longer store the same receipt.
    r.receivedOn = QDate(2026, 12, 10);
    r.amount = kv::Money::fromCents(12000);
    r.paymentForm = QStringLiteral("DINHEIRO");
    return r;
}

// One save through the program's own rules, in a folder.
void layerSave(const QString& folder, int i, bool picked)
{
    // The data folder and the save are built anew each time, as rawSave opens and closes its
    // connection each time, so both sides pay for their set-up.
    const kv::DataFolder data(folder);
    kv::FixedClock clock(QDate(2026, 12, 10));
    SilentPrompt prompt;
    const kv::ReceiptSave save(data, clock, prompt);
    kv::Receipt r = receiptFor(i, picked);
    r.number = QString();
    if (save.saveReceipt(r).kind != kv::ReceiptSaveOutcome::Kind::Stored) qFatal("the receipt was not stored");
}

// The same statements on the raw API, in one transaction over the attached files.
void rawSave(const QString& folder, int i, bool picked)
{
    {
        const kv::Receipt r = receiptFor(i, picked);
        const QByteArray payer = r.payer.toUtf8();
        const QByteArray modality = r.modality.toUtf8();
        // The member file is the main schema and the other four are attached as f1 to f4, the
        // prefixes used in the statements below.
        sqlite3* db = openRaw(folder, QStringLiteral("ALU.Mdb"));
        for (const auto& [file, alias] : {std::pair{"RECI.Mdb", "f1"}, std::pair{"CAIXA1.Mdb", "f2"},
                                          std::pair{"MOALU.MDB", "f3"}, std::pair{"Caixa.Mdb", "f4"}}) {
            const QByteArray sql = "ATTACH '" + (folder + QLatin1Char('/') + QLatin1String(file)).toUtf8() + "' AS " + alias;
            exec(db, sql.constData());
        }
        exec(db, "BEGIN");
        // Runs a statement by a single step, enough for a write or for a one-row answer, and
        // returns the first column as text. No row or a NULL gives an empty array, which
        // toLongLong reads as 0. The text is copied before the finalize, which ends SQLite's hold
        // on it.
        const auto one = [&](const char* sql, std::initializer_list<QByteArray> binds) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            int n = 1;
            for (const QByteArray& b : binds) sqlite3_bind_text(st, n++, b.constData(), b.size(), SQLITE_TRANSIENT);
            QByteArray out;
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
            return out;
        };
        // Every row of a statement read, as the program reads a file's columns.
        const auto every = [&](const char* sql) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
            sqlite3_finalize(st);
        };
        // Codes as the program writes them: receipts six digits wide, ledger and cash entries seven.
        const auto widened = [](qint64 n, int width) { return QByteArray::number(n).rightJustified(width, '0'); };
        // The highest code plus one, compared as numbers so that 10 comes after 9. Codes with
        // anything but digits are passed over, and 18 digits always fit in 64 bits. A highest of
        // 41 gives 000042, an empty table 000001; a number wider than the width is kept whole.
        const QByteArray nn = widened(
            one("SELECT max(CAST(CODIGO AS INTEGER) COLLATE BINARY) FROM f1.RECI WHERE CODIGO <> '' AND CODIGO NOT GLOB '*[^0-9]*' AND length(CODIGO) <= 18", {}).toLongLong() + 1, 6);
        one("INSERT INTO f1.RECI (CODIGO, S2, R1, R2, R3, R4, R5, R6, R7, R8, R10, R11, R12, N1, N2, N3, N4, N5) "
            "VALUES (?, '', ?, '', 'MENSALIDADE', ?, '', '2026-12-10', '120,00', '', '', '', '', '', '', '', '', '')",
            {nn, payer, modality});
        // Of members sharing a name only the one with the lowest rowid is touched. IS NOT counts a
        // NULL status as different, so it is written too, while a member already ATIVO costs no
        // write.
        one("UPDATE main.alu SET m13 = ? WHERE rowid = (SELECT rowid FROM main.alu WHERE m2 = ? ORDER BY rowid LIMIT 1) "
            "AND m13 COLLATE BINARY IS NOT ?", {QByteArray("ATIVO"), payer, QByteArray("ATIVO")});
        if (picked) {
            const QByteArray teacher = one("SELECT p6 FROM f3.MOALU WHERE m2 = ? AND P1 = ? ORDER BY rowid LIMIT 1", {payer, modality});
            sqlite3_stmt* st = nullptr;
            // The test on A4 leaves an entry already settled as it is. CONTROLE is bound as an
            // integer, which the helper above, binding only texts, cannot do.
            sqlite3_prepare_v2(db, "UPDATE f2.CADA SET A4 = 'F', DP = '2026-12-10', A100 = ? WHERE CONTROLE = ? AND A4 = 'A'", -1, &st,
                               nullptr);
            sqlite3_bind_text(st, 1, teacher.constData(), teacher.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, r.pickedEntry.toLongLong());
            sqlite3_step(st);
            sqlite3_finalize(st);
        } else {
            const QByteArray code = widened(
                one("SELECT max(CAST(CODIGO AS INTEGER) COLLATE BINARY) FROM f2.CADA WHERE CODIGO <> '' AND CODIGO NOT GLOB '*[^0-9]*' AND length(CODIGO) <= 18", {}).toLongLong() + 1, 7);
            // The answer is dropped; the statement counts for its time and in the comparison of
            // the two sides.
            one("SELECT 1 FROM f2.CADA WHERE CODIGO = ? LIMIT 1", {code});
            every("PRAGMA f2.table_info(CADA)");
            // With no fee picked, the payment enters the ledger as a new entry already settled (A4
            // = 'F'), its code repeated in A3 and the payer in both A6 and NOME.
            one("INSERT INTO f2.CADA (CODIGO, A1, A2, A3, A4, A5, A6, NOME, A100, A10, A11, A13) "
                "VALUES (?, '2026-12-10', 'Crédito', ?, 'F', 12000, ?, ?, '', '', ?, 'KORVANEL')",
                {code, code, payer, payer, modality});
        }
        const QByteArray cash = widened(
            one("SELECT max(CAST(codigo AS INTEGER) COLLATE BINARY) FROM f4.CADA WHERE codigo <> '' AND codigo NOT GLOB '*[^0-9]*' AND length(codigo) <= 18", {}).toLongLong() + 1, 7);
        every("PRAGMA f4.table_info(CADA)");
        // The cash entry has a number of its own and carries the receipt's number in A3.
        one("INSERT INTO f4.CADA (codigo, A1, A2, A3, A4, A5, A6, NOME, A11, A13, A100) "
            "VALUES (?, '2026-12-10', 'Crédito', ?, 'DINHEIRO', 12000, ?, 'MENSALIDADE', ?, 'KORVANEL', '')",
            {cash, nn, payer, modality});
        one("SELECT last_insert_rowid()", {});
        exec(db, "COMMIT");
        sqlite3_close(db);
    }
}

// The files a save touches, copied so that a check's two saves start alike.
const QStringList kSaveFiles{QStringLiteral("ALU.Mdb"), QStringLiteral("RECI.Mdb"), QStringLiteral("CAIXA1.Mdb"),
                             QStringLiteral("MOALU.MDB"), QStringLiteral("Caixa.Mdb")};

}  // namespace

// Exits with 0 when both cases meet the goal, and with 1 when one misses it or a folder cannot be
// copied.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--gym"));
    // A --gym with nothing after it falls through to the gym laid here.
    if (at > 0 && at + 1 < args.size()) {
        gDir = kv::bench::copyOfGym(args[at + 1]);
        if (!gDir) return 1;
        readPayers();
        std::printf("gym %s: %s members\n", qPrintable(args[at + 1]),
                    qPrintable(kv::bench::thousands(kv::bench::membersOf(gDir->path()))));
    } else {
        build();
    }
    const int rounds = kv::bench::runsOption(argc, argv, 100);
    constexpr double kGoalMs = 10;
    bool allMet = true;
    std::printf("\n");
    kv::bench::printHeader();
    for (const bool picked : {true, false}) {
        kv::bench::CaseResult r;
        r.key = picked ? "receipt-save-picked" : "receipt-save-unpicked";
        r.what = picked ? "receipt save, an open fee picked" : "receipt save, no fee picked";
        r.goalMs = kGoalMs;
        // The same receipt saved by each side on copies alike, their statements compared.
        {
            // Each side gets its own copy, so neither sees the other's rows and both number from
            // the same state. The timed folder is left untouched, and its fee 1 is still open for
            // the first save below.
            auto mine = kv::bench::copyOfGym(gDir->path(), kSaveFiles), floors = kv::bench::copyOfGym(gDir->path(), kSaveFiles);
            if (!mine || !floors) return 1;
            r.difference = kv::bench::checkSameWork({[&] { layerSave(mine->path(), 1, picked); }},
                                                    {[&] { rawSave(floors->path(), 1, picked); }});
            r.checked = true;
        }
        // Both sides write to the same folder, so they start one apart and step by 7: the program
        // saves 1, 8, 15 and so on, the raw side 9, 16, 23. As 7 and 1000 share no factor, a list
        // of 1000 is used up before an index repeats on one side.
        int i = 1, k = 2;
        r.first = kv::bench::timeOnce({[&] { layerSave(gDir->path(), i, picked); }});
        const kv::bench::TurnTimes turns = kv::bench::takeTurns(rounds, {[&] { layerSave(gDir->path(), i += 7, picked); }},
                                                            {[&] { rawSave(gDir->path(), k += 7, picked); }});
        r.take(turns);
        allMet = allMet && r.met();
        kv::bench::printCase(r);
    }
    std::printf("\n(first: the first save of the process; warm and floor: the medians of %d saves a side, taking turns)\n",
                rounds);
    // Deletes the folder while the application object still lives, not when the globals are torn
    // down after main.
    gDir.reset();
    return allMet ? 0 : 1;
}
