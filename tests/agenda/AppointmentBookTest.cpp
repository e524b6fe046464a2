/*
 * Runs the agenda code against the appointment, holiday, reminder and list files of a TestFolder
 * and compares the results with literal expected values. Rows are planted or altered by SQL
 * directly on the files, standing for what other desks store, and then read or saved through
 * AppointmentBook, Holidays and Reminders. The views, the listing and the series are tested on top
 * of the same book, so they depend on its order and its codes. Where another desk interferes, the
 * order matters: first a row is listed or loaded, then the file changes, then the open, save or
 * delete reports its SaveOutcome.
 */
#include "agenda/AgendaListing.h"
#include "agenda/AgendaViews.h"
#include "agenda/AppointmentBook.h"
#include "agenda/Reminders.h"
#include "common/DataSchema.h"
#include "data/Database.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kv;
using namespace kv::agenda;
using kv::test::TestFolder;

namespace {

// Plants a row without going through AppointmentBook, so the code, day and time are stored exactly
// as given, even an empty time. The day must be in ISO form and the position is fixed at ABERTA.
// A3, OB, X1 and X2 are left out of the insert.
void addAppointment(const TestFolder& f, const char* code, const char* isoDay, const char* time, const char* event = "Aula")
{
    // Code, day and time go through fromLatin1, so they must stay plain ASCII here; the event goes
    // through fromUtf8 because its texts carry accents.
    f.exec(QStringLiteral("AGENDA.Mdb"), QStringLiteral("INSERT INTO AGENDA (CODIGO, A1, A2, A4, A5) VALUES (?, ?, ?, 'ABERTA', ?)"),
           {QString::fromLatin1(code), QString::fromLatin1(isoDay), QString::fromLatin1(time), QString::fromUtf8(event)});
}

// What another desk does meanwhile: statements on the appointment file, a line each.
void runStatements(const TestFolder& f, const char* statements)
{
    // The split is on the line break alone, so a statement passed here must not contain one, not
    // even inside a quoted text.
    for (const QString& s : QString::fromUtf8(statements).split(QLatin1Char('\n'))) f.exec(QStringLiteral("AGENDA.Mdb"), s);
}

// Keeps the order of the list, so a comparison with its result checks the sorting as well as the
// content.
QStringList codesOf(const QList<Appointment>& list)
{
    QStringList out;
    for (const Appointment& a : list) out << a.code;
    return out;
}

QStringList timesOf(const QList<Appointment>& list)
{
    QStringList out;
    for (const Appointment& a : list) out << a.time;
    return out;
}

}  // namespace

// Checks the layout the rest of the tests insert into: the columns of AGENDA, their declared
// kinds, and the rows the list files start with.
TEST(AgendaFiles, AreLaidAsTheAgendaReadsThem)
{
    TestFolder f;
    const Connection agenda = f.open(QStringLiteral("AGENDA.Mdb"));
    for (const char* c : {"CODIGO", "A1", "A2", "A3", "A4", "A5", "OB", "X1", "X2"})
        EXPECT_TRUE(agenda.hasColumn(QStringLiteral("AGENDA"), QString::fromLatin1(c))) << c;
    // The schema is searched by file name and gives a pointer, null when nothing matches. The
    // ASSERT ends the test there, because the loop below dereferences it.
    const schema::DataFile* file = schema::findDataFile(QStringLiteral("AGENDA.Mdb"));
    ASSERT_NE(file, nullptr);
    for (const schema::Column& c : file->tables[0].columns)
        EXPECT_EQ(c.kind, c.name == QLatin1String("A1") ? ColumnKind::Date : ColumnKind::Text) << c.name.toStdString();
    // The inner select fixes the order by rowid before group_concat joins the rows, so the four
    // positions are checked in the order they were stored.
    EXPECT_EQ(f.value(QStringLiteral("AGE1.mdb"), QStringLiteral("SELECT group_concat(AGE, ',') FROM (SELECT AGE FROM AGE ORDER BY rowid)")),
              QStringLiteral("ABERTA,CONFIRMADA,REALIZADA,CANCELADA"));
    for (const char* list : {"AGE2.mdb", "AGE3.mdb"})
        EXPECT_EQ(f.value(QString::fromLatin1(list), QStringLiteral("SELECT count(*) FROM AGE")), QStringLiteral("0")) << list;
    EXPECT_TRUE(f.open(QStringLiteral("AGE4.mdb")).hasColumn(QStringLiteral("AGE"), QStringLiteral("A2")));
}

// The next code comes from the highest stored number, not from the last row, the number of rows or
// a gap: with 2, 40 and 7 stored the next is 41. Padding gives at least seven digits and does not
// cut longer codes, so 9999999 is followed by 10000000.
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
    // The last case tells numbers from text. As text "9999999" sorts above "10000000" and the next
    // code would come out as 10000000, which is already taken; as numbers it is 10000001.
    for (const auto& c : cases) {
        TestFolder f;
        for (const QString& code : c.stored) addAppointment(f, code.toLatin1().constData(), "2025-12-10", "08:00");
        EXPECT_EQ(AppointmentBook(f.data()).nextCode(), QString::fromLatin1(c.next)) << c.stored.join(u',').toStdString();
    }
}

