// The main window under hostile conditions, on Qt's offscreen platform with
// the real library: ephemeris data missing in whole or in part, extreme
// values typed into the fields, and hostile texts in the fields and the name.
// Message boxes are answered and recorded through the MessageBoxes seam.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Chart.h"
#include "ChartTestSupport.h"
#include "DataFolder.h"
#include "RobustnessCases.h"
#include "WindowTestSupport.h"
#include "NumberFormat.h"
#include "SwissEphemeris.h"
#include "sample2.h"

namespace {

using namespace qsez::test;

void Calculate(TForm1& form) { QTest::mouseClick(Control<QPushButton>(form, "btnCalculate"), Qt::LeftButton); }

// Types s or t over the zodiac box's whole text: picks that item and recalculates.
void TypeZodiac(TForm1& form, qsez::ZodiacMode zodiac)
{
    auto* box = Control<QComboBox>(form, "cbAyanamsa");
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box, zodiac == qsez::ZodiacMode::Sidereal ? Qt::Key_S : Qt::Key_T);
}

void SetFields(TForm1& form, const QStringList& fields)
{
    for (int i = 0; i < kFieldNames.size(); ++i) Control<QLineEdit>(form, kFieldNames[i])->setText(fields[i]);
}

bool SaysNoData(const std::string& line) { return line.ends_with("  no ephemeris data"); }

// Sets SE_EPHE_PATH for its lifetime; the library's open files and kept
// state are dropped on the way in and out, as it reads the variable when
// the data path is set.
class EphePathGuard {
public:
    explicit EphePathGuard(const QString& folder)
    {
        qsez::SwissEphemeris().Close();
        qputenv("SE_EPHE_PATH", QFile::encodeName(folder));
    }
    ~EphePathGuard()
    {
        qsez::SwissEphemeris().Close();
        qunsetenv("SE_EPHE_PATH");
    }
    EphePathGuard(const EphePathGuard&) = delete;
    EphePathGuard& operator=(const EphePathGuard&) = delete;
};

// The default error box's text for a field that is not an integer.
QString NotAnInteger(const QString& text) { return "'" + text + "' is not a valid integer value."; }

}  // namespace

class WindowRobustnessTest : public QObject {
    Q_OBJECT

private slots:
    void missingDataKeepsReportAndStaysQuiet_data();
    void missingDataKeepsReportAndStaysQuiet();
    void extremeTypedInputGivesFullReport_data();
    void extremeTypedInputGivesFullReport();
    void hostileFieldTextReachesBoxAsPlainText_data();
    void hostileFieldTextReachesBoxAsPlainText();
    void hostileNameIsKeptAndHarmless_data();
    void hostileNameIsKeptAndHarmless();
    void longHostileTextInRealModalBox();
};

// ---------------------------------------------------------------------------
// Missing data: the window shows the rows the library could not compute as
// "no ephemeris data", keeps all its lines and shows no box.

void WindowRobustnessTest::missingDataKeepsReportAndStaysQuiet_data()
{
    QTest::addColumn<int>("index");  // into MissingDataCases()
    const auto& cases = MissingDataCases();
    for (std::size_t i = 0; i < cases.size(); ++i) QTest::newRow(cases[i].name) << int(i);
}

