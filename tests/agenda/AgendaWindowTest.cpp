#include "agenda/AgendaWindow.h"
#include "agenda/HolidaysWindow.h"
#include "agenda/AgendaTestSupport.h"
#include "shell/StartupWindows.h"
#include "shell/WindowNavigation.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace kv;
using namespace kv::agenda;
using kv::test::buttonNamed;
using kv::test::child;

namespace {

using Shown = kv::test::ScriptedPrompt::Shown;

struct Agenda : test::AgendaServices {
    void add(const char* code, const char* isoDay, const char* time, const char* event = "Aula", const char* position = "ABERTA")
    {
        folder.exec(QStringLiteral("AGENDA.Mdb"),
                    QStringLiteral("INSERT INTO AGENDA (CODIGO, A1, A2, A4, A5, X1, OB) VALUES (?, ?, ?, ?, ?, 'x1', 'nota')"),
                    {QString::fromLatin1(code), QString::fromLatin1(isoDay), QString::fromLatin1(time),
                     QString::fromUtf8(position), QString::fromUtf8(event)});
    }
    void holiday(const char* day, const char* name)
    {
        folder.exec(QStringLiteral("AGE4.mdb"), QStringLiteral("INSERT INTO AGE (A1, A2) VALUES (?, ?)"),
                    {QString::fromLatin1(day), QString::fromUtf8(name)});
    }
    int count() const { return folder.value(QStringLiteral("AGENDA.Mdb"), QStringLiteral("SELECT count(*) FROM AGENDA")).toInt(); }
    QString column(const char* code, const char* col) const
    {
        return folder.value(QStringLiteral("AGENDA.Mdb"), QStringLiteral("SELECT %1 FROM AGENDA WHERE CODIGO = ?").arg(QLatin1String(col)),
                            {QString::fromLatin1(code)});
    }
    using AgendaServices::open;
    AgendaWindow* open() { return AgendaServices::open<AgendaWindow>("AGENDA"); }

    static QString text(QWidget* w, const char* field)
    {
        QWidget* f = child(w, field);
        if (auto* box = qobject_cast<QComboBox*>(f)) return box->currentText();
        if (auto* mask = qobject_cast<MaskEdBox*>(f)) return mask->text();
        if (auto* line = qobject_cast<QLineEdit*>(f)) return line->text();
        if (auto* notes = qobject_cast<QPlainTextEdit*>(f)) return notes->toPlainText();
        return qobject_cast<QLabel*>(f)->text();
    }
    static void set(QWidget* w, const char* field, const QString& value)
    {
        QWidget* f = child(w, field);
        if (auto* box = qobject_cast<QComboBox*>(f)) box->setEditText(value);
        else if (auto* mask = qobject_cast<MaskEdBox*>(f)) mask->setValue(value);
        else if (auto* line = qobject_cast<QLineEdit*>(f)) line->setText(value);
        else qobject_cast<QPlainTextEdit*>(f)->setPlainText(value);
    }
    // Types a date into the date field and leaves it for the next field.
    static void leaveDate(QWidget* w, const QString& digits, const char* box = "A1")
    {
        child(w, box)->setFocus();
        set(w, box, digits);
        QTest::keyClick(child(w, box), Qt::Key_Tab);
    }
    static void press(QWidget* w, const char* button) { QTest::mouseClick(child<QToolButton>(w, button), Qt::LeftButton); }
    static void menu(QWidget* w, const char* entry) { child<QAction>(w, entry)->trigger(); }
    static QStringList column(FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = g->fixedRows(); r < g->rows(); ++r) out << g->textMatrix(r, col);
        return out;
    }
};

const QString kToday = QStringLiteral("10/12/2025");

}  // namespace