// Follows one book through adding, updating, deleting and emptying. The steps build on each other:
// the codes expected further down depend on which rows the earlier steps stored and removed.
TEST(AppointmentBook, SavesAddsFindsAndDeletes)
{
    TestFolder f;
    const AppointmentBook book(f.data());
    Appointment a{QString(), QDate(2025, 12, 10), QStringLiteral("08:00"), QStringLiteral("Musculação"), QStringLiteral("ABERTA"),
                  QStringLiteral("Avaliação d'Ana"), QStringLiteral("linha 1\r\nlinha 2"), QStringLiteral("8h"), QString()};
    // A save without a loaded row creates an appointment, and an empty code asks for the next free
    // one. The code comes back in the result while a itself stays without one, which is why the
    // same call repeated stores a second row, 0000002.
    EXPECT_EQ(book.save(a).code, QStringLiteral("0000001"));
    EXPECT_EQ(book.save(a).code, QStringLiteral("0000002"));
    a.code = QStringLiteral("0000001");
    a.start = QStringLiteral("08:15");
    a.day = QDate(2025, 12, 11);
    // Passing the row that load returned turns the save into an update of that appointment. The
    // count of 2 below shows that no third row was added.
    EXPECT_EQ(book.save(a, book.load(a.code)->row).code, QStringLiteral("0000001"));
    EXPECT_EQ(book.count(), 2);
    const auto found = book.find(QStringLiteral("0000001"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->day, QDate(2025, 12, 11));
    EXPECT_EQ(found->start, QStringLiteral("08:15"));
    EXPECT_EQ(found->event, QStringLiteral("Avaliação d'Ana"));
    EXPECT_EQ(found->comments, QStringLiteral("linha 1\r\nlinha 2"));
    // Selecting the bare column gives the date day first, although rows are inserted with an ISO
    // day.
    EXPECT_EQ(f.value(QStringLiteral("AGENDA.Mdb"), QStringLiteral("SELECT A1 FROM AGENDA WHERE CODIGO = '0000001'")),
              QStringLiteral("11/12/2025"));

    // A code no row holds any more is stored as a new row under that code.
    a.code = QStringLiteral("0000005");
    EXPECT_EQ(book.save(a).code, QStringLiteral("0000005"));
    EXPECT_EQ(book.codes(), (QStringList{QStringLiteral("0000001"), QStringLiteral("0000002"), QStringLiteral("0000005")}));

    const auto fifth = book.load(QStringLiteral("0000005"));
    ASSERT_TRUE(fifth);
    // A delete works on the row as loaded, not on a bare code. The same row deleted twice reports
    // DeletedElsewhere the second time, and so does a LoadedRow that was never filled from a
    // stored appointment.
    EXPECT_EQ(book.remove(fifth->row), SaveOutcome::Saved);
    EXPECT_EQ(book.remove(fifth->row), SaveOutcome::DeletedElsewhere);
    EXPECT_EQ(book.remove(LoadedRow()), SaveOutcome::DeletedElsewhere);
    // Codes 1 and 2 are left, so the next is 3. A code is therefore no lasting identity, which is
    // why opening and saving also compare the row's content.
    EXPECT_EQ(book.nextCode(), QStringLiteral("0000003"));  // the highest deleted is given again
    book.removeAll();
    EXPECT_EQ(book.count(), 0);
}

// A row of the day list, or of the list of every appointment, opens its
// appointment only while it is stored as the row showed it.
TEST(AppointmentBook, AListedRowOpensOnlyWhileStoredAsShown)
{
    using L = AppointmentBook::Listing;
    // What counts as changed depends on the listing the row came from. Comments appear in neither
    // list, so changing them still lets the row open; the start appears in the day list only, so
    // the same update gives ChangedElsewhere for Day and Saved for All.
    const struct {
        const char* name;
        L listing;
        const char* meanwhile;  // a statement on AGENDA.Mdb, or none
        SaveOutcome outcome;
    } cases[] = {
        {"untouched", L::Day, nullptr, SaveOutcome::Saved},
        {"untouched, every appointment listed", L::All, nullptr, SaveOutcome::Saved},
        {"its comments changed, which no list shows", L::Day, "UPDATE AGENDA SET OB = 'outra' WHERE CODIGO = '0000003'",
         SaveOutcome::Saved},
        {"its start changed", L::Day, "UPDATE AGENDA SET X1 = '10h' WHERE CODIGO = '0000003'", SaveOutcome::ChangedElsewhere},
        {"its start changed, which the list of every appointment does not show", L::All,
         "UPDATE AGENDA SET X1 = '10h' WHERE CODIGO = '0000003'", SaveOutcome::Saved},
        {"moved to another day", L::Day, "UPDATE AGENDA SET A1 = '2025-12-11' WHERE CODIGO = '0000003'",
         SaveOutcome::ChangedElsewhere},
        {"deleted", L::Day, "DELETE FROM AGENDA WHERE CODIGO = '0000003'", SaveOutcome::DeletedElsewhere},
        {"deleted, every appointment listed", L::All, "DELETE FROM AGENDA WHERE CODIGO = '0000003'",
         SaveOutcome::DeletedElsewhere},
        {"its code given to another appointment", L::Day,
         "DELETE FROM AGENDA WHERE CODIGO = '0000003'\n"
         "INSERT INTO AGENDA (CODIGO, A1, A2, A4, A5) VALUES ('0000003', '2025-12-10', '10:00', 'ABERTA', 'Aula experimental')",
         SaveOutcome::ChangedElsewhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder f;
        // A second appointment on the same day makes the list hold more than the row under test,
        // so the row has to be picked out by its code.
        addAppointment(f, "0000002", "2025-12-10", "07:00");
        addAppointment(f, "0000003", "2025-12-10", "08:00", "Avaliação");
        const AppointmentBook book(f.data());
        const QList<Appointment> shown = c.listing == L::Day ? book.ofDay(QDate(2025, 12, 10)) : book.all();
        const auto third = std::find_if(shown.begin(), shown.end(), [](const Appointment& a) { return a.code == QStringLiteral("0000003"); });
        ASSERT_NE(third, shown.end());
        // The row is captured before the other desk's statements run. Taken after them, it would
        // describe the new state and no change could be noticed.
        const ListedRow row = AppointmentBook::listed(*third, c.listing);
        if (c.meanwhile) runStatements(f, c.meanwhile);

        // A code that is gone gives DeletedElsewhere. A code that now belongs to a different
        // appointment gives ChangedElsewhere, since the row found no longer matches what was
        // listed.
        const AppointmentBook::Opened opened = book.openListed(row);
        EXPECT_EQ(opened.outcome, c.outcome);
        // An appointment comes back exactly when the outcome is Saved. The ASSERT and the continue
        // below keep the optional from being read when it is empty.
        ASSERT_EQ(opened.appointment.has_value(), c.outcome == SaveOutcome::Saved);
        if (!opened.appointment) continue;
        // Opened as stored now, with what its save rechecks.
        EXPECT_EQ(opened.appointment->record, *book.find(QStringLiteral("0000003")));
        Appointment changed = opened.appointment->record;
        // The save uses the row taken at opening, not the one listed earlier. In the case where
        // the start became 10h and the full list did not show it, the save therefore goes through
        // and stores 09:30.
        changed.start = QStringLiteral("09:30");
        EXPECT_TRUE(book.save(changed, opened.appointment->row).written());
        EXPECT_EQ(book.find(QStringLiteral("0000003"))->start, QStringLiteral("09:30"));
    }
}

// A save writes over no appointment but the one the window loaded: one it
// created takes the code it shows only while that code is free, and one
// whose row went meanwhile writes nothing over whatever took its code.
TEST(AppointmentBook, ASaveNeverTakesAnotherDesksAppointmentUnderItsCode)
{
    // Created means the save gets an empty LoadedRow; Loaded means it gets the row read before the
    // other desk acted. That argument, not the code in the window, separates a new appointment
    // from an update.
    enum class Shown { Created, Loaded };
    // A created appointment that shows a taken code is not refused: with 1 to 3 stored and 0000003
    // shown, it goes under 0000004 and the result names 0000003 as taken. A loaded one gets no
    // such new code; when its row is gone or replaced, nothing is written.
    const struct {
        const char* name;
        Shown shown;
        const char* code;       // the code the window shows
        const char* meanwhile;  // a statement on AGENDA.Mdb, or none
        SaveOutcome outcome;
        const char* storedAs;   // the code the save stored under
        const char* taken;      // the code shown, when another held it
    } cases[] = {
        {"created, no code shown", Shown::Created, "", nullptr, SaveOutcome::Saved, "0000004", ""},
        {"created, a free code shown", Shown::Created, "0000007", nullptr, SaveOutcome::Saved, "0000007", ""},
        {"created, a code another desk holds", Shown::Created, "0000003", nullptr, SaveOutcome::Saved, "0000004", "0000003"},
        {"loaded, untouched", Shown::Loaded, "0000003", nullptr, SaveOutcome::Saved, "0000003", ""},
        {"loaded, deleted meanwhile", Shown::Loaded, "0000003", "DELETE FROM AGENDA WHERE CODIGO = '0000003'",
         SaveOutcome::DeletedElsewhere, "", ""},
        {"loaded, deleted and its code given to another appointment", Shown::Loaded, "0000003",
         "DELETE FROM AGENDA WHERE CODIGO = '0000003'\n"
         "INSERT INTO AGENDA (CODIGO, A1, A2, A4, A5) VALUES ('0000003', '2025-12-11', '10:00', 'ABERTA', 'Aula experimental')",
         SaveOutcome::ChangedElsewhere, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder f;
        for (const char* code : {"0000001", "0000002", "0000003"}) addAppointment(f, code, "2025-12-10", "08:00", "Avaliação");
        const AppointmentBook book(f.data());
        LoadedRow loaded;
        // Loading has to come before the statements below, so that the row describes the
        // appointment as the window saw it.
        if (c.shown == Shown::Loaded) loaded = book.load(QString::fromLatin1(c.code))->row;
        if (c.meanwhile) runStatements(f, c.meanwhile);
        // Taken after the other desk's change and before the save, so it holds the state a refused
        // save must leave untouched. Code and event are joined, because a replaced appointment can
        // keep the same code.
        const QString before = f.value(QStringLiteral("AGENDA.Mdb"), QStringLiteral("SELECT group_concat(CODIGO || '|' || A5) FROM AGENDA"));

        Appointment mine{QString::fromLatin1(c.code), QDate(2025, 12, 12), QStringLiteral("18:00"), {}, QStringLiteral("ABERTA"),
                         QStringLiteral("Reunião"), {}, {}, {}};
        const SavedRecord saved = book.save(mine, loaded);
        EXPECT_EQ(saved.outcome, c.outcome);
        EXPECT_EQ(saved.shownCodeTaken, QString::fromLatin1(c.taken));
        // A refused save must leave the codes and events as they were; the continue skips the
        // checks below, which need a code that was stored.
        if (!saved.written()) {
            EXPECT_EQ(f.value(QStringLiteral("AGENDA.Mdb"), QStringLiteral("SELECT group_concat(CODIGO || '|' || A5) FROM AGENDA")), before);
            continue;
        }
        EXPECT_EQ(saved.code, QString::fromLatin1(c.storedAs));
        EXPECT_EQ(book.find(saved.code)->event, QStringLiteral("Reunião"));
        // The appointments other desks stored keep theirs.
        for (const char* code : {"0000001", "0000002", "0000003"}) {
            // Leaves out the row the save was meant to write. In the untouched case that is
            // 0000003, which now holds the new event; the other appointments must still hold the
            // one they were planted with.
            if (saved.code == QLatin1String(code)) continue;
            EXPECT_EQ(book.find(QString::fromLatin1(code))->event, QStringLiteral("Avaliação")) << code;
        }
    }
}

// Times are sorted as text, character by character: the empty time first, then "10:00", "23:45"
// and "24:00", and "9:00" last because 9 comes after 2. A time typed without its leading zero
// therefore lands at the end of the day.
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
    // The row just added is on 4 March. It would turn up under 3 April if day and month were
    // swapped anywhere between the file and the query.
    EXPECT_TRUE(book.ofDay(QDate(2025, 4, 3)).isEmpty());

    // Both end days belong to the period: one row on the 9th, five on the 10th and one on the 11th
    // make 7. ByDay puts the earliest day first.
    const auto period = book.between(QDate(2025, 12, 9), QDate(2025, 12, 11), AppointmentBook::Order::ByDay);
    EXPECT_EQ(period.size(), 7);
    EXPECT_EQ(period.first().code, QStringLiteral("0000006"));
    EXPECT_EQ(period.last().code, QStringLiteral("0000007"));
    // The full list runs the other way, latest day first: it starts with the row of 9 January 2026
    // and ends with the one of 4 March 2025.
    const auto all = book.all();
    EXPECT_EQ(all.first().code, QStringLiteral("0000008"));
    EXPECT_EQ(all.last().code, QStringLiteral("0000009"));
}

// Three previews come back: tomorrow, the day after, and one covering the third to the thirtieth
// day ahead. The first two show the time in their rows, while the third shows the date, since it
// spans many days. Today's appointments are in none of them.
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
    // The headers end in 65 spaces, which the equality checks below count exactly.
    const QString tail(65, QLatin1Char(' '));
    const QList<Preview> p = previews(book, QDate(2025, 12, 10));
    ASSERT_EQ(p.size(), 3);
    // The count is padded to three digits. The rows come by time, so 0000002 at 08:00 precedes
    // 0000001 at 09:00 although it was stored later.
    EXPECT_EQ(p[0].header, QStringLiteral("Quinta-11/12 - Total - 002") + tail);
    EXPECT_EQ(p[0].rows, (QStringList{QStringLiteral("=> 08:00 - Aula"), QStringLiteral("=> 09:00 - Avaliação")}));
    EXPECT_EQ(p[1].header, QStringLiteral("Sexta-12/12 - Total - 000") + tail);
    EXPECT_TRUE(p[1].rows.isEmpty());
    // The header names the first day of the range, 13/12, but its total covers the whole range:
    // the rows of 13 December and 9 January count, the one of 10 January does not.
    EXPECT_EQ(p[2].header, QStringLiteral("Sábado-13/12 - Total - 002") + tail);
    EXPECT_EQ(p[2].rows, (QStringList{QStringLiteral("=> 13/12/2025 - Reunião"), QStringLiteral("=> 09/01/2026 - Limpeza")}));

    // Starting from a Saturday brings in the weekday names the first set did not reach, and
    // crosses from one week into the next.
    const QList<Preview> saturday = previews(book, QDate(2025, 12, 13));
    EXPECT_TRUE(saturday[0].header.startsWith(QStringLiteral("Domingo-14/12 - Total - ")));
    EXPECT_TRUE(saturday[1].header.startsWith(QStringLiteral("Segunda-15/12 - Total - ")));
    EXPECT_TRUE(saturday[2].header.startsWith(QStringLiteral("Terça-16/12 - Total - ")));

    // A thousand appointments show every digit of their count.
    f.exec(QStringLiteral("AGENDA.Mdb"),
           QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                          "INSERT INTO AGENDA (CODIGO, A1, A2, A5) SELECT printf('%07d', 100 + i), '2025-12-12', '07:00', 'x' FROM n"));
    // The space after 1000 is part of the expected text, so a count cut to three digits or run
    // into other characters would fail.
    EXPECT_TRUE(previews(book, QDate(2025, 12, 10))[1].header.startsWith(QStringLiteral("Sexta-12/12 - Total - 1000 ")));
}