void WindowRobustnessTest::missingDataKeepsReportAndStaysQuiet()
{
    QFETCH(int, index);
    const MissingDataCase& c = MissingDataCases().at(std::size_t(index));
    const DataFolder folder(c.files);

    {
        const EphePathGuard path(QString::fromStdString(folder.Path()));
        BoxWatch boxes;
        auto form = MakeForm();
        ShowActive(*form);
        for (const auto zodiac : {qsez::ZodiacMode::Tropical, qsez::ZodiacMode::Sidereal}) {
            if (zodiac == qsez::ZodiacMode::Sidereal) TypeZodiac(*form, zodiac);
            QCOMPARE(form->Zodiac(), zodiac);
            const auto lines = LinesOf(form->Report());
            QCOMPARE(lines.size(), std::size_t(qsez::kReportLineCount));
            for (std::size_t row = 0; row < qsez::kRowCount; ++row) {
                const std::string& line = lines[static_cast<std::size_t>(qsez::RowLine(row))];
                const bool noData = c.noDataRows.count(row) == 1;
                QVERIFY2(SaysNoData(line) == noData,
                         (std::string(zodiac == qsez::ZodiacMode::Sidereal ? "sidereal" : "tropical") + ", row " +
                          std::to_string(row) + " '" + line + "': expected " +
                          (noData ? "'no ephemeris data', as the library has no position for it from the case's files"
                                  : "a position, as the library finds one in the case's files") +
                          " (tests/support/RobustnessCases.cpp)")
                             .c_str());
            }
            // The rows that have data are the chart's own for the same folder.
            QCOMPARE(lines, ReportFor(kClockFields, zodiac));
            QCOMPARE(Control<QPlainTextEdit>(*form, "outfld")->blockCount(), qsez::kReportLineCount);
        }
        // The library's reasons stay quiet in the window: the rows say it.
        QVERIFY(boxes.seen.empty());
        QTest::mouseClick(Control<QPushButton>(*form, "btnExit"), Qt::LeftButton);
        QVERIFY(!form->isVisible());
    }

    // With the data back, a new window has every row again but the last
    // body's, for which Debian ships no file.
    BoxWatch boxes;
    auto form = MakeForm();
    const auto lines = LinesOf(form->Report());
    QCOMPARE(lines.size(), std::size_t(qsez::kReportLineCount));
    for (std::size_t row = 0; row < qsez::kRowCount; ++row) {
        const std::string& line = lines[static_cast<std::size_t>(qsez::RowLine(row))];
        QVERIFY2(SaysNoData(line) == (row == qsez::RowOfBody(1009001)),
                 ("with Debian's data, row " + std::to_string(row) + " '" + line + "': expected " +
                  (row == qsez::RowOfBody(1009001) ? "'no ephemeris data', as Debian ships no file for body 1009001"
                                                   : "a position"))
                     .c_str());
    }
    QVERIFY(boxes.seen.empty());
}

// ---------------------------------------------------------------------------
// Extreme values that the checks accept, typed into the fields: the full
// report, and only the notices the rules name, each with its beep.

void WindowRobustnessTest::extremeTypedInputGivesFullReport_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("notices");
    for (const ExtremeInputCase& c : ExtremeInputCases()) {
        QStringList fields;
        for (const std::string& field : c.fields) fields << QString::fromStdString(field);
        QStringList notices;
        for (const std::string& notice : c.notices) notices << QString::fromStdString(notice);
        QTest::newRow(c.name) << fields << notices;
    }
}

void WindowRobustnessTest::extremeTypedInputGivesFullReport()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, notices);
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    for (int i = 0; i < kFieldNames.size(); ++i) {
        auto* field = Control<QLineEdit>(*form, kFieldNames[i]);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, fields[i]);
        QCOMPARE(field->text(), fields[i]);
    }

    for (const auto zodiac : {qsez::ZodiacMode::Tropical, qsez::ZodiacMode::Sidereal}) {
        boxes.seen.clear();
        if (zodiac == qsez::ZodiacMode::Tropical)
            Calculate(*form);
        else
            TypeZodiac(*form, zodiac);

        QCOMPARE(form->Zodiac(), zodiac);
        const auto lines = LinesOf(form->Report());
        QCOMPARE(lines.size(), std::size_t(qsez::kReportLineCount));
        QCOMPARE(lines, ReportFor(fields, zodiac));
        for (const std::string& line : lines) {
            QVERIFY2(line.find("NAN") == std::string::npos && line.find("INF") == std::string::npos,
                     line.c_str());
        }
        QCOMPARE(Control<QPlainTextEdit>(*form, "outfld")->blockCount(), qsez::kReportLineCount);

        // Each named notice: the beep, then its "Error" box; nothing else.
        QCOMPARE(boxes.seen.size(), std::size_t(2 * notices.size()));
        for (int i = 0; i < notices.size(); ++i) {
            const Shown& beep = boxes.seen[2 * static_cast<std::size_t>(i)];
            const Shown& box = boxes.seen[2 * static_cast<std::size_t>(i) + 1];
            QVERIFY(beep.beep);
            QVERIFY(!box.beep);
            QCOMPARE(box.caption, QString("Error"));
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.text, notices[i]);
        }
    }

    // The window goes on as usual.
    boxes.seen.clear();
    SetFields(*form, kClockFields);
    TypeZodiac(*form, qsez::ZodiacMode::Tropical);
    QCOMPARE(LinesOf(form->Report()), ReportFor(kClockFields, qsez::ZodiacMode::Tropical));
    QVERIFY(boxes.seen.empty());
}