TEST(AgendaWindow, OpensBehindItsScreenPasswordOnTodayWithANewAppointment)
{
    Agenda a;
    shell::registerWindows(a.services);
    a.add("0000001", "2025-12-10", "08:00");
    a.add("0000002", "2025-12-10", "07:00");
    a.add("0000003", "2025-11-01", "07:00");
    a.folder.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("UPDATE CDSEN SET A7 = 'XYZ'"));
    shell::openProtected(a.services, QStringLiteral("A7"));
    EXPECT_EQ(a.windows.history().last().name, QStringLiteral("senhax"));
    EXPECT_EQ(a.windows.find(QStringLiteral("AGENDA")), nullptr);
    a.windows.find(QStringLiteral("senhax"))->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    a.folder.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("UPDATE CDSEN SET A7 = ''"));
    shell::openProtected(a.services, QStringLiteral("A7"));
    auto* w = qobject_cast<AgendaWindow*>(a.windows.find(QStringLiteral("AGENDA")));
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Agenda"));
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(a.text(w, "A4"), QStringLiteral("ABERTA"));
    EXPECT_EQ(a.text(w, "A1"), kToday);
    EXPECT_EQ(a.column(w->dayList(), 3), (QStringList{QStringLiteral("0000002"), QStringLiteral("0000001")}));
    EXPECT_EQ(a.text(w, "NR"), QStringLiteral("3"));
    EXPECT_EQ(w->code(), QString());
    EXPECT_EQ(QApplication::focusWidget(), child(w, "A4"));
    QStringList menu;
    for (QAction* action : w->findChild<QMenuBar*>()->actions()) menu << action->text();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Grava  "), QStringLiteral("Novo  "), QStringLiteral("Apaga "),
                                 QStringLiteral("Feriados"), QStringLiteral("Relança"), QStringLiteral("Pesquisa"),
                                 QStringLiteral("Volta")}));
    auto* times = child<QComboBox>(w, "A2");
    ASSERT_EQ(times->count(), 96);
    EXPECT_EQ(times->itemText(0), QStringLiteral("01:00"));
    EXPECT_EQ(times->itemText(95), QStringLiteral("24:45"));
    QStringList positions;
    auto* a4 = child<QComboBox>(w, "A4");
    for (int i = 0; i < a4->count(); ++i) positions << a4->itemText(i);
    EXPECT_EQ(positions, (QStringList{QStringLiteral("ABERTA"), QStringLiteral("CANCELADA"), QStringLiteral("CONFIRMADA"),
                                      QStringLiteral("REALIZADA")}));
}

TEST(AgendaWindow, SavingAndDeletingNeedAnEventThenAPosition)
{
    const struct {
        const char* event;
        const char* position;
        const char* said;
        const char* focus;
    } cases[] = {
        {"", "", "Evento não localizado.", "A5"},
        {"", "ABERTA", "Evento não localizado.", "A5"},
        {"Aula", "", "Posição não localizada.", "A4"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"mnuGrava", "mnuApaga"}) {
            Agenda a;
            AgendaWindow* w = a.open();
            a.set(w, "A5", QString::fromUtf8(c.event));
            a.set(w, "A4", QString::fromUtf8(c.position));
            a.menu(w, command);
            EXPECT_EQ(a.prompt.texts(), QStringList{QString::fromUtf8(c.said)}) << command << c.event << c.position;
            EXPECT_EQ(QApplication::focusWidget(), child(w, c.focus)) << command;
            EXPECT_EQ(a.count(), 0);
        }
    }
}