// With the table dropped, a read cannot succeed. The result still has three previews, each with a
// header and a count of 000, so read is the one field here that tells a failed read from a day
// without appointments.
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
    // Every field has its own value, so a row built from the wrong field or in the wrong order
    // cannot match.
    const Appointment a{QStringLiteral("0000004"), QDate(2026, 1, 9), QStringLiteral("08:00"), QStringLiteral("G"),
                        QStringLiteral("ABERTA"), QStringLiteral("Aula"), QStringLiteral("nota"), QStringLiteral("8h"),
                        QStringLiteral("9h")};
    // The columns are separated by tabs. The day list carries start and end but no date; the full
    // list puts the date before the event and leaves start and end out. These are the same
    // differences that decide whether a listed row still opens.
    EXPECT_EQ(dayListRow(a), QStringLiteral("08:00\tABERTA\tAula\t0000004\t8h\t9h"));
    EXPECT_EQ(allListRow(a), QStringLiteral("08:00\tABERTA\t>09/01/2026 - Aula\t0000004"));
}

// A holiday is kept under its day and month as four digits, day first, and that text is both the
// key and the sort order. A second holiday on 2512 is refused, while the incomplete "1" is
// accepted and sorts between "0201" and "2512".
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
    for (const Loaded<Holiday>& one : h.all()) order << one.record.dayMonth;
    EXPECT_EQ(order, (QStringList{QStringLiteral("0105"), QStringLiteral("0201"), QStringLiteral("1"), QStringLiteral("2512")}));
    // The lookup gives the name stored for that day, or no value when the day has none, as with
    // 2612.
    EXPECT_EQ(h.on(QStringLiteral("2512")), std::optional<QString>(QStringLiteral("Dia d'Ajuda")));
    EXPECT_FALSE(h.on(QStringLiteral("2612")).has_value());

    // Two holidays of one name: the delete takes the listed one only.
    EXPECT_TRUE(h.add({QStringLiteral("0101"), QStringLiteral("Dia d'Ajuda")}));
    // The list is read again after the last add, and each entry brings the row its delete needs.
    // Going by that row, the delete removes 2512 and leaves 0101, though both bear the same name.
    const QList<Loaded<Holiday>> listed = h.all();
    const auto christmas = std::find_if(listed.begin(), listed.end(),
                                        [](const Loaded<Holiday>& one) { return one.record.dayMonth == QStringLiteral("2512"); });
    ASSERT_NE(christmas, listed.end());
    EXPECT_EQ(h.remove(christmas->row), SaveOutcome::Saved);
    EXPECT_EQ(h.remove(christmas->row), SaveOutcome::DeletedElsewhere);
    EXPECT_FALSE(h.on(QStringLiteral("2512")).has_value());
    EXPECT_TRUE(h.on(QStringLiteral("0101")).has_value());
}

