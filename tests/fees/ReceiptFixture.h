/*
 * Fills a test folder with the receipts, ledger, cash book, members and enrolment that the receipt
 * tests start from. Codes and numbers are set outright, because the tests count on from them:
 * 000124 is the next receipt and 0000051 the next cash book row.
 */
#pragma once
#include "FeeFixture.h"

namespace kv::test {

// Receipts 000001 to 000123; ledger row 1, ANA SOUZA's open MUSCULAÇÃO fee
// of NOVEMBRO (110,00, due 30/11/2026); the cash book up to code 0000050;
// ANA SOUZA blocked, enrolled in MUSCULAÇÃO with the teacher CARLOS.
inline void seedReceiptFixture(const TestFolder& f)
{
    f.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET N1 = 'ACADEMIA MODELO'"));
    {
        // One transaction for the 123 rows, so that the file is not committed once per receipt.
        // Number 12 gets BRUNO LIMA as payer, the others "X".
        Connection db = f.open(QStringLiteral("RECI.Mdb"));
        db.begin();
        for (int i = 1; i <= 123; ++i)
            db.exec(QStringLiteral("INSERT INTO RECI (CODIGO, R1, R6, R7) VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), i == 12 ? QStringLiteral("BRUNO LIMA") : QStringLiteral("X"),
                     QDate(2026, 1, 1), QStringLiteral("10,00")});
        db.commit();
    }
    f.exec(QStringLiteral("CAIXA1.Mdb"),
           QStringLiteral("INSERT INTO CADA (CONTROLE, CODIGO, NOME, A1, A2, A3, A4, A5, A6) "
                          "VALUES (1, '0000001', 'ANA SOUZA', '2026-11-30', '30112026', 'NOVEMBRO', 'A', 11000, 'MUSCULAÇÃO')"));
    f.exec(QStringLiteral("Caixa.Mdb"), QStringLiteral("INSERT INTO CADA (codigo, A1, A2, A5) VALUES ('0000050', '2026-12-01', 'Crédito', 100)"));
    addMember(f, "0001", "ANA SOUZA", "BLOQUEADO");
    f.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("UPDATE alu SET m12 = '12.345.678-9' WHERE m1 = '0001'"));
    addMember(f, "0002", "BRUNO LIMA", "ATIVO");
    addMember(f, "0004", "DIEGO ROCHA", "ATIVO");
    addEnrolment(f, "0001", "MUSCULAÇÃO", "0001", "31", "120,00");
    // Needs the MOALU row that addEnrolment has just made; before it the update would match
    // nothing.
    f.exec(QStringLiteral("MOALU.MDB"), QStringLiteral("UPDATE MOALU SET m2 = 'ANA SOUZA', P6 = 'CARLOS' WHERE NUMERO = '0001'"));
}

}  // namespace kv::test