TEST(AgendaWindow, ANewAppointmentTakesTheNextCodeAndTheWindowClears)
{
    Agenda a;
    AgendaWindow* w = a.open();
    a.set(w, "A2", QStringLiteral("08:00"));
    a.set(w, "A3", QStringLiteral("Musculação"));
    a.set(w, "A5", QStringLiteral("Aula experimental"));
    a.set(w, "X1", QStringLiteral("8h"));
    a.set(w, "ob", QStringLiteral("trazer toalha\nchegar cedo"));
    a.press(w, "Command1");
    EXPECT_EQ(a.prompt.texts(), QStringList{QStringLiteral("Operação realizada com sucesso.")});
    EXPECT_EQ(a.column("0000001", "A1"), kToday);
    EXPECT_EQ(a.column("0000001", "A4"), QStringLiteral("ABERTA"));
    EXPECT_EQ(a.column("0000001", "A3"), QStringLiteral("Musculação"));
    EXPECT_EQ(a.column("0000001", "OB"), QStringLiteral("trazer toalha\nchegar cedo"));
    EXPECT_EQ(a.column("0000001", "X2"), QString());
    EXPECT_EQ(a.column(w->dayList(), 3), QStringList{QStringLiteral("0000001")});
    EXPECT_EQ(a.column(w->dayList(), 2), QStringList{QStringLiteral("Aula experimental")});
    for (const char* empty : {"A2", "A3", "A5", "X1", "X2", "ob", "CODIGO"}) EXPECT_EQ(a.text(w, empty), QString()) << empty;
    EXPECT_EQ(a.text(w, "A4"), QStringLiteral("ABERTA"));
    EXPECT_EQ(a.text(w, "A1"), kToday);
    EXPECT_EQ(QApplication::focusWidget(), child(w, "A4"));

    // Another day: the day list keeps what it showed; the previews take it in.
    a.leaveDate(w, QStringLiteral("15122025"));
    a.set(w, "A5", QStringLiteral("Reunião"));
    a.press(w, "Command1");
    EXPECT_EQ(a.column("0000002", "A1"), QStringLiteral("15/12/2025"));
    EXPECT_TRUE(a.column(w->dayList(), 3).isEmpty());
    EXPECT_EQ(a.text(w, "A1"), kToday);
    EXPECT_TRUE(w->preview(3)->textMatrix(0, 0).startsWith(QStringLiteral("Sábado-13/12 - Total - 001")));
    EXPECT_EQ(w->preview(3)->textMatrix(1, 0), QStringLiteral("=> 15/12/2025 - Reunião"));
    EXPECT_EQ(a.text(w, "NR"), QStringLiteral("0"));  // as loaded
}

TEST(AgendaWindow, LeavingTheDateChecksItAnnouncesTheHolidayAndListsTheDay)
{
    Agenda a;
    a.holiday("2512", "Natal");
    a.add("0000001", "2031-12-25", "10:00", "Plantão");
    AgendaWindow* w = a.open();
    a.leaveDate(w, QStringLiteral("25122031"));
    ASSERT_EQ(a.prompt.shown().size(), 1);
    EXPECT_EQ(a.prompt.shown()[0].text, QStringLiteral("Natal"));
    EXPECT_EQ(a.prompt.shown()[0].icon, PromptIcon::None);
    EXPECT_EQ(a.column(w->dayList(), 3), QStringList{QStringLiteral("0000001")});

    a.prompt.clear();
    for (const char* typed : {"31022025", "1012", ""}) {
        a.leaveDate(w, QString::fromLatin1(typed));
        EXPECT_EQ(a.text(w, "A1"), kToday) << typed;
    }
    EXPECT_TRUE(a.prompt.shown().isEmpty());

    // Typed but never left: the menu's save checks it first.
    child(w, "A1")->setFocus();
    a.set(w, "A1", QStringLiteral("1012"));
    a.set(w, "A5", QStringLiteral("Aula"));
    a.menu(w, "mnuGrava");
    EXPECT_EQ(a.column("0000002", "A1"), kToday);
}