// Digits fill the pattern from the right with zeros in front: "105" becomes 01/05 and "5" becomes
// 00/05. A text that is empty or holds anything but digits is shown unchanged, so "25 1" keeps its
// space.
TEST(Holidays, ShowTheirDayThroughTheNumericPattern)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"2512", "25/12"}, {"0105", "01/05"}, {"105", "01/05"}, {"5", "00/05"}, {"", ""}, {"ab", "ab"}, {"25 1", "25 1"}};
    for (const auto& c : cases) EXPECT_EQ(Holidays::shown(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown)) << c.stored;
}

// First and Last ignore the current code, while Next and Previous start from it. At either end,
// and with an empty code, a step gives no value, which means the window stays where it is.
TEST(AppointmentBook, BrowsingStepsThroughTheCodesAsNumbersWithoutWrappingAround)
{
    TestFolder f;
    const AppointmentBook empty(f.data());
    // With no appointment stored there is nowhere to go, even for First and Last.
    for (auto step : {AppointmentBook::Step::First, AppointmentBook::Step::Last, AppointmentBook::Step::Next})
        EXPECT_FALSE(empty.step(step, QStringLiteral("0000001")).has_value());

    // Stored out of order, one past seven digits: codes compare as numbers.
    for (const char* code : {"0000009", "0000002", "10000000", "0000005"}) addAppointment(f, code, "2025-12-10", "08:00");
    const AppointmentBook book(f.data());
    using S = AppointmentBook::Step;
    // As text, 10000000 would sort before 0000002 only by luck of its digits; as numbers it is the
    // last, so Next from 0000009 reaches it and Next from it gives nothing.
    const struct {
        S step;
        const char* from;
        const char* to;  // nullptr: stays
    } cases[] = {
        {S::First, "", "0000002"},          {S::Last, "", "10000000"},
        {S::First, "0000009", "0000002"},   {S::Previous, "", nullptr},
        {S::Next, "", nullptr},             {S::Next, "0000002", "0000005"},
        {S::Next, "0000009", "10000000"},   {S::Next, "10000000", nullptr},
        {S::Previous, "0000005", "0000002"}, {S::Previous, "0000002", nullptr},
        {S::Previous, "10000000", "0000009"},
        // A code no row holds any more: forward from the first, back nowhere.
        {S::Next, "0000007", "0000002"},    {S::Previous, "0000007", nullptr},
    };
    for (const auto& c : cases) {
        const auto to = book.step(c.step, QString::fromLatin1(c.from));
        // The marker stands in for an empty optional on one side and a null pointer on the other,
        // so a step that stays put is compared like one that moves.
        EXPECT_EQ(to.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.to ? c.to : "<none>")) << int(c.step) << " " << c.from;
    }
}

