// The main window: the input fields, the zodiac choice, the three command
// buttons and the result memo that holds the report.
#pragma once

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

#include "Announcer.h"
#include "Application.h"
#include "BoxNotices.h"
#include "Chart.h"
#include "DefaultButton.h"
#include "FieldConversion.h"
#include "Ephemeris.h"
#include "MemoReport.h"
#include "MessageBoxes.h"
#include "PrintFlow.h"
#include "ZodiacBox.h"

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // The local clock; tests hand in a fixed one.
    using Clock = std::function<QDateTime()>;
    // Runs before FormCreate's first calculation, once the window has done
    // what showing it needs anyway (styles, its native window): at program
    // start main() hands the binding the names its warm-up looked up meanwhile.
    using BeforeFirstCalculation = std::function<void()>;

    // Creating the window runs FormCreate: the window is first shown with the
    // clock's date and time and their report, calculated through ephemeris.
    TForm1(qsez::MessageBoxes& boxes, qsez::Ephemeris& ephemeris,
           Clock clock = &QDateTime::currentDateTime,
           const BeforeFirstCalculation& beforeFirstCalculation = {});

    const qsez::Report& Report() const { return report_; }
    qsez::ZodiacMode Zodiac() const { return zodiac_; }
    // True while a print job of this window spools.
    bool PrintJobOpen() const { return printFlow_.JobOpen(); }
    // Waits until this window's print job, if one spools, has reached its
    // printer or failed, and handles its end (a failure's box included).
    void WaitForPrintJob() { printFlow_.WaitForJob(); }

    // Handlers, named after their control and event.
    void FormCreate();
    void button_nowClick();
    void button_doitClick();
    void cbAyanamsaChange();
    void btnPrintClick();
    void button_exitClick();

protected:
    // The decimal separator is read again when the locale changes.
    void changeEvent(QEvent* event) override;
    // A print job that spools reaches its printer before the window closes.
    void closeEvent(QCloseEvent* event) override;

private:
    void PlaceControls();
    void ConnectHandlers();
    // The slot that runs a handler; its failure goes to the default error box.
    std::function<void()> Handler(void (TForm1::*handler)());
    void ReadDecimalSeparator();
    qsez::ChartInput Input() const;
    // Calculate, and a new report told to assistive technology, after the
    // words heardFirst; a field that is not an integer is named.
    void CalculateAndAnnounce(const QString& heardFirst);
    // The edit that holds a moment's field.
    QLineEdit* EditOf(qsez::MomentField field) const;
    // The memo's description tells assistive technology of a new report.
    void DescribeReport();
    // Alt+R: into the report, and back to where the focus was.
    void ToggleReportFocus();
    // What Print prints: the name, the date as typed and the report.
    qsez::PrintSnapshot PrintContents() const;

    qsez::MessageBoxes& boxes_;
    Clock clock_;
    qsez::Ephemeris& ephemeris_;

    // Controls, in the order they are stacked: the bevel lies beneath the rest.
    QFrame* Bevel1 = new QFrame(this);
    QLabel* lblName = new QLabel(this);
    QLineEdit* edtName = new QLineEdit(this);
    QLineEdit* month = new QLineEdit(this);
    QLineEdit* day = new QLineEdit(this);
    QLineEdit* year = new QLineEdit(this);
    QLineEdit* hour = new QLineEdit(this);
    QLineEdit* minute = new QLineEdit(this);
    QLineEdit* second = new QLineEdit(this);
    QLabel* Label1 = new QLabel(this);
    QLabel* Lbl_Time = new QLabel(this);
    QComboBox* cbAyanamsa = new QComboBox(this);
    QLabel* lblZodiac = new QLabel(this);
    QPushButton* btnCalculate = new QPushButton(this);
    QPushButton* btnPrint = new QPushButton(this);
    QPushButton* btnExit = new QPushButton(this);
    QPlainTextEdit* outfld = new QPlainTextEdit(this);
    // Tells assistive technology of each new report; not seen.
    qsez::Announcer* announcer_ = new qsez::Announcer(this);

    // Enter in a field presses btnPrint; the default frame follows the focus.
    qsez::DefaultButton defaultButton_{*this, *btnPrint};
    // The zodiac box's typing and outside edits; made once the box has its items.
    std::unique_ptr<qsez::ZodiacBox> zodiacBox_;
    // The printer and its setup outlive one print; a job's failure goes to
    // the default error box.
    qsez::PrintFlow printFlow_{
        [this](const std::exception& failure) { qsez::Application::ShowFailure(this, failure); }};

    // The state of the calculation, owned here and nowhere else.
    qsez::MemoReport report_{*outfld};
    qsez::BoxNotices notices_{boxes_, this};
    qsez::Chart chart_{ephemeris_, report_, notices_};
    qsez::ZodiacMode zodiac_ = qsez::ZodiacMode::Tropical;
    // Where Alt+R returns to from the report.
    QPointer<QWidget> focusBeforeReport_;
};