TEST(AgendaWindow, ADoubleClickLoadsAnAppointmentThatTheNextSaveChangesOrTheDeleteRemoves)
{
    Agenda a;
    a.add("0000001", "2025-12-10", "08:00", "Aula", "CONFIRMADA");
    a.add("0000002", "2025-12-10", "09:00", "Avaliação");
    AgendaWindow* w = a.open();
    emit w->dayList()->rowDoubleClicked(2);
    EXPECT_EQ(w->code(), QStringLiteral("0000002"));
    EXPECT_EQ(a.text(w, "A5"), QStringLiteral("Avaliação"));
    EXPECT_EQ(a.text(w, "X1"), QStringLiteral("x1"));
    EXPECT_EQ(a.text(w, "ob"), QStringLiteral("nota"));
    EXPECT_EQ(QApplication::focusWidget(), child(w, "A4"));

    a.set(w, "X1", QStringLiteral("09:30"));
    a.press(w, "Command1");
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(a.column("0000002", "X1"), QStringLiteral("09:30"));
    EXPECT_EQ(w->code(), QString());

    emit w->dayList()->rowDoubleClicked(1);
    EXPECT_EQ(a.text(w, "A4"), QStringLiteral("CONFIRMADA"));
    a.prompt.clear();
    a.prompt.answerNo();
    a.menu(w, "mnuApaga");
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(w->code(), QStringLiteral("0000001"));
    a.prompt.answerYes();
    a.press(w, "Command3");
    ASSERT_EQ(a.prompt.shown().size(), 2);
    EXPECT_EQ(a.prompt.shown()[1].text, QStringLiteral("Deseja realmente apagar este agendamento?"));
    EXPECT_EQ(a.prompt.shown()[1].buttons, PromptButtons::YesNo);
    EXPECT_EQ(a.prompt.shown()[1].icon, PromptIcon::Question);
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(a.column(w->dayList(), 3), QStringList{QStringLiteral("0000002")});
    EXPECT_EQ(w->code(), QString());
    EXPECT_EQ(a.text(w, "A5"), QString());

    // A new appointment: the question, and nothing to delete.
    a.set(w, "A5", QStringLiteral("Aula"));
    a.prompt.answerYes();
    a.menu(w, "mnuApaga");
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(a.text(w, "A5"), QString());
}

TEST(AgendaWindow, TheListEditorsAddAsTypedAndOfferToDeleteInAnyLetterCase)
{
    Agenda a;
    AgendaWindow* w = a.open();
    a.set(w, "A5", QStringLiteral("Aula experimental"));
    a.prompt.type(QStringLiteral("Aula experimental"));
    a.press(w, "Command17");
    ASSERT_EQ(a.prompt.shown().size(), 1);
    const Shown& asked = a.prompt.shown()[0];
    EXPECT_EQ(asked.kind, Shown::Kind::Input);
    EXPECT_EQ(asked.text, QStringLiteral("Digite o novo evento e clique no botão OK "));
    EXPECT_EQ(asked.caption, QStringLiteral("Cadastro de Eventos"));
    EXPECT_EQ(asked.proposed, QStringLiteral("Aula experimental"));
    EXPECT_EQ(a.folder.value(QStringLiteral("AGE3.mdb"), QStringLiteral("SELECT AGE FROM AGE")), QStringLiteral("Aula experimental"));
    auto* events = child<QComboBox>(w, "A5");
    EXPECT_EQ(events->count(), 1);
    EXPECT_EQ(events->currentText(), QString());

    a.prompt.type(QStringLiteral("AULA EXPERIMENTAL"));
    a.prompt.answerNo();
    a.press(w, "Command17");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Confirma exclusão: AULA EXPERIMENTAL?"));
    EXPECT_EQ(a.prompt.shown().last().caption, QStringLiteral("Cadastro de Eventos"));
    EXPECT_EQ(events->count(), 1);

    a.prompt.type(QStringLiteral("Pilates"));
    a.press(w, "Command16");
    EXPECT_EQ(a.prompt.shown().last().text, QStringLiteral("Digite o novo grupo e clique no botão OK "));
    EXPECT_EQ(a.folder.value(QStringLiteral("AGE2.mdb"), QStringLiteral("SELECT AGE FROM AGE")), QStringLiteral("Pilates"));
    a.prompt.cancelInput();
    a.press(w, "Command15");
    EXPECT_EQ(a.prompt.shown().last().caption, QStringLiteral("Cadastro de Posições"));
    EXPECT_EQ(a.folder.value(QStringLiteral("AGE1.mdb"), QStringLiteral("SELECT count(*) FROM AGE")), QStringLiteral("4"));
}

