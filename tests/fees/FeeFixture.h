#pragma once
#include "support/TestFolder.h"

#include <QString>

namespace kv::test {

// Members 0001 ANA SOUZA (active), 0002 BRUNO LIMA (blocked) and 0004 DIEGO
// ROCHA (active) with their enrolments: ANA in MUSCULAÇÃO every month, due
// day 31, and NATAÇÃO quarterly (months 1, 4, 7, 10), due day 10; BRUNO in
// MUSCULAÇÃO; DIEGO twice in MUSCULAÇÃO (classes 0001 and 0003), both due
// on the 15th.
inline void addMember(const TestFolder& f, const char* code, const char* name, const char* status)
{
    f.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES (?, ?, ?)"),
           {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(status)});
}

inline void addEnrolment(const TestFolder& f, const char* code, const char* modality, const char* classCode,
                         const char* dueDay, const char* value, const QList<int>& months = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                         const char* plan = "MENSAL")
{
    QString columns = QStringLiteral("NUMERO, P1, P2, P3, P5, PL");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?");
    QVariantList values{QString::fromUtf8(code),   QString::fromUtf8(modality), QString::fromUtf8(classCode),
                        QString::fromUtf8(dueDay), QString::fromUtf8(value),    QString::fromUtf8(plan)};
    for (int m = 1; m <= 12; ++m) {
        columns += QStringLiteral(", mm%1").arg(m);
        marks += QStringLiteral(", ?");
        values << (months.contains(m) ? QStringLiteral("1") : QStringLiteral("0"));
    }
    f.exec(QStringLiteral("MOALU.MDB"), QStringLiteral("INSERT INTO MOALU (%1) VALUES (%2)").arg(columns, marks), values);
}

inline void seedFeeFixture(const TestFolder& f)
{
    addMember(f, "0001", "ANA SOUZA", "ATIVO");
    addMember(f, "0002", "BRUNO LIMA", "BLOQUEADO");
    addMember(f, "0004", "DIEGO ROCHA", "ATIVO");
    addEnrolment(f, "0001", "MUSCULAÇÃO", "0001", "31", "120,00");
    addEnrolment(f, "0001", "NATAÇÃO", "0002", "10", "1.250,00", {1, 4, 7, 10}, "TRIMESTRAL");
    addEnrolment(f, "0002", "MUSCULAÇÃO", "0001", "05", "99,90");
    addEnrolment(f, "0004", "MUSCULAÇÃO", "0001", "15", "80,00");
    addEnrolment(f, "0004", "MUSCULAÇÃO", "0003", "15", "80,00");
}

}  // namespace kv::test
