#include "agenda/AgendaViews.h"
#include "agenda/AppointmentBook.h"
#include "common/DataSchema.h"
#include "platform/Database.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::agenda;
using kv::test::TestFolder;

namespace {

void addAppointment(const TestFolder& f, const char* code, const char* isoDay, const char* time, const char* event = "Aula")
{
    f.exec(QStringLiteral("AGENDA.Mdb"), QStringLiteral("INSERT INTO AGENDA (CODIGO, A1, A2, A4, A5) VALUES (?, ?, ?, 'ABERTA', ?)"),
           {QString::fromLatin1(code), QString::fromLatin1(isoDay), QString::fromLatin1(time), QString::fromUtf8(event)});
}

QStringList codesOf(const QList<Appointment>& list)
{
    QStringList out;
    for (const Appointment& a : list) out << a.CODIGO;
    return out;
}

QStringList timesOf(const QList<Appointment>& list)
{
    QStringList out;
    for (const Appointment& a : list) out << a.A2;
    return out;
}

}  // namespace

TEST(AgendaFiles, AreLaidAsTheAgendaReadsThem)
{
    TestFolder f;
    const Connection agenda = f.open(QStringLiteral("AGENDA.Mdb"));
    for (const char* c : {"CODIGO", "A1", "A2", "A3", "A4", "A5", "OB", "X1", "X2"})
        EXPECT_TRUE(agenda.hasColumn(QStringLiteral("AGENDA"), QString::fromLatin1(c))) << c;
    const schema::DataFile* file = schema::findDataFile(QStringLiteral("AGENDA.Mdb"));
    ASSERT_NE(file, nullptr);
    for (const schema::Column& c : file->tables[0].columns)
        EXPECT_EQ(c.kind, c.name == QLatin1String("A1") ? ColumnKind::Date : ColumnKind::Text) << c.name.toStdString();
    EXPECT_EQ(f.value(QStringLiteral("AGE1.mdb"), QStringLiteral("SELECT group_concat(AGE, ',') FROM (SELECT AGE FROM AGE ORDER BY rowid)")),
              QStringLiteral("ABERTA,CONFIRMADA,REALIZADA,CANCELADA"));
    for (const char* list : {"AGE2.mdb", "AGE3.mdb"})
        EXPECT_EQ(f.value(QString::fromLatin1(list), QStringLiteral("SELECT count(*) FROM AGE")), QStringLiteral("0")) << list;
    EXPECT_TRUE(f.open(QStringLiteral("AGE4.mdb")).hasColumn(QStringLiteral("AGE"), QStringLiteral("A2")));
}

TEST(AppointmentBook, NextCodeIsTheHighestPlusOneInSevenDigitsAtLeast)
{
    const struct {
        QStringList stored;
        const char* next;
    } cases[] = {
        {{}, "0000001"},
        {{"0000001", "0000009"}, "0000010"},
        {{"0000002", "0000040", "0000007"}, "0000041"},
        {{"9999999"}, "10000000"},
        {{"10000000", "9999999"}, "10000001"},
    };
    for (const auto& c : cases) {
        TestFolder f;
        for (const QString& code : c.stored) addAppointment(f, code.toLatin1().constData(), "2025-12-10", "08:00");
        EXPECT_EQ(AppointmentBook(f.data()).nextCode(), QString::fromLatin1(c.next)) << c.stored.join(u',').toStdString();
    }
}