TEST(AgendaWindow, TheDayListOrdersTimesAsTextAndShowsEveryAppointmentOnRequest)
{
    Agenda a;
    a.add("0000001", "2025-12-10", "10:00");
    a.add("0000002", "2025-12-10", "9:00");
    a.add("0000003", "2025-12-10", "");
    a.add("0000004", "2026-01-09", "08:00", "Limpeza");
    a.add("0000005", "2025-11-01", "08:00");
    AgendaWindow* w = a.open();
    EXPECT_EQ(a.column(w->dayList(), 0), (QStringList{QString(), QStringLiteral("10:00"), QStringLiteral("9:00")}));
    EXPECT_EQ(w->dayList()->textMatrix(1, 4), QStringLiteral("x1"));

    QTest::mouseClick(buttonNamed(w, QStringLiteral("> VER TODOS")), Qt::LeftButton);
    EXPECT_EQ(a.column(w->dayList(), 3).first(), QStringLiteral("0000004"));
    EXPECT_EQ(a.column(w->dayList(), 3).last(), QStringLiteral("0000005"));
    EXPECT_EQ(w->dayList()->textMatrix(1, 2), QStringLiteral(">09/01/2026 - Limpeza"));
    EXPECT_EQ(w->dayList()->textMatrix(1, 4), QString());
    emit w->dayList()->rowDoubleClicked(1);
    EXPECT_EQ(w->code(), QStringLiteral("0000004"));
    EXPECT_EQ(a.text(w, "A1"), QStringLiteral("09/01/2026"));
    EXPECT_EQ(a.text(w, "A5"), QStringLiteral("Limpeza"));

    QTest::mouseClick(buttonNamed(w, QStringLiteral("> VER HOJE")), Qt::LeftButton);
    EXPECT_EQ(a.text(w, "A1"), kToday);
    EXPECT_EQ(a.column(w->dayList(), 3).size(), 3);
}

TEST(AgendaWindow, ThePreviewsShowTheComingDays)
{
    Agenda a;
    a.add("0000001", "2025-12-11", "09:00", "Avaliação");
    a.add("0000002", "2025-12-11", "08:00", "Aula");
    a.add("0000003", "2025-12-13", "10:00", "Reunião");
    AgendaWindow* w = a.open();
    const QString tail(65, QLatin1Char(' '));
    EXPECT_EQ(w->preview(1)->textMatrix(0, 0), QStringLiteral("Quinta-11/12 - Total - 002") + tail);
    EXPECT_EQ(a.column(w->preview(1), 0), (QStringList{QStringLiteral("=> 08:00 - Aula"), QStringLiteral("=> 09:00 - Avaliação")}));
    EXPECT_EQ(w->preview(2)->textMatrix(0, 0), QStringLiteral("Sexta-12/12 - Total - 000") + tail);
    EXPECT_EQ(a.column(w->preview(3), 0), QStringList{QStringLiteral("=> 13/12/2025 - Reunião")});

    // "Novo" refreshes them from today, whatever the date field showed.
    a.add("0000004", "2025-12-12", "08:00", "Nova");
    a.leaveDate(w, QStringLiteral("01012026"));
    a.menu(w, "mnuNovo");
    EXPECT_EQ(a.text(w, "A1"), kToday);
    EXPECT_EQ(w->preview(2)->textMatrix(0, 0), QStringLiteral("Sexta-12/12 - Total - 001") + tail);
}

TEST(AgendaWindow, TheToolbarOpensTheHolidaysTheSearchAndTheRecurringAppointments)
{
    Agenda a;
    AgendaWindow* w = a.open();
    for (const auto& [button, window] : {std::pair{"Command4", "AGENDA2"}, {"Command5", "AGENDA4"}, {"Command6", "AGENDA3"}}) {
        a.press(w, button);
        EXPECT_EQ(a.windows.history().last().name, QString::fromLatin1(window));
        EXPECT_EQ(a.windows.history().last().mode, OpenMode::Modal);
        if (QWidget* opened = a.windows.find(QString::fromLatin1(window))) opened->close();
    }
}

