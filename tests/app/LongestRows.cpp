/*
 * Fills a test data folder table by table: layLongestRows hands rows() a file, a table and a
 * lambda, and rows() turns the lambda's answer for each row number into one INSERT with bound
 * values. The row number links the data: digits() and Longest::name() derive codes and names from
 * it alone, so row 3 of one table matches row 3 of another with no state kept between batches.
 * Batches that fix the number at 0 in their key pile many rows on one parent record. Nothing is
 * deleted first, so the rows join whatever the tables already hold.
 */
#include "LongestRows.h"

#include "widgets/TextFit.h"

#include <QVariant>

#include <algorithm>
#include <functional>

namespace kv::test {

namespace {


// Writes the row number over the last nines: digits(4, 7) is "9997" and digits(4, 39) is "9939".
// The codes are distinct for rows 0 to 89; row 90 would give "9990", the code of row 0, so a batch
// that large would repeat codes.
QString digits(int width, int row)
{
    // At the width, ending in the row: "9999" for a code of four.
    QString s = QString(width, QLatin1Char('9'));
    const QString tail = QString::number(row);
    // The row number must fit the width. left() with a negative length returns the whole string,
    // so digits(2, 100) would come out as "99100", longer than asked.
    return s.left(width - int(tail.size())) + tail;
}

// A column and the value a row stores in it.
struct Cell {
    // Two constructors, so that a lambda can write a plain literal as the column name, while names
    // built at run time, such as "mm1" to "mm12", come in as a QString.
    Cell(const char* column, QVariant v) : column(QString::fromLatin1(column)), value(std::move(v)) {}
    Cell(QString column, QVariant v) : column(std::move(column)), value(std::move(v)) {}
    QString column;
    QVariant value;
};
using Row = QList<Cell>;

// Calls values once for each row from 0 to count - 1 and inserts what it returns. Columns a lambda
// leaves out are not named in the statement, so rows of one table may fill different columns.
void rows(const TestFolder& folder, const QString& file, const QString& table, const std::function<Row(int row)>& values,
          int count = Longest::kRows)
{
    for (int r = 0; r < count; ++r) {
        // The three lists grow together, one entry per cell: the nth mark stands for the nth
        // column and takes the nth parameter.
        QStringList columns, marks;
        QVariantList params;
        for (const Cell& c : values(r)) {
            columns << c.column;
            marks << QStringLiteral("?");
            params << c.value;
        }
        // Two cells m1 and m2 for alu give "INSERT INTO alu (m1,m2) VALUES (?,?)". Table and
        // column names go into the text because placeholders can only stand for values.
        folder.exec(file, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')),
                                                                             marks.join(QLatin1Char(','))),
                    params);
    }
}

// For columns that hold a date as text: 5 March 2026 becomes "05/03/2026". Where a lambda passes a
// QDate itself, the value is bound as a date instead, so the two are not interchangeable.
QString day(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

QString Longest::name(int row)
{
    // The kit's longest name with its words in another order: as wide, and a
    // name of its own for each row (lists of names group them).
    QStringList words = longestName().split(QLatin1Char(' '));
    // Starts from the kit's order each time and steps on row times, so row 0 is longestName()
    // itself and the same row gives the same name in every table. Six different words have 720
    // orders; next_permutation wraps to the sorted order after the last one, so starting in the
    // middle is no limit.
    for (int i = 0; i < row % 720; ++i) std::next_permutation(words.begin(), words.end());
    return words.join(QLatin1Char(' '));
}

void layLongestRows(const TestFolder& f, const QDate& today)
{
    // The same sum in two forms, text for some columns and whole cents for others: 99.999.999,99
    // is 9999999999 cents. Change both together. The cents exceed a 32-bit integer, hence
    // qlonglong.
    const QString amount = Longest::amountText();
    const qlonglong cents = Longest::kAmountCents;
    const QString phone = QStringLiteral("(11)99999-9999");
    const QString email = QStringLiteral("maria.conceicao.aparecida@academiaxyz.com.br");
    const QString modality = QStringLiteral("HIDROGINÁSTICA");
    // Members born today, so the birthday lists have them too.
    const QString born = day(QDate(1990, today.month(), today.day()));

    rows(f, QStringLiteral("ALU.Mdb"), QStringLiteral("alu"), [&](int r) {
        return Row{{"m1", digits(5, r)},   {"m2", Longest::name(r)}, {"m3", born},     {"m4", day(today)},
                           {"m11", QStringLiteral("999.999.999-99")},       {"m12", digits(12, r)},
                           {"m13", QStringLiteral("ATIVO")}, {"m19", phone}, {"m21", digits(6, r)}, {"m23", email},
                           {"PLANO", QStringLiteral("MENSAL")}};
    });
    // NUMERO and m2 repeat the code and name of the same row in alu, which ties each enrolment to
    // its member; P2 likewise repeats the code m1 of the same row in moda.
    rows(f, QStringLiteral("MOALU.MDB"), QStringLiteral("MOALU"), [&](int r) {
        Row v{{"NUMERO", digits(5, r)}, {"m2", Longest::name(r)}, {"m1", QStringLiteral("ATIVO")},
                      {"PL1", today.addMonths(-1)}, {"P1", modality},      {"P2", digits(4, r)},
                      {"P3", QStringLiteral("10")}, {"P4", day(today)},    {"P5", amount},
                      {"P6", Longest::name(r)},     {"P7", amount},        {"PL", QStringLiteral("MENSAL")}};
        for (int m = 1; m <= 12; ++m) v.append({QStringLiteral("mm%1").arg(m), QStringLiteral("1")});
        return v;
    });
    // The first member has as many enrolments as the lists of one member show.
    rows(f, QStringLiteral("MOALU.MDB"), QStringLiteral("MOALU"), [&](int r) {
        // NUMERO stays "99990" while P2 and P6 follow the row, so with its row from the batch
        // above this member ends up with 41 enrolments.
        return Row{{"NUMERO", digits(5, 0)}, {"m2", Longest::name(0)}, {"m1", QStringLiteral("ATIVO")},
                   {"P1", modality},         {"P2", digits(4, r)},      {"P3", QStringLiteral("10")},
                   {"P5", amount},           {"P6", Longest::name(r)},  {"PL", QStringLiteral("MENSAL")}};
    });
    rows(f, QStringLiteral("MODA.Mdb"), QStringLiteral("moda"), [&](int r) {
        return Row{{"m1", digits(4, r)}, {"m2", modality}, {"m3", QStringLiteral("MANHÃ/TARDE")},
                           {"m4", QStringLiteral("SEGUNDA, QUARTA E SEXTA")}, {"m5", QStringLiteral("07:00 ÀS 08:00")},
                           {"m6", QStringLiteral("999")}, {"P2", Longest::name(r)}};
    });
    // The table is called PRO in both files, so one lambda serves the two.
    for (const char* file : {"PRO.Mdb", "VISI.Mdb"})
        rows(f, QString::fromLatin1(file), QStringLiteral("PRO"), [&](int r) {
            return Row{{"p1", digits(4, r)}, {"p2", Longest::name(r)}, {"p3", phone}, {"p4", phone},
                               {"p14", modality},   {"p16", QStringLiteral("SEGUNDA A SEXTA")}, {"p17", email}};
        });
    rows(f, QStringLiteral("FORNEx.MDB"), QStringLiteral("CLI"), [&](int r) {
        return Row{{"A1", digits(6, r)}, {"A2", Longest::name(r)}, {"A3", Longest::name(r)}, {"A5", phone},
                           {"A20", QStringLiteral("SUPLEMENTOS E EQUIPAMENTOS")}};
    });
    // CD is the code of row 0 in FORNEx, "999990", on every row, so all of them belong to that one
    // record.
    rows(f, QStringLiteral("FORNE2.Mdb"), QStringLiteral("CLI"), [&](int r) {
        return Row{{"CD", digits(6, 0)}, {"A1", Longest::name(r)}, {"A2", email}, {"A3", QStringLiteral("31/12")}};
    });

    // The receivables: monthly fees, overdue and due today, and sale instalments.
    rows(f, QStringLiteral("CAIXA1.Mdb"), QStringLiteral("CADA"), [&](int r) {
        // Odd rows fell due 20 days ago, even rows fall due today. Every fifth row, starting at 4,
        // is a sale instalment, which changes both A3 and A6.
        const QDate due = r % 2 ? today.addDays(-20) : today;
        const bool instalment = r % 5 == 4;
        // A4 and DP both turn on r % 3 and must agree: "F" goes with a date in DP, "A" with none.
        // Row 4 is due today, has A3 "999994", A6 "Venda Nr. 999994", A4 "A" and an empty DP; row
        // 9 is an overdue instalment with "F" and today in DP.
        return Row{{"CODIGO", digits(7, r)},
                           {"A1", due},
                           {"A2", due.toString(QStringLiteral("ddMMyyyy"))},
                           {"A3", instalment ? digits(6, r) : QStringLiteral("SETEMBRO")},
                           {"A4", r % 3 ? QStringLiteral("A") : QStringLiteral("F")},
                           {"A5", cents},
                           {"A6", instalment ? QStringLiteral("Venda Nr. ") + digits(6, r) : modality},
                           {"NOME", Longest::name(0)},
                           {"DP", r % 3 ? QVariant() : QVariant(today)},
                           {"A100", Longest::name(r)}};
    });
    rows(f, QStringLiteral("RECI.Mdb"), QStringLiteral("RECI"), [&](int r) {
        return Row{{"CODIGO", digits(6, r)}, {"R1", Longest::name(r)}, {"R3", QStringLiteral("MENSALIDADE")},
                           {"R4", modality}, {"R5", digits(4, r)}, {"R6", today}, {"R7", amount},
                           {"R10", QStringLiteral("10")}, {"R11", QStringLiteral("SETEMBRO")}, {"R12", Longest::name(r)}};
    });
    // The cash book as its writers leave it: receipts (the payer), sales
    // paid by instalments, the till, bill settlements.
    rows(f, QStringLiteral("Caixa.Mdb"), QStringLiteral("CADA"), [&](int r) {
        static const QString till[] = {QStringLiteral("Abertura de cx - saldo inicial."),
                                       QStringLiteral("Fechamento de cx - retirada.")};
        // The defaults describe a receipt, the case r % 4 == 0; the lines below override them for
        // the other three remainders, ten rows each. The comma joins two assignments under one if,
        // so both depend on it.
        QString description = Longest::name(r);
        QString kind = QStringLiteral("Crédito");
        QString centre = QStringLiteral("MENSALIDADE");
        if (r % 4 == 1) description = QStringLiteral("Crédito-Venda(*) ") + Longest::name(r), centre = QString();
        // Rows 2, 10, 18 and so on open the till; rows 6, 14, 22 and so on close it.
        if (r % 4 == 2) description = till[r % 8 == 2 ? 0 : 1], centre = QString();
        if (r % 4 == 3) kind = QStringLiteral("Débito"), centre = QStringLiteral("MANUTENÇÃO E REPAROS");
        // A5 is negative on the same rows that say "Débito" in A2, those with r % 4 == 3.
        return Row{{"codigo", digits(7, r)}, {"A1", today},          {"A2", kind},
                           {"A3", digits(6, r)},     {"A4", QStringLiteral("CARTÃO DE CRÉDITO")},
                           {"A5", r % 4 == 3 ? -cents : cents}, {"A6", description}, {"NOME", centre}};
    });
    rows(f, QStringLiteral("Pagar.mdb"), QStringLiteral("CADA"), [&](int r) {
        return Row{{"CODIGO", digits(6, r)},  {"TP", r % 2 ? QStringLiteral("B") : QStringLiteral("A")},
                           {"C1", day(today)},          {"C2", today},                 {"C3", digits(10, r)},
                           {"C4", QStringLiteral("BOLETO")}, {"C5", cents},           {"C6", Longest::name(r)},
                           {"C8", QStringLiteral("SIM")},    {"C9", QStringLiteral("MANUTENÇÃO DOS APARELHOS")},
                           {"C10", QStringLiteral("MANUTENÇÃO E REPAROS")}, {"C11", today}, {"C14", cents}};
    });
    rows(f, QStringLiteral("DESPE.MDB"), QStringLiteral("despe"), [&](int r) {
        return Row{{"dd1", QStringLiteral("ALUGUEL DO SALÃO E DAS SALAS DE GINÁSTICA ") + QString::number(r)},
                           {"dd2", amount}};
    });
    rows(f, QStringLiteral("PRODU.MDB"), QStringLiteral("Cliente"), [&](int r) {
        return Row{{"CD", digits(6, r)},   {"A1", QStringLiteral("SUPLEMENTO PROTEICO SABOR CHOCOLATE 900G")},
                           {"A2", digits(13, r)},  {"A5", Longest::name(r)}, {"A7", amount}, {"A8", amount},
                           {"A9", QStringLiteral("1")}, {"A11", QStringLiteral("ATIVO")}};
    });
    rows(f, QStringLiteral("movi.MDB"), QStringLiteral("movi"), [&](int r) {
        return Row{{"cd", digits(6, r)}, {"a1", QStringLiteral("ENTRADA")}, {"a2", today}, {"a4", digits(10, r)},
                           {"a5", Longest::name(r)}, {"a6", amount}, {"p1", QStringLiteral("SUPLEMENTO PROTEICO SABOR CHOCOLATE 900G")},
                           {"p2", digits(6, r)}, {"p3", QStringLiteral("1")}, {"p4", amount}, {"p5", amount}};
    });
    // The first movement and the first sale have many lines.
    rows(f, QStringLiteral("movi.MDB"), QStringLiteral("movi"), [&](int r) {
        // cd, a4 and a5 repeat those of row 0 in the batch above, so these lines join that
        // movement, which then has 41.
        return Row{{"cd", digits(6, 0)}, {"a1", QStringLiteral("ENTRADA")}, {"a2", today}, {"a4", digits(10, 0)},
                   {"a5", Longest::name(0)}, {"a6", amount}, {"p1", QStringLiteral("SUPLEMENTO PROTEICO SABOR CHOCOLATE 900G")},
                   {"p2", digits(6, r)}, {"p3", QStringLiteral("1")}, {"p4", QStringLiteral("99.999,99")}, {"p5", QStringLiteral("99.999,99")}};
    });
    rows(f, QStringLiteral("C20.Mdb"), QStringLiteral("C20"), [&](int) {
        return Row{{"CODIGO", digits(6, 0)}, {"DATA", today}, {"A1", QStringLiteral("SUPLEMENTO PROTEICO SABOR CHOCOLATE 900G")},
                   {"A2", QStringLiteral("99.999,99")}, {"QT", QStringLiteral("1")}, {"ST", QStringLiteral("99.999,99")},
                   {"T1", QStringLiteral("99.999,99")}, {"T3", QStringLiteral("99.999,99")}, {"TC", Longest::name(0)}};
    });
    // Codes start at r + 1, "999991", because "999990" belongs to the sale with many lines just
    // laid.
    rows(f, QStringLiteral("C20.Mdb"), QStringLiteral("C20"), [&](int r) {
        return Row{{"CODIGO", digits(6, r + 1)}, {"DATA", today}, {"A1", QStringLiteral("SUPLEMENTO PROTEICO SABOR CHOCOLATE 900G")},
                           {"A2", amount}, {"QT", QStringLiteral("1")}, {"ST", amount}, {"T1", amount}, {"T3", amount},
                           {"TC", Longest::name(r)}};
    });
    rows(f, QStringLiteral("AGENDA.Mdb"), QStringLiteral("AGENDA"), [&](int r) {
        // The hours run from 06:00 to 21:00 and start over at row 16, so rows 0, 16 and 32 share
        // 06:00.
        return Row{{"CODIGO", digits(6, r)}, {"A1", today}, {"A2", QStringLiteral("%1:00").arg(6 + r % 16, 2, 10, QLatin1Char('0'))},
                           {"A3", QStringLiteral("AVALIAÇÕES")}, {"A4", QStringLiteral("CONFIRMADA")},
                           {"A5", QStringLiteral("AVALIAÇÃO FÍSICA E MONTAGEM DO TREINO")}};
    });
    // The next days of the agenda, each in a list of its own.
    for (int ahead = 1; ahead <= 3; ++ahead)
        rows(f, QStringLiteral("AGENDA.Mdb"), QStringLiteral("AGENDA"), [&](int r) {
            // The hundreds keep the codes apart from one another and from today's: row 0 gives
            // "999100", "999200" and "999300" for the three days, against "999990" above.
            return Row{{"CODIGO", digits(6, 100 * ahead + r)}, {"A1", today.addDays(ahead)},
                       {"A2", QStringLiteral("%1:30").arg(6 + r % 16, 2, 10, QLatin1Char('0'))},
                       {"A3", QStringLiteral("AVALIAÇÕES")}, {"A4", QStringLiteral("CONFIRMADA")},
                       {"A5", QStringLiteral("AVALIAÇÃO FÍSICA E MONTAGEM DO TREINO")}};
        });
    rows(f, QStringLiteral("P1.mdb"), QStringLiteral("A1"), [&](int r) {
        return Row{{"A1", QStringLiteral("PUXADA ALTA COM TRIÂNGULO NO PULLEY ") + QString::number(r)}};
    });
    rows(f, QStringLiteral("lembra.mdb"), QStringLiteral("lembra"), [&](int r) {
        return Row{{"A4", today}, {"A13", QStringLiteral("LIGAR PARA ") + Longest::name(r)}};
    });
    rows(f, QStringLiteral("AGE4.mdb"), QStringLiteral("AGE"), [&](int r) {
        // Day then month, four digits: row 0 is "0101", row 30 is "0307". Days stop at 28 so that
        // each exists in every month, and no pair repeats before row 84.
        return Row{{"A1", QStringLiteral("%1%2").arg(1 + r % 28, 2, 10, QLatin1Char('0')).arg(1 + r % 12, 2, 10, QLatin1Char('0'))},
                           {"A2", QStringLiteral("DIA DA CONSCIÊNCIA NEGRA ") + QString::number(r)}};
    });
    rows(f, QStringLiteral("EMAIL.Mdb"), QStringLiteral("EMAIL"), [&](int r) {
        return Row{{"A1", email}, {"A2", Longest::name(r)}};
    });
    rows(f, QStringLiteral("freque.Mdb"), QStringLiteral("freque"), [&](int r) {
        // One visit a day for the first member, going back 39 days from today.
        return Row{{"a1", digits(5, 0)}, {"a2", Longest::name(0)}, {"data", today.addDays(-r)}, {"a3", QStringLiteral("23:59")}};
    });
    // The first member's card: its exercises and the follow-up of its measures.
    rows(f, QStringLiteral("aco2.MDB"), QStringLiteral("aco2"), [&](int r) {
        // DATA stays today on every row while DD1 goes back a day at a time, so the rows share one
        // card date but differ in their own.
        return Row{{"M1", digits(5, 0)}, {"M2", Longest::name(0)}, {"DATA", day(today)}, {"DD1", day(today.addDays(-r))},
                   {"DD2", QStringLiteral("CIRCUNFERÊNCIA DO ANTEBRAÇO ESQUERDO")}, {"DD3", QStringLiteral("999,99")}};
    });
    rows(f, QStringLiteral("ficha.MDB"), QStringLiteral("ficha"), [&](int r) {
        Row v{{"codigo", digits(5, 0)}, {"m2", Longest::name(0)}, {"dt", day(today)},
              {"P1", QStringLiteral("PUXADA ALTA COM TRIÂNGULO NO PULLEY ") + QString::number(r)},
              {"P2", QStringLiteral("4 X 12 ATÉ A FALHA")}, {"P3", QStringLiteral("999")}, {"PP", QString::number(r + 1)}};
        // Fills e1 to e40 on every exercise line, not just the first, so the measures are the same
        // whichever line of the card is read.
        for (int e = 1; e <= 40; ++e) v.append({QStringLiteral("e%1").arg(e), QStringLiteral("999,99")});
        return v;
    });
}

}  // namespace kv::test
