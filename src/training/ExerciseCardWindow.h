#pragma once
#include "services/Services.h"
#include "training/CardStore.h"

#include <QList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QToolButton;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::training {

// FICHA, "Ficha de Séries": a member's exercise card (exercise rows, card
// date, notes), four assessments of ten named measures and the follow-up
// measurements. Everything lives in the window until the card is saved,
// which replaces the member's stored card and follow-up lines together.
class ExerciseCardWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExerciseCardWindow(Services& services, QWidget* parent = nullptr);

    // A new card: the catalogue rows, today's date, no member.
    void clearForm();
    // F1: the entered type, series and weight as a new row at the end (gragra).
    void appendEnteredRow();

    void save();
    void remove();
    // Leaving the name box: the member's number and stored card.
    void lookUpMember();
    // The stored card of the member of the code, or a new one for her.
    void showCardOf(const QString& code);
    // Leaving the weight box: series and weight into the rows of the type.
    void writeRow();
    void removeExerciseRow(int row);

    // "< Lança" and the double click on the follow-up list.
    void addFollowUp();
    void removeFollowUp(int row);
    // "ALTERAR TIPOS": the measure names as the boxes show them.
    void saveMeasureNames();

    // The printouts of the card as shown: "IMPRIMIR", the A4 sheet and the coupon.
    void printAssessmentSheet();
    void printExerciseSheet();
    void printCoupon();
    // The exercise type catalogue, all deleted.
    void clearCatalogue();

    // The card as the window shows it.
    Card shownCard() const;

    FlexGrid* exerciseGrid() const { return exerciseGrid_; }
    FlexGrid* followUpGrid() const { return followUpGrid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void buildHeader(QWidget* body);
    void buildExercisePage(QWidget* page, int height);
    void buildAssessmentPage(QWidget* page, int height);
    void buildFollowUpPage(QWidget* page, int height);
    void setFocusOrder();

    void fillFromCatalogue();
    void showCard(const Card& card);
    void showFollowUp(const QList<FollowUpLine>& lines);
    void emptyMeasures();
    void showToday(MaskEdBox* box);
    // The box's date; a box that holds none shows today, and gives it.
    QDate dateRule(MaskEdBox* box);
    bool memberChosenForPrinting();

    Services& services_;
    CardStore store_;
    QMenuBar* menuBar_ = nullptr;
    QComboBox* memberNameBox_ = nullptr;
    QLineEdit* memberCodeBox_ = nullptr;
    MaskEdBox* cardDateBox_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QComboBox* typeBox_ = nullptr;
    QLineEdit* seriesBox_ = nullptr;
    QLineEdit* weightBox_ = nullptr;
    FlexGrid* exerciseGrid_ = nullptr;
    QList<QLineEdit*> measureNameBoxes_;     // X1 ... X10
    QList<QLineEdit*> measureBoxes_;  // E1 ... E40
    QTabBar* assessments_ = nullptr;
    QStackedWidget* assessmentPages_ = nullptr;
    QPlainTextEdit* notesBox_ = nullptr;
    MaskEdBox* lineDateBox_ = nullptr;
    QLineEdit* lineWhatBox_ = nullptr;
    QLineEdit* lineValueBox_ = nullptr;
    FlexGrid* followUpGrid_ = nullptr;
    QList<QToolButton*> commandButtons_;
    QToolButton* catalogueButton_ = nullptr;
    QPushButton* clearCatalogueButton_ = nullptr;
    QPushButton* saveNamesButton_ = nullptr;
    QPushButton* printAssessmentButton_ = nullptr;
    QPushButton* addLineButton_ = nullptr;
    // The member whose stored card the screen shows (read or just saved);
    // empty for a new card.
    QString storedCardOf_;
    // The stored rows of the card of the member in memberCodeBox_, as read or written;
    // a save writes over nothing else.
    CardRows loaded_;
    // The card's exercise rows and follow-up lines: the grids show them, and
    // the save stores them.
    QList<ExerciseRow> rows_;
    QList<FollowUpLine> lines_;
};

}  // namespace kv::training
