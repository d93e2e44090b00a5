// The main window: the input fields, the zodiac choice, the three command
// buttons and the result memo that holds the report.
#pragma once

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

#include "BoxNotices.h"
#include "Chart.h"
#include "MemoReport.h"
#include "MessageBoxes.h"
#include "NameWarmUp.h"
#include "SwissEphemeris.h"

class QPrinter;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // The local clock; tests hand in a fixed one.
    using Clock = std::function<QDateTime()>;

    // Creating the window runs FormCreate: the window is first shown with the
    // clock's date and time and their report.
    explicit TForm1(qsez::MessageBoxes& boxes, Clock clock = &QDateTime::currentDateTime,
                    QWidget* parent = nullptr);
    // At program start: the names warmUp looks up meanwhile are kept, once it
    // has finished, before FormCreate's first calculation.
    TForm1(qsez::MessageBoxes& boxes, qsez::NameWarmUp& warmUp,
           Clock clock = &QDateTime::currentDateTime);
    ~TForm1() override;

    const qsez::Report& Report() const { return report_; }
    qsez::ZodiacMode Zodiac() const { return zodiac_; }

    // Handlers, named after their control and event.
    void FormCreate();
    void button_nowClick();
    void button_doitClick();
    void cbAyanamsaChange();
    void btnPrintClick();
    void button_exitClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm1(qsez::MessageBoxes& boxes, qsez::NameWarmUp* warmUp, Clock clock, QWidget* parent);

    void PlaceControls();
    void ConnectHandlers();
    void ReadDecimalSeparator();
    qsez::ChartInput Input() const;
    bool TypeIntoZodiacBox(QKeyEvent* event);
    void FollowFocusWithDefaultFrame(QWidget* focused);
    // Runs a handler; a failure that escapes it goes to the default error box.
    void Guarded(void (TForm1::*handler)());
    // Prints the name, the date as typed and the report on the printer.
    void PrintReport(QPrinter& printer);

    qsez::MessageBoxes& boxes_;
    Clock clock_;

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

    // The printer setup outlives one print; made on first use.
    std::unique_ptr<QPrinter> printer_;

    // The state of the calculation, owned here and nowhere else.
    qsez::SwissEphemeris ephemeris_;
    qsez::MemoReport report_{*outfld};
    qsez::BoxNotices notices_{boxes_, this};
    qsez::Chart chart_{ephemeris_, report_, notices_};
    qsez::ZodiacMode zodiac_ = qsez::ZodiacMode::Tropical;
    QMetaObject::Connection focusFollower_;
    // Set while the window itself rewrites the zodiac box's text.
    bool completingZodiac_ = false;
};