// The listing is sorted by the text of the time over the whole period, not by day first: 10/12 at
// 07:30 comes before 01/12 at 08:15. Both end days are included, and the group must match in full,
// with case and accents.
TEST(AgendaListing, ListsThePeriodByTimeTextAloneAndTheGroupExactly)
{
    TestFolder f;
    // Needed beside addAppointment because the group matters here: a null pointer is bound as a
    // null value, which gives an appointment that has no group at all.
    const auto add = [&](const char* code, const char* isoDay, const char* time, const char* group, const char* event) {
        f.exec(QStringLiteral("AGENDA.Mdb"), QStringLiteral("INSERT INTO AGENDA (CODIGO, A1, A2, A3, A5) VALUES (?, ?, ?, ?, ?)"),
               {QString::fromLatin1(code), QString::fromLatin1(isoDay), QString::fromLatin1(time),
                group ? QVariant(QString::fromUtf8(group)) : QVariant(), QString::fromUtf8(event)});
    };
    add("0000001", "2025-12-01", "08:15", "Musculação", "Avaliação");
    add("0000002", "2025-12-09", "08:00", "Natação", "Aula");
    add("0000003", "2025-12-10", "07:30", "MUSCULAÇÃO", "Treino");
    add("0000004", "2025-11-30", "06:00", "Musculação", "Fora");
    add("0000005", "2025-12-11", "06:00", "Musculação", "Fora");
    add("0000006", "2025-12-05", "09:00", nullptr, "Sem grupo");
    const AppointmentBook book(f.data());
    const QDate from(2025, 12, 1), to(2025, 12, 10);
    // Without a group argument the appointments of all groups are listed, the one with a null
    // group too. The two rows at 06:00 would come first by their time, but their days lie just
    // outside the period.
    EXPECT_EQ(agendaListing(book, from, to),
              (QStringList{QStringLiteral("=> 10/12/2025 - 07:30 - Treino"), QStringLiteral("=> 09/12/2025 - 08:00 - Aula"),
                           QStringLiteral("=> 01/12/2025 - 08:15 - Avaliação"), QStringLiteral("=> 05/12/2025 - 09:00 - Sem grupo")}));
    const struct {
        const char* group;
        QStringList lines;
    } groups[] = {
        {"Musculação", {QStringLiteral("=> 01/12/2025 - 08:15 - Avaliação")}},
        {"MUSCULAÇÃO", {QStringLiteral("=> 10/12/2025 - 07:30 - Treino")}},
        {"musculação", {}},
        {"Muscula", {}},
    };
    // "Musculação" and "MUSCULAÇÃO" each find their own row, the lower case form finds none, and a
    // beginning such as "Muscula" is not taken as a match.
    for (const auto& g : groups)
        EXPECT_EQ(agendaListing(book, from, to, QString::fromUtf8(g.group)), g.lines) << g.group;
    // A period of one day lists that day.
    EXPECT_EQ(agendaListing(book, to, to), QStringList{QStringLiteral("=> 10/12/2025 - 07:30 - Treino")});
}