TEST(AppointmentBook, SavesAddsFindsAndDeletes)
{
    TestFolder f;
    const AppointmentBook book(f.data());
    Appointment a{QString(), QDate(2025, 12, 10), QStringLiteral("08:00"), QStringLiteral("Musculação"), QStringLiteral("ABERTA"),
                  QStringLiteral("Avaliação d'Ana"), QStringLiteral("linha 1\r\nlinha 2"), QStringLiteral("8h"), QString()};
    EXPECT_EQ(book.save(a), QStringLiteral("0000001"));
    EXPECT_EQ(book.save(a), QStringLiteral("0000002"));
    a.CODIGO = QStringLiteral("0000001");
    a.X1 = QStringLiteral("08:15");
    a.A1 = QDate(2025, 12, 11);
    EXPECT_EQ(book.save(a), QStringLiteral("0000001"));
    EXPECT_EQ(book.count(), 2);
    const auto found = book.find(QStringLiteral("0000001"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->A1, QDate(2025, 12, 11));
    EXPECT_EQ(found->X1, QStringLiteral("08:15"));
    EXPECT_EQ(found->A5, QStringLiteral("Avaliação d'Ana"));
    EXPECT_EQ(found->OB, QStringLiteral("linha 1\r\nlinha 2"));
    EXPECT_EQ(f.value(QStringLiteral("AGENDA.Mdb"), QStringLiteral("SELECT A1 FROM AGENDA WHERE CODIGO = '0000001'")),
              QStringLiteral("11/12/2025"));

    // A code no row holds any more is stored as a new row under that code.
    a.CODIGO = QStringLiteral("0000005");
    EXPECT_EQ(book.save(a), QStringLiteral("0000005"));
    EXPECT_EQ(book.codes(), (QStringList{QStringLiteral("0000001"), QStringLiteral("0000002"), QStringLiteral("0000005")}));

    EXPECT_TRUE(book.remove(QStringLiteral("0000005")));
    EXPECT_FALSE(book.remove(QStringLiteral("0000005")));
    EXPECT_FALSE(book.remove(QString()));
    EXPECT_EQ(book.nextCode(), QStringLiteral("0000003"));  // the highest deleted is given again
    book.removeAll();
    EXPECT_EQ(book.count(), 0);
}

TEST(AppointmentBook, DaysAndPeriodsIncludeTheirEndsAndADayIsOrderedByTheTextOfItsTime)
{
    TestFolder f;
    addAppointment(f, "0000001", "2025-12-10", "9:00");
    addAppointment(f, "0000002", "2025-12-10", "10:00");
    addAppointment(f, "0000003", "2025-12-10", "");
    addAppointment(f, "0000004", "2025-12-10", "24:00");
    addAppointment(f, "0000005", "2025-12-10", "23:45");
    addAppointment(f, "0000006", "2025-12-09", "08:00");
    addAppointment(f, "0000007", "2025-12-11", "08:00");
    addAppointment(f, "0000008", "2026-01-09", "08:00");
    const AppointmentBook book(f.data());
    EXPECT_EQ(timesOf(book.ofDay(QDate(2025, 12, 10))),
              (QStringList{QString(), QStringLiteral("10:00"), QStringLiteral("23:45"), QStringLiteral("24:00"), QStringLiteral("9:00")}));
    EXPECT_EQ(codesOf(book.ofDay(QDate(2025, 12, 9))), QStringList{QStringLiteral("0000006")});
    EXPECT_TRUE(book.ofDay(QDate(2025, 12, 12)).isEmpty());
    // 3 April is not 4 March: days compare as days.
    addAppointment(f, "0000009", "2025-03-04", "08:00");
    EXPECT_TRUE(book.ofDay(QDate(2025, 4, 3)).isEmpty());

    const auto period = book.between(QDate(2025, 12, 9), QDate(2025, 12, 11), AppointmentBook::Order::ByDay);
    EXPECT_EQ(period.size(), 7);
    EXPECT_EQ(period.first().CODIGO, QStringLiteral("0000006"));
    EXPECT_EQ(period.last().CODIGO, QStringLiteral("0000007"));
    const auto all = book.all();
    EXPECT_EQ(all.first().CODIGO, QStringLiteral("0000008"));
    EXPECT_EQ(all.last().CODIGO, QStringLiteral("0000009"));
}

TEST(AgendaViews, PreviewsOfTheNextDaysWithTheirHeaders)
{
    TestFolder f;
    // Today is Wednesday 10/12/2025.
    addAppointment(f, "0000001", "2025-12-11", "09:00", "Avaliação");
    addAppointment(f, "0000002", "2025-12-11", "08:00", "Aula");
    addAppointment(f, "0000003", "2025-12-13", "10:00", "Reunião");
    addAppointment(f, "0000004", "2026-01-09", "10:00", "Limpeza");  // the thirtieth day ahead
    addAppointment(f, "0000005", "2026-01-10", "10:00", "Fora");     // the thirty-first
    addAppointment(f, "0000006", "2025-12-10", "10:00", "Hoje");
    const AppointmentBook book(f.data());
    const QString tail(65, QLatin1Char(' '));
    const QList<Preview> p = previews(book, QDate(2025, 12, 10));
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].header, QStringLiteral("Quinta-11/12 - Total - 002") + tail);
    EXPECT_EQ(p[0].rows, (QStringList{QStringLiteral("=> 08:00 - Aula"), QStringLiteral("=> 09:00 - Avaliação")}));
    EXPECT_EQ(p[1].header, QStringLiteral("Sexta-12/12 - Total - 000") + tail);
    EXPECT_TRUE(p[1].rows.isEmpty());
    EXPECT_EQ(p[2].header, QStringLiteral("Sábado-13/12 - Total - 002") + tail);
    EXPECT_EQ(p[2].rows, (QStringList{QStringLiteral("=> 13/12/2025 - Reunião"), QStringLiteral("=> 09/01/2026 - Limpeza")}));

    const QList<Preview> saturday = previews(book, QDate(2025, 12, 13));
    EXPECT_TRUE(saturday[0].header.startsWith(QStringLiteral("Domingo-14/12 - Total - ")));
    EXPECT_TRUE(saturday[1].header.startsWith(QStringLiteral("Segunda-15/12 - Total - ")));
    EXPECT_TRUE(saturday[2].header.startsWith(QStringLiteral("Terça-16/12 - Total - ")));

    // A thousand appointments show every digit of their count.
    f.exec(QStringLiteral("AGENDA.Mdb"),
           QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                          "INSERT INTO AGENDA (CODIGO, A1, A2, A5) SELECT printf('%07d', 100 + i), '2025-12-12', '07:00', 'x' FROM n"));
    EXPECT_TRUE(previews(book, QDate(2025, 12, 10))[1].header.startsWith(QStringLiteral("Sexta-12/12 - Total - 1000 ")));
}

