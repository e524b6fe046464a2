// Fills a laid data folder through the raw SQLite API: one prepared statement
// per table and one transaction per file, so 50,000 members take seconds.
#include "bench/GymFill.h"

#include "common/DataSchema.h"
#include "data/SqliteCollation.h"

#include <sqlite3.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv::bench {
namespace {

const char* const kFirst[] = {"JOÃO", "JOSÉ", "MARIA", "ANA", "LUÍS", "MÁRCIO", "CÉSAR", "GABRIELA", "LETÍCIA",
                              "VITÓRIA", "ANDRÉ", "ÂNGELA", "CAMILA", "PEDRO", "LUCAS", "FÁBIO", "BRUNA", "RAFAEL",
                              "INÊS", "SÉRGIO", "TÂNIA", "OTÁVIO", "JÚLIA", "MÔNICA", "RENATA", "CAIO", "ÉRICA",
                              "HELENA", "ÍCARO", "PATRÍCIA"};
const char* const kMiddle[] = {"APARECIDA", "CRISTINA", "HENRIQUE", "LUÍSA", "ANTÔNIO", "CARLOS", "EDUARDO",
                               "FERNANDA", "GUSTAVO", "BEATRIZ", "DA CONCEIÇÃO", "DE FÁTIMA", "AUGUSTO", "VIEIRA",
                               "REGINA", "MIGUEL", "TERESA", "JOSÉ", "PAULO", "ROSÁRIO"};
const char* const kLast[] = {"D'ÁVILA", "SANTOS", "CONCEIÇÃO", "ARAÚJO", "GONÇALVES", "O'NEIL", "ASSUNÇÃO", "LOPES",
                             "SILVA", "PEREIRA", "FALCÃO", "MAGALHÃES", "D'ANGELO", "SIMÕES", "BRANDÃO", "RIBEIRO",
                             "GUIMARÃES", "LEÃO", "PEIXOTO", "NÓBREGA", "ALMEIDA", "CASTRO", "BARBOSA", "ROCHA",
                             "QUEIRÓS", "SOUZA", "TAVARES", "MACHADO", "MENEZES", "CORRÊA"};
const char* const kModalities[] = {"MUSCULAÇÃO", "NATAÇÃO", "PILATES", "SPINNING", "JUDÔ", "HIDROGINÁSTICA"};
const char* const kTeachers[] = {"CARLOS EDUARDO", "ANDRÉIA LIMA", "MARCOS VINÍCIUS", "PAULA D'ÁVILA",
                                 "JOÃO PEDRO", "SIMONE FALCÃO"};
const char* const kMonths[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO",
                               "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char* const kDueDays[] = {"05", "10", "15", "20", "25"};

template <typename T, size_t N>
constexpr int count(const T (&)[N]) { return int(N); }

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// One open data file with its transaction.
class File {
public:
    File(const QString& folder, const char* name)
    {
        const QByteArray path = (folder + QLatin1Char('/') + QLatin1String(name)).toUtf8();
        check(sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr), db_, name);
        registerFoldedCollation(db_);
        // A folder being filled is thrown away on failure: no journal is needed.
        exec("PRAGMA synchronous=OFF");
        exec("PRAGMA journal_mode=OFF");
        exec("PRAGMA cache_size=-65536");
        exec("BEGIN");
    }
    ~File()
    {
        if (db_) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
        }
    }
    void exec(const char* sql) { check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), db_, sql); }
    void commit()
    {
        exec("COMMIT");
        sqlite3_close(db_);
        db_ = nullptr;
    }
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// A prepared INSERT whose values are bound in column order.
class Insert {
public:
    Insert(File& file, const char* table, const std::vector<const char*>& columns) : db_(file.handle())
    {
        std::string sql = std::string("INSERT INTO ") + table + " (";
        std::string marks;
        for (size_t i = 0; i < columns.size(); ++i) {
            // Appended in two steps: GCC 12's -O3 sees a false overlap in "," + string.
            if (i) sql += ',';
            sql += columns[i];
            marks += i ? ",?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
        check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st_, nullptr), db_, table);
    }
    ~Insert() { sqlite3_finalize(st_); }
    Insert& text(const QString& v)
    {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(st_, ++at_, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert& text(const char* v)
    {
        sqlite3_bind_text(st_, ++at_, v, -1, SQLITE_STATIC);
        return *this;
    }
    Insert& integer(qint64 v)
    {
        sqlite3_bind_int64(st_, ++at_, v);
        return *this;
    }
    Insert& date(const QDate& d) { return text(d.toString(QStringLiteral("yyyy-MM-dd"))); }
    Insert& null()
    {
        sqlite3_bind_null(st_, ++at_);
        return *this;
    }
    void run()
    {
        check(sqlite3_step(st_), db_, "insert");
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        at_ = 0;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    int at_ = 0;
};

QString padded(qint64 n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

QString cpf(std::mt19937& rng)
{
    int d[11];
    for (int i = 0; i < 9; ++i) d[i] = int(rng() % 10);
    for (int k = 9; k < 11; ++k) {
        int sum = 0;
        for (int i = 0; i < k; ++i) sum += d[i] * (k + 1 - i);
        const int r = sum * 10 % 11;
        d[k] = r == 10 ? 0 : r;
    }
    QString s;
    for (int i = 0; i < 11; ++i) {
        if (i == 3 || i == 6) s += QLatin1Char('.');
        if (i == 9) s += QLatin1Char('-');
        s += QChar(u'0' + d[i]);
    }
    return s;
}

struct Enrolment {
    int modality;
    int classIndex;  // 0 or 1 within the modality
    const char* dueDay;
    qint64 cents;
};

}  // namespace

FillCounts fillGym(const QString& folder, const FillOptions& o)
{
    const auto laid = schema::layDataFolder(folder);
    if (!laid.error.isEmpty()) throw std::runtime_error(laid.error.toStdString());
    const QDate today = o.today.isValid() ? o.today : QDate::currentDate();
    const QDate cutoff = today.addDays(-o.toleranceDays);
    const QDate firstMonth = QDate(today.year(), today.month(), 1).addMonths(-19);
    std::mt19937 rng(o.seed);
    FillCounts counts;

    {
        File gym(folder, "NOME.Mdb");
        const QByteArray tolerance = QByteArray::number(o.toleranceDays);
        const std::string sql = "UPDATE NOME SET x10 = '" + tolerance.toStdString() + "'";
        gym.exec(sql.c_str());
        gym.commit();
    }
    {
        File staff(folder, "PRO.Mdb");
        Insert pro(staff, "PRO", {"p1", "p2"});
        for (int i = 0; i < count(kTeachers); ++i) pro.text(padded(i + 1, 4)).text(kTeachers[i]).run();
        staff.commit();
        File classes(folder, "MODA.Mdb");
        Insert moda(classes, "moda", {"m1", "m2", "m3", "m5", "m6", "P2"});
        for (int m = 0; m < count(kModalities); ++m)
            for (int c = 0; c < 2; ++c)
                moda.text(padded(m * 2 + c + 1, 4)).text(kModalities[m]).text(c ? "NOITE" : "MANHÃ")
                    .text(c ? "19:00" : "07:00").text("60").text(kTeachers[m]).run();
        classes.commit();
    }

    File alu(folder, "ALU.Mdb");
    File moalu(folder, "MOALU.MDB");
    File ledger(folder, "CAIXA1.Mdb");
    File receipts(folder, "RECI.Mdb");
    File cash(folder, "Caixa.Mdb");
    File presences(folder, "freque.Mdb");
    Insert member(alu, "alu", {"m1", "m2", "m3", "m4", "m11", "m13", "m19", "m21", "m23", "PLANO"});
    Insert enrol(moalu, "MOALU", {"NUMERO", "m2", "m1", "PL1", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "PL", "mm1",
                                  "mm2", "mm3", "mm4", "mm5", "mm6", "mm7", "mm8", "mm9", "mm10", "mm11", "mm12"});
    Insert fee(ledger, "CADA", {"CODIGO", "A1", "A2", "A3", "A4", "A5", "A6", "NOME", "DP", "A100"});
    Insert receipt(receipts, "RECI", {"CODIGO", "S2", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R10", "R11",
                                      "R12", "N1"});
    Insert credit(cash, "CADA", {"codigo", "A1", "A2", "A3", "A4", "A5", "A6", "NOME", "A10", "A11", "A13", "A100"});
    Insert presence(presences, "freque", {"a1", "a2", "data", "a3"});

    qint64 ledgerCode = 0, receiptNumber = 0, cashCode = 0;
    const int spanDays = int(firstMonth.daysTo(today)) + 1;
    for (int i = 1; i <= o.members; ++i) {
        const QString code = padded(i, 4);
        const QString name = QStringLiteral("%1 %2 %3 %4")
                                 .arg(QString::fromUtf8(kFirst[rng() % count(kFirst)]),
                                      QString::fromUtf8(kMiddle[rng() % count(kMiddle)]),
                                      QString::fromUtf8(kLast[rng() % count(kLast)]),
                                      QString::fromUtf8(kLast[rng() % count(kLast)]));
        const unsigned roll = rng() % 100;
        const char* status = roll < 92 ? "ATIVO" : roll < 97 ? "DESISTENTE" : "INATIVO";
        const bool overdue = i % 10 == 0;
        const QDate birth = QDate(1960 + int(rng() % 50), 1, 1).addDays(int(rng() % 365));
        const QString first = name.section(QLatin1Char(' '), 0, 0).toLower();
        member.text(code).text(name).text(birth.toString(QStringLiteral("dd/MM/yyyy")))
            .text(firstMonth.toString(QStringLiteral("dd/MM/yyyy"))).text(cpf(rng)).text(status)
            .text(QStringLiteral("(11) 9%1-%2").arg(padded(rng() % 10000, 4), padded(rng() % 10000, 4)))
            .text(padded(i, 6)).text(QStringLiteral("%1.%2@exemplo.com.br").arg(first, code)).text("MENSAL").run();
        ++counts.members;
        if (overdue) ++counts.overdueMembers;

        std::vector<Enrolment> enrolments{{int(rng() % count(kModalities)), int(rng() % 2),
                                           kDueDays[rng() % count(kDueDays)], 12000 + qint64(rng() % 6) * 1000}};
        if (i % 5 == 0)
            enrolments.push_back({(enrolments[0].modality + 1) % count(kModalities), 0,
                                  enrolments[0].dueDay, 8000});
        for (const Enrolment& e : enrolments) {
            const QString amount = QStringLiteral("%1,00").arg(e.cents / 100);
            enrol.text(code).text(name).text(status).date(firstMonth).text(kModalities[e.modality])
                .text(padded(e.modality * 2 + e.classIndex + 1, 4)).text(e.dueDay).text("").text(amount)
                .text(kTeachers[e.modality]).text("0,00").text("MENSAL");
            for (int m = 0; m < 12; ++m) enrol.text("1");
            enrol.run();
            ++counts.enrolments;

            for (int k = 0; k < 20; ++k) {
                const QDate month = firstMonth.addMonths(k);
                const int day = std::min(QByteArray(e.dueDay).toInt(), month.daysInMonth());
                const QDate due(month.year(), month.month(), day);
                const bool open = due > cutoff || (overdue && k >= 17 && k <= 18);
                const QDate paidOn = open ? QDate() : std::min(today, due.addDays(int(rng() % 8) - 3));
                const QString ledgerNumber = padded(++ledgerCode, 7);
                fee.text(ledgerNumber).date(due).text(due.toString(QStringLiteral("ddMMyyyy")))
                    .text(kMonths[month.month() - 1]).text(open ? "A" : "F").integer(e.cents)
                    .text(kModalities[e.modality]).text(name);
                if (open) fee.null().text(""); else fee.date(paidOn).text(kTeachers[e.modality]);
                fee.run();
                ++counts.receivables;
                if (open) continue;

                const QString number = padded(++receiptNumber, 6);
                receipt.text(number).text("").text(name).text("").text("MENSALIDADE").text(kModalities[e.modality])
                    .text(padded(e.modality * 2 + e.classIndex + 1, 4)).date(paidOn).text(amount).text("")
                    .text(e.dueDay).text(kMonths[month.month() - 1]).text(kTeachers[0]).text("ACADEMIA").run();
                ++counts.receipts;
                credit.text(padded(++cashCode, 7)).date(paidOn).text("Crédito").text(number).text("DINHEIRO")
                    .integer(e.cents).text(name).text("MENSALIDADE").text("").text(kModalities[e.modality])
                    .text("KORVANEL").text("").run();
            }
        }
        for (int p = 0; p < o.presencesPerMember; ++p) {
            presence.text(code).text(name).date(firstMonth.addDays(int(rng() % spanDays)))
                .text(QStringLiteral("%1:%2").arg(padded(6 + rng() % 16, 2), padded(rng() % 60, 2))).run();
            ++counts.presences;
        }
    }
    alu.commit();
    moalu.commit();
    ledger.commit();
    receipts.commit();
    cash.commit();
    presences.commit();
    return counts;
}

}  // namespace kv::bench