// Each staging replaces the rows of the one before, so a printout cannot mix two listings. Each
// line becomes a row that repeats the period and the group.
TEST(AgendaListing, TheStagingHoldsOnlyTheLastPrintout)
{
    TestFolder f;
    // Reads the staged rows back in the order they were stored. The coalesce is needed because
    // joining a null group with || would make the whole row null, and group_concat would leave it
    // out.
    const auto rows = [&] {
        return f.value(QStringLiteral("AGE5.Mdb"),
                       QStringLiteral("SELECT group_concat(Codigo || '|' || DI || '|' || DF || '|' || coalesce(GRUPO, '<null>') || '|' || A1, "
                                      "'\n') FROM (SELECT * FROM AGE ORDER BY rowid)"));
    };
    // The lines are passed out of alphabetical order on purpose: they must come back as b, a, so
    // the staging keeps the order given and does not sort.
    stageAgendaListing(f.data(), QDate(2025, 12, 1), QDate(2025, 12, 10), QStringLiteral("Musculação"),
                       {QStringLiteral("=> b"), QStringLiteral("=> a")});
    EXPECT_EQ(rows(), QStringLiteral("1|01/12/2025|10/12/2025|GRUPO:  Musculação|=> b\n1|01/12/2025|10/12/2025|GRUPO:  Musculação|=> a"));
    // An empty group is staged as a null, not as the GRUPO: label with nothing after it.
    stageAgendaListing(f.data(), QDate(2025, 12, 2), QDate(2025, 12, 3), QString(), {QStringLiteral("=> c")});
    EXPECT_EQ(rows(), QStringLiteral("1|02/12/2025|03/12/2025|<null>|=> c"));
}

namespace {

// Goes through the codes in the order the book gives them, so for a series the days come out in
// the order they were made.
QStringList daysOf(const AppointmentBook& book)
{
    QStringList out;
    for (const QString& code : book.codes()) out << book.find(code)->day.toString(QStringLiteral("dd/MM/yyyy"));
    return out;
}

}  // namespace