TEST(AgendaViews, APreviewThatCannotBeReadStillEnds)
{
    TestFolder f;
    f.exec(QStringLiteral("AGENDA.Mdb"), QStringLiteral("DROP TABLE AGENDA"));
    const QList<Preview> p = previews(AppointmentBook(f.data()), QDate(2025, 12, 10));
    ASSERT_EQ(p.size(), 3);
    for (const Preview& one : p) {
        EXPECT_FALSE(one.read);
        EXPECT_TRUE(one.rows.isEmpty());
        EXPECT_TRUE(one.header.contains(QStringLiteral(" - Total - 000")));
    }
}

TEST(AgendaViews, RowsOfTheDayListAndOfEveryAppointment)
{
    const Appointment a{QStringLiteral("0000004"), QDate(2026, 1, 9), QStringLiteral("08:00"), QStringLiteral("G"),
                        QStringLiteral("ABERTA"), QStringLiteral("Aula"), QStringLiteral("nota"), QStringLiteral("8h"),
                        QStringLiteral("9h")};
    EXPECT_EQ(dayListRow(a), QStringLiteral("08:00\tABERTA\tAula\t0000004\t8h\t9h"));
    EXPECT_EQ(allListRow(a), QStringLiteral("08:00\tABERTA\t>09/01/2026 - Aula\t0000004"));
}

TEST(Holidays, ByDayAndMonthInTheTextOrderOfTheDay)
{
    TestFolder f;
    const Holidays h(f.data());
    EXPECT_TRUE(h.add({QStringLiteral("0201"), QStringLiteral("Ano")}));
    EXPECT_TRUE(h.add({QStringLiteral("0105"), QStringLiteral("Trabalho")}));
    EXPECT_TRUE(h.add({QStringLiteral("2512"), QStringLiteral("Dia d'Ajuda")}));
    EXPECT_FALSE(h.add({QStringLiteral("2512"), QStringLiteral("Outro")}));
    EXPECT_TRUE(h.add({QStringLiteral("1"), QStringLiteral("Incompleto")}));
    QStringList order;
    for (const Holiday& one : h.all()) order << one.A1;
    EXPECT_EQ(order, (QStringList{QStringLiteral("0105"), QStringLiteral("0201"), QStringLiteral("1"), QStringLiteral("2512")}));
    EXPECT_EQ(h.on(QStringLiteral("2512")), std::optional<QString>(QStringLiteral("Dia d'Ajuda")));
    EXPECT_FALSE(h.on(QStringLiteral("2612")).has_value());

    // Two holidays of one name: the delete takes the day as well.
    EXPECT_TRUE(h.add({QStringLiteral("0101"), QStringLiteral("Dia d'Ajuda")}));
    EXPECT_TRUE(h.remove({QStringLiteral("2512"), QStringLiteral("Dia d'Ajuda")}));
    EXPECT_FALSE(h.on(QStringLiteral("2512")).has_value());
    EXPECT_TRUE(h.on(QStringLiteral("0101")).has_value());
}

TEST(Holidays, ShowTheirDayThroughTheNumericPattern)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"2512", "25/12"}, {"0105", "01/05"}, {"105", "01/05"}, {"5", "00/05"}, {"", ""}, {"ab", "ab"}, {"25 1", "25 1"}};
    for (const auto& c : cases) EXPECT_EQ(Holidays::shown(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown)) << c.stored;
}