// ---------------------------------------------------------------------------
// Hostile texts: data only, shown as typed in the default error box.

namespace {

const QString kLongDigits = QString(100000, QChar('9'));

void AddHostileTexts()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("markup") << "<b>x</b><img src=\"/etc/passwd\">";
    QTest::newRow("format directives") << "%s%n%x%1%%";
    QTest::newRow("100000 digits") << kLongDigits;
    QTest::newRow("100000 format directives") << QString("%n").repeated(50000);
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0661\u0662");
    QTest::newRow("full-width digits") << QString::fromUtf8("\uFF11\uFF12");
    QTest::newRow("Greek, emoji, right-to-left mark")
        << QString::fromUtf8("\u03A9\u03BC\u00E9\U0001F600\u202E12");
    QTest::newRow("embedded NUL") << QString("1") + QChar(0) + QString("2");
    QTest::newRow("NUL only") << QString(QChar(0));
    QTest::newRow("shell text") << "$(rm -rf ~); `id` | tee /tmp/x";
}

}  // namespace

void WindowRobustnessTest::hostileFieldTextReachesBoxAsPlainText_data()
{
    AddHostileTexts();
}

void WindowRobustnessTest::hostileFieldTextReachesBoxAsPlainText()
{
    QFETCH(QString, text);
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const auto startReport = LinesOf(form->Report());

    for (int i = 0; i < kFieldNames.size(); ++i) {
        boxes.seen.clear();
        auto* field = Control<QLineEdit>(*form, kFieldNames[i]);
        field->setText(text);
        // The field keeps all of it: edits have no length limit.
        QCOMPARE(field->text(), text);
        Calculate(*form);

        QCOMPARE(boxes.seen.size(), std::size_t(1));
        const Shown& box = boxes.seen.front();
        QCOMPARE(box.caption, QString("Quorvane SE test"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY(box.plainText);
        QCOMPARE(box.text.size(), NotAnInteger(text).size());
        QCOMPARE(box.text, NotAnInteger(text));
        // The date fields fail before the report is cleared, the time fields after.
        if (i < 3)
            QCOMPARE(LinesOf(form->Report()), startReport);
        else
            QCOMPARE(form->Report().Count(), 0);
        QCOMPARE(field->text(), text);

        field->setText(kClockFields[i]);
        Calculate(*form);
        QCOMPARE(LinesOf(form->Report()), startReport);
    }
    QVERIFY(form->isVisible());
}

void WindowRobustnessTest::hostileNameIsKeptAndHarmless_data()
{
    AddHostileTexts();
}

void WindowRobustnessTest::hostileNameIsKeptAndHarmless()
{
    QFETCH(QString, text);
    BoxWatch boxes;
    auto form = MakeForm();
    auto* name = Control<QLineEdit>(*form, "edtName");
    name->setText(text);
    QCOMPARE(name->text(), text);
    for (const auto zodiac : {qsez::ZodiacMode::Sidereal, qsez::ZodiacMode::Tropical}) {
        TypeZodiac(*form, zodiac);
        QCOMPARE(LinesOf(form->Report()), ReportFor(kClockFields, zodiac));
    }
    QCOMPARE(name->text(), text);
    QVERIFY(boxes.seen.empty());
}

// The real modal box with a 100,000-character message opens, is answered by
// Enter, and the window goes on.
void WindowRobustnessTest::longHostileTextInRealModalBox()
{
    auto form = MakeForm();
    ShowActive(*form);
    Control<QLineEdit>(*form, "hour")->setText(kLongDigits);

    QString shown;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        shown = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    answer.start(20);
    Calculate(*form);
    answer.stop();

    QCOMPARE(shown, NotAnInteger(kLongDigits));
    QVERIFY(!QApplication::activeModalWidget());
    Control<QLineEdit>(*form, "hour")->setText(kClockFields[3]);
    BoxWatch boxes;
    Calculate(*form);
    QCOMPARE(LinesOf(form->Report()), ReportFor(kClockFields, qsez::ZodiacMode::Tropical));
    QVERIFY(boxes.seen.empty());
}

int main(int argc, char** argv)
{
    qsez::Application app(argc, argv);
    app.SetTitle(QStringLiteral("Quorvane SE test"));
    WindowRobustnessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_robustness.moc"