// A series walks day by day from its base day and makes an appointment on each match until it has
// the count asked for. A filled weekday decides the match; otherwise the day of the month does.
TEST(Series, FindTheirDaysFromTheBaseDayOn)
{
    Series weekday;
    weekday.weekday = QStringLiteral("Quarta");
    weekday.count = 3;
    const auto onDay = [](int day, int count) {
        Series s;
        s.dayOfMonth = day;
        s.count = count;
        return s;
    };
    // The number examined counts the base day and the last match. For Quarta from 10/12/2025 the
    // walk covers the 10th to the 24th, 15 days, and next is the 25th, the first day not yet
    // looked at. For day 31 from 15/04/2025 it covers 16 + 31 + 30 + 31 = 108 days, with June
    // giving no match.
    const struct {
        Series series;
        QDate base;
        QStringList days;
        int examined;
        QDate next;
    } cases[] = {
        // The base day itself counts when it matches.
        {weekday, QDate(2025, 12, 10), {"10/12/2025", "17/12/2025", "24/12/2025"}, 15, QDate(2025, 12, 25)},
        {weekday, QDate(2025, 12, 11), {"17/12/2025", "24/12/2025", "31/12/2025"}, 21, QDate(2026, 1, 1)},
        // A month without the day is passed over.
        {onDay(31, 2), QDate(2025, 4, 15), {"31/05/2025", "31/07/2025"}, 108, QDate(2025, 8, 1)},
        {onDay(29, 2), QDate(2025, 1, 1), {"29/01/2025", "29/03/2025"}, 88, QDate(2025, 3, 30)},
        {onDay(29, 2), QDate(2024, 2, 1), {"29/02/2024", "29/03/2024"}, 58, QDate(2024, 3, 30)},
        {onDay(5, 1), QDate(2025, 12, 10), {"05/01/2026"}, 27, QDate(2026, 1, 6)},
    };
    for (const auto& c : cases) {
        TestFolder f;
        const AppointmentBook book(f.data());
        Series s = c.series;
        s.time = QStringLiteral("08:00");
        s.group = QStringLiteral("Musculação");
        s.event = QStringLiteral("Aula d'água");
        QStringList seen;
        // The progress call comes once for each day examined, whether it matched or not, and after
        // the step forward: the first call reports 1 together with the day after the base.
        const SeriesRun run = makeSeries(book, s, c.base, [&](int examined, const QDate& next) {
            seen << QString::number(examined) + u' ' + next.toString(QStringLiteral("dd/MM/yyyy"));
        });
        const std::string label = (s.weekday + QString::number(s.dayOfMonth) + u' ' + c.base.toString()).toStdString();
        EXPECT_EQ(daysOf(book), c.days) << label;
        EXPECT_EQ(run.made, c.days.size()) << label;
        EXPECT_EQ(run.examined, c.examined) << label;
        EXPECT_EQ(run.next, c.next) << label;
        EXPECT_FALSE(run.calendarEnd) << label;
        EXPECT_EQ(seen.size(), c.examined) << label;
        EXPECT_EQ(seen.first(), QStringLiteral("1 ") + c.base.addDays(1).toString(QStringLiteral("dd/MM/yyyy"))) << label;
        // Codes follow on from one another; every appointment open, without comments or times.
        QStringList expectedCodes;
        // Pads the number to seven digits, so 1 becomes 0000001. The folder is new for each case,
        // which is why the codes start at 1.
        for (int i = 1; i <= c.days.size(); ++i) expectedCodes << QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
        EXPECT_EQ(book.codes(), expectedCodes) << label;
        const Appointment first = *book.find(QStringLiteral("0000001"));
        EXPECT_EQ(first.time, QStringLiteral("08:00"));
        EXPECT_EQ(first.group, QStringLiteral("Musculação"));
        EXPECT_EQ(first.position, QStringLiteral("ABERTA"));
        EXPECT_EQ(first.event, QStringLiteral("Aula d'água"));
        // The joined text is empty only when all three fields are, so one comparison covers them.
        EXPECT_EQ(first.comments + first.start + first.end, QString());
    }
}

// The walk ends on 31/12/9999 even though five appointments were asked for. November has no 31st,
// so one is made; 16 days of November and 31 of December give 47 examined, and next stays on the
// last day instead of moving past it.
TEST(Series, StopAtTheEndOfTheCalendarKeepingWhatWasMade)
{
    TestFolder f;
    // The stored 0000040 shows that a series takes its codes from the book, continuing at 0000041.
    // It is also the second row in the count below.
    addAppointment(f, "0000040", "2025-12-10", "08:00");
    const AppointmentBook book(f.data());
    Series s;
    s.dayOfMonth = 31;
    s.count = 5;
    const SeriesRun run = makeSeries(book, s, QDate(9999, 11, 15));
    EXPECT_TRUE(run.calendarEnd);
    EXPECT_EQ(run.made, 1);
    EXPECT_EQ(run.examined, 47);
    EXPECT_EQ(run.next, QDate(9999, 12, 31));
    EXPECT_EQ(book.find(QStringLiteral("0000041"))->day, QDate(9999, 12, 31));
    EXPECT_EQ(book.count(), 2);
}