TEST(HolidaysWindow, ListsAddsOnlyToAFreeDayAndDeletesTheChosenLine)
{
    Agenda a;
    a.holiday("0201", "Ano");
    a.holiday("0105", "Trabalho");
    auto* w = a.open<HolidaysWindow>("AGENDA2");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cadastro de Feriados"));
    EXPECT_EQ(a.column(w->list(), 0), (QStringList{QStringLiteral("01/05"), QStringLiteral("02/01")}));
    EXPECT_EQ(a.column(w->list(), 1), (QStringList{QStringLiteral("Trabalho"), QStringLiteral("Ano")}));

    a.set(w, "a1", QStringLiteral("2512"));
    a.set(w, "Text1", QStringLiteral("Natal"));
    QTest::mouseClick(buttonNamed(w, QStringLiteral("Grava")), Qt::LeftButton);
    EXPECT_EQ(a.folder.value(QStringLiteral("AGE4.mdb"), QStringLiteral("SELECT A2 FROM AGE WHERE A1 = '2512'")), QStringLiteral("Natal"));
    EXPECT_EQ(a.column(w->list(), 0).last(), QStringLiteral("25/12"));
    EXPECT_EQ(child<MaskEdBox>(w, "a1")->value(), QString());
    EXPECT_EQ(a.text(w, "Text1"), QString());
    EXPECT_EQ(QApplication::focusWidget(), child(w, "a1"));

    a.set(w, "a1", QStringLiteral("2512"));
    a.set(w, "Text1", QStringLiteral("Outro"));
    w->save();
    EXPECT_EQ(a.folder.value(QStringLiteral("AGE4.mdb"), QStringLiteral("SELECT count(*) FROM AGE")), QStringLiteral("3"));
    EXPECT_EQ(w->list()->dataRows(), 3);
    EXPECT_TRUE(a.prompt.shown().isEmpty());

    a.set(w, "a1", QStringLiteral("0101"));
    a.set(w, "Text1", QString());
    w->save();
    EXPECT_EQ(child<MaskEdBox>(w, "a1")->value(), QStringLiteral("0101"));
    EXPECT_EQ(w->list()->dataRows(), 3);

    // Two lines of one name: the line chosen goes, the other stays.
    a.set(w, "Text1", QStringLiteral("Natal"));
    w->save();
    EXPECT_EQ(w->list()->dataRows(), 4);
    a.prompt.answerNo();
    emit w->list()->rowDoubleClicked(3);
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Deseja apagar este lançamento?"));
    EXPECT_EQ(a.prompt.shown().last().caption, QStringLiteral("Cadastro de Feriados"));
    EXPECT_TRUE(w->isVisible());
    a.prompt.answerYes();
    emit w->list()->rowDoubleClicked(3);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(a.folder.value(QStringLiteral("AGE4.mdb"), QStringLiteral("SELECT group_concat(A1, ',') FROM (SELECT A1 FROM AGE WHERE A2 = 'Natal')")),
              QStringLiteral("0101"));
}

TEST(HolidaysWindow, AHolidayWithAnApostropheIsSavedAnnouncedAndDeleted)
{
    Agenda a;
    auto* h = a.open<HolidaysWindow>("AGENDA2");
    a.set(h, "a1", QStringLiteral("0306"));
    a.set(h, "Text1", QStringLiteral("Dia d'Ajuda"));
    h->save();
    h->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    AgendaWindow* w = a.open();
    a.leaveDate(w, QStringLiteral("03062030"));
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Dia d'Ajuda"));
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    h = a.open<HolidaysWindow>("AGENDA2");
    ASSERT_EQ(h->list()->dataRows(), 1);
    a.prompt.answerYes();
    emit h->list()->rowDoubleClicked(1);
    EXPECT_EQ(a.folder.value(QStringLiteral("AGE4.mdb"), QStringLiteral("SELECT count(*) FROM AGE")), QStringLiteral("0"));
}
