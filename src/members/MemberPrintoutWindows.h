#pragma once
#include "members/MemberPrintouts.h"
#include "services/Services.h"

#include <QDate>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class FlexGrid;
class MaskEdBox;
}

namespace kv::members {

class MemberWindow;

// "ALUImpe": the printouts of the member register. Each reads the member
// window's boxes as they stand at the click.
class PrintoutsWindow : public QWidget {
    Q_OBJECT
public:
    explicit PrintoutsWindow(Services& services, QWidget* parent = nullptr);
    void print(Printout printout);

private:
    MemberWindow* memberWindow() const;
    PrintoutBoxes boxes() const;
    void printLabels();
    void writeEmails();

    Services& services_;
};

// "NAS": labels or a list of the members born in a month.
class BirthMonthWindow : public QWidget {
    Q_OBJECT
public:
    explicit BirthMonthWindow(Services& services, QWidget* parent = nullptr);
    void print(Staged what);

private:
    Services& services_;
    MaskEdBox* month_ = nullptr;  // MES
};

// "CARTEIRA": the member card in two models; the first stores the validity.
class MemberCardWindow : public QWidget {
    Q_OBJECT
public:
    explicit MemberCardWindow(Services& services, QWidget* parent = nullptr);
    // The four boxes, as the printouts window fills them.
    void fill(const QString& code, const QString& name, const QString& rg, const QString& validity);
    void printModel1();
    void printModel2();

private:
    QString modalityShown() const;

    Services& services_;
    QLineEdit* code_ = nullptr;      // A1
    QLineEdit* name_ = nullptr;      // A2
    QLineEdit* rg_ = nullptr;        // A3
    QLineEdit* validity_ = nullptr;  // A4
};

// "niver": today's birthdays, another day of the month, or the whole month.
class BirthdaysWindow : public QWidget {
    Q_OBJECT
public:
    explicit BirthdaysWindow(Services& services, QWidget* parent = nullptr);
    void nextDay();
    void previousDay();
    void wholeMonth();
    FlexGrid* grid() const { return grid_; }

private:
    void show(const QStringList& lines);
    void showDay();

    Services& services_;
    QDate today_;
    QLabel* day_ = nullptr;  // DIA
    FlexGrid* grid_ = nullptr;
};

}  // namespace kv::members