// The refusal is the message for the user, and an empty text means the series is accepted. Weekday
// names must match exactly, so a small initial, a missing accent or a trailing space is refused.
// The day of the month, 1 to 31, matters only when the weekday is empty.
TEST(Series, ARefusedSeriesNamesWhatIsWrong)
{
    const auto series = [](const char* weekday, int day, int count) {
        Series s;
        s.weekday = QString::fromUtf8(weekday);
        s.dayOfMonth = day;
        s.count = count;
        return s;
    };
    // The count may run from 0 to 1000: 0 is accepted as nothing to do, and 1001 is refused.
    const struct {
        Series s;
        const char* refusal;
    } cases[] = {
        {series("Segunda", 0, 1), ""},
        {series("Sábado", 0, 1000), ""},
        {series("Terça", 0, 0), ""},
        {series("segunda", 0, 1), "Dia da semana inválido."},
        {series("Sabado", 0, 1), "Dia da semana inválido."},
        {series("Segunda ", 0, 1), "Dia da semana inválido."},
        {series("", 1, 1), ""},
        {series("", 31, 1), ""},
        {series("", 0, 1), "Dia do mês inválido."},
        {series("", 32, 1), "Dia do mês inválido."},
        {series("Quarta", 0, 1001), "Quantidade inválida."},
        {series("", 5, 5000), "Quantidade inválida."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(seriesRefusal(c.s), QString::fromUtf8(c.refusal)) << c.s.weekday.toStdString() << c.s.dayOfMonth << " " << c.s.count;
    // A count too long for a number is refused, not taken as nothing to do.
    const std::pair<const char*, int> counts[] = {{"", 0}, {"0", 0}, {"00", 0}, {"007", 7}, {"99999999999", -1}, {"1a", -1}};
    // An empty text and plain zeros count as 0, and leading zeros are dropped. Text with a letter,
    // or digits too many for an int, gives -1.
    for (const auto& [typed, count] : counts) EXPECT_EQ(seriesCount(QString::fromLatin1(typed)), count) << typed;
    // Takes the -1 through to the check: it lies outside the accepted range, so the user gets the
    // message about the quantity.
    Series tooMany = series("Quarta", 0, seriesCount(QStringLiteral("99999999999")));
    EXPECT_EQ(seriesRefusal(tooMany), QStringLiteral("Quantidade inválida."));
}

// Writes records and reads them back as a whole and column by column. The raw select is needed as
// well, because two fields swapped in both writing and reading would still compare equal as a
// record.
TEST(AgendaColumns, AppointmentsAndRemindersReadBackFieldByField)
{
    const auto appointment = [](QDate day, const char* time, const char* comments, const char* start) {
        Appointment a;
        a.day = day;
        a.time = QString::fromLatin1(time);
        a.group = QStringLiteral("GRUPO A");
        a.position = QStringLiteral("ABERTA");
        a.event = QStringLiteral("Avaliação");
        a.comments = QString::fromUtf8(comments);
        a.start = QString::fromLatin1(start);
        a.end = QStringLiteral("fim");
        return a;
    };
    // The cases cover a line break in the comments, empty texts and an invalid day. That day is
    // stored as a null, which the coalesce in the select turns into "-".
    const Appointment appointments[] = {
        appointment(QDate(2026, 3, 10), "08:00", "uma linha", "ontem"),
        appointment(QDate(2026, 12, 31), "23:45", "duas\nlinhas", ""),
        // An appointment without a day keeps none.
        appointment(QDate(), "", "", "x"),
    };
    TestFolder f;
    const AppointmentBook book(f.data());
    // Each appointment is copied, because the code that add returns is written into it before the
    // comparison; without it the record read back would differ.
    for (Appointment a : appointments) {
        a.code = book.add(a);
        EXPECT_EQ(appointmentTable().find(f.open(QStringLiteral("AGENDA.Mdb")), {a.code}), a) << a.code.toStdString();
        EXPECT_EQ(book.find(a.code), a) << a.code.toStdString();
        // Each field in its own column of the file.
        EXPECT_EQ(f.value(QStringLiteral("AGENDA.Mdb"),
                          QStringLiteral("SELECT coalesce(A1, '-') || '|' || A2 || '|' || A3 || '|' || A4 || '|' || A5 || '|' || OB "
                                         "|| '|' || X1 || '|' || X2 FROM AGENDA WHERE CODIGO = ?"),
                          {a.code}),
                  (a.day.isValid() ? a.day.toString(Qt::ISODate) : QStringLiteral("-")) + QLatin1Char('|') + a.time
                      + QLatin1Char('|') + a.group + QLatin1Char('|') + a.position + QLatin1Char('|') + a.event
                      + QLatin1Char('|') + a.comments + QLatin1Char('|') + a.start + QLatin1Char('|') + a.end);
    }

    const Reminders reminders(f.data());
    // The two reminders fall on different days, so each day must list and count exactly one. The
    // number is 0 until add returns the real one, and the second has no text.
    const Reminder written[] = {{0, QDate(2026, 3, 10), QStringLiteral("pagar\naluguel")}, {0, QDate(2026, 1, 2), QString()}};
    for (Reminder r : written) {
        r.number = reminders.add(r.day, r.text);
        EXPECT_EQ(reminderTable().find(f.open(QStringLiteral("lembra.mdb")), {r.number}), r);
        const QList<Loaded<Reminder>> ofDay = reminders.ofDay(r.day);
        ASSERT_EQ(ofDay.size(), 1);
        EXPECT_EQ(ofDay.first().record, r);
        EXPECT_EQ(reminders.countOn(r.day), 1);
        EXPECT_EQ(f.value(QStringLiteral("lembra.mdb"), QStringLiteral("SELECT A13 FROM lembra WHERE A4 = ? AND CD = ?"),
                          {r.day, r.number}),
                  r.text);
    }
    // Only the first appointment is on 10 March. The reminder stored for that same day is in
    // lembra.mdb and does not enter the book's count.
    EXPECT_EQ(book.countOn(QDate(2026, 3, 10)), 1);
    EXPECT_EQ(book.countOn(QDate(2026, 3, 11)), 0);
}
