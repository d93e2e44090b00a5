// The main window driven through its real controls on Qt's offscreen
// platform, against the real ephemeris library. Message boxes are answered
// through the MessageBoxes seam (one test runs them modally and answers them
// by key); the print dialog is answered from a timer, through its own
// widgets, and prints go to PDF files read back with pdftotext.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Application.h"
#include "BoxNotices.h"
#include "Chart.h"
#include "ChartTestSupport.h"
#include "WindowTestSupport.h"
#include "MemoReport.h"
#include "PrintDialogSupport.h"
#include "NameWarmUp.h"
#include "MachineServices.h"
#include "NumberFormat.h"
#include "ReportPrinter.h"
#include "SwissEphemeris.h"
#include "sample2.h"

namespace {

using namespace qsez::test;

void Retype(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// A print file that holds the job: a pipe, made once the dialog has taken
// its name (the dialog asks before overwriting a file that exists). The
// job's writer waits in opening it until Release() lets the reader in, which
// then reads the document to its end.
class HeldPrintFile {
public:
    explicit HeldPrintFile(QString path) : path_(std::move(path)) {}
    ~HeldPrintFile()
    {
        Release();
        // A reader still waiting for a writer is let go by one that comes and goes.
        const int writer = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        if (reader_.joinable()) reader_.join();
    }

    const QString& Path() const { return path_; }

    // Makes the pipe and starts its reader, which waits for Release().
    void Make()
    {
        if (::mkfifo(QFile::encodeName(path_).constData(), 0600) != 0) qFatal("cannot make the pipe");
        reader_ = std::thread([this] {
            released_.wait(false);
            QFile pipe(path_);
            if (pipe.open(QIODevice::ReadOnly)) document_ = pipe.readAll();
        });
    }

    void Release()
    {
        released_ = true;
        released_.notify_all();
    }

    // What the job wrote, once it has closed the pipe, kept in the file
    // given; its name, or an empty one when it cannot be written.
    QString SavedAs(const QString& file)
    {
        if (reader_.joinable()) reader_.join();
        QFile saved(file);
        if (!saved.open(QIODevice::WriteOnly) || saved.write(document_) != document_.size()) return {};
        return file;
    }

private:
    QString path_;
    std::atomic<bool> released_{false};
    std::thread reader_;
    QByteArray document_;
};

// Answers the modal dialogs that open while it lives: notes their class and
// rejects them.
class ModalCatcher : public QObject {
public:
    ModalCatcher()
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            classes.push_back(QString::fromLatin1(modal->metaObject()->className()));
            if (auto* print = qobject_cast<QPrintDialog*>(modal)) printOptions = print->options();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        });
        timer_.start(20);
    }
    QStringList classes;
    QAbstractPrintDialog::PrintDialogOptions printOptions;

private:
    QTimer timer_;
};

// The top of the name's word on page 1, in lines of the print font below the
// printable area's top edge.
double NameLineIndex(const QString& pdf, const QPrinter& printer, const QString& firstWord)
{
    for (const PdfWord& word : PdfWords(pdf)) {
        if (word.text != firstWord) continue;
        const int dpi = printer.resolution();
        const double lineHeight = (QFontMetrics(qsez::PrintFont(dpi), &printer).height() + 2) * 72.0 / dpi;
        const double top = printer.pageLayout().paintRect(QPageLayout::Point).top();
        return (word.yMin - top) / lineHeight;
    }
    return -1;
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void startUpFillsFieldsFromClockAndShowsReport();
    void startUpUsesLocalClock();
    void startUpWithNameWarmUpShowsTheSameReport();
    void controlsAtTheirDesignedPlaces_data();
    void controlsAtTheirDesignedPlaces();
    void layoutAsAUserSeesIt();
    void tabSequence();
    void calculateReadsTypedFields_data();
    void calculateReadsTypedFields();
    void zodiacPickedFromList();
    void typingSThenBackspace();
    void typingInZodiacBox_data();
    void typingInZodiacBox();
    void enterPressesPrint_data();
    void enterPressesPrint();
    void escapeDoesNothing();
    void defaultFrameFollowsFocusedButton();
    void notAnIntegerShowsDefaultErrorBox_data();
    void notAnIntegerShowsDefaultErrorBox();
    void dateNotices_data();
    void dateNotices();
    void errorBoxClosedByKey_data();
    void errorBoxClosedByKey();
    void failureInFormCreateLetsStartUpGoOn();
    void failureEscapingAnyHandlerReachesDefaultBox();
    void rowFailureShowsPlainBox();
    void memoMirrorsReportLines();
    void decimalSeparatorFromSystemLocale();
    void exitClosesWindow();
    void printHeadingAsTypedAndReportAsCalculated();
    void cancelPrintsNothingAndKeepsPrinterSetup();
    void printAfterFailedHourHasHeadingOnly();
    void printRequestWhileJobSpoolsFails_data();
    void printRequestWhileJobSpoolsFails();
    void printerThatCannotBeOpenedReachesDefaultBox();
    void windowAnswersWhileJobIsHeld();
    void exitWhileJobIsHeldWaitsForIt();
};

void WindowTest::startUpFillsFieldsFromClockAndShowsReport()
{
    BoxWatch boxes;
    auto form = MakeForm();

    for (int i = 0; i < kFieldNames.size(); ++i)
        QCOMPARE(Control<QLineEdit>(*form, qPrintable(kFieldNames[i]))->text(), kClockFields[i]);
    QCOMPARE(LinesOf(form->Report()), ReportFor(kClockFields, qsez::ZodiacMode::Tropical));
    QCOMPARE(form->Report().Count(), qsez::kReportLineCount);
    QCOMPARE(form->Zodiac(), qsez::ZodiacMode::Tropical);
    QVERIFY(boxes.seen.empty());

    auto* memo = Control<QPlainTextEdit>(*form, "outfld");
    QStringList expected;
    for (const std::string& line : LinesOf(form->Report())) expected << QString::fromStdString(line);
    QCOMPARE(memo->toPlainText(), expected.join('\n'));

    auto* zodiac = Control<QComboBox>(*form, "cbAyanamsa");
    QCOMPARE(zodiac->currentIndex(), -1);
    QCOMPARE(zodiac->currentText(), QString("Tropical"));
    QCOMPARE(form->focusWidget(), Control<QLineEdit>(*form, "edtName"));
    QCOMPARE(Control<QLineEdit>(*form, "edtName")->text(), QString("Today (add Time Zone to GMT)"));
}

void WindowTest::startUpUsesLocalClock()
{
    BoxWatch boxes;
    // The fields show whole seconds: the moment shown lies between the
    // start's whole second and the end.
    QDateTime before = QDateTime::currentDateTime();
    before.setTime(QTime(before.time().hour(), before.time().minute(), before.time().second()));
    auto form = std::make_unique<TForm1>(App().Boxes(), Library());
    const QDateTime after = QDateTime::currentDateTime();

    const auto field = [&](const char* name) { return Control<QLineEdit>(*form, name)->text().toInt(); };
    const QDateTime shown(QDate(field("year"), field("month"), field("day")),
                          QTime(field("hour"), field("minute"), field("second")));
    QVERIFY2(before <= shown && shown <= after,
             qPrintable(QString("%1 not within %2 .. %3").arg(shown.toString(Qt::ISODateWithMs),
                                                              before.toString(Qt::ISODateWithMs),
                                                              after.toString(Qt::ISODateWithMs))));
    QCOMPARE(form->Report().Count(), qsez::kReportLineCount);
}

// At program start the window takes the names a warm-up thread looked up
// meanwhile; what it shows does not change.
void WindowTest::startUpWithNameWarmUpShowsTheSameReport()
{
    BoxWatch boxes;
    const auto without = MakeForm();
    qsez::NameWarmUp warmUp(qsez::kBodies);
    qsez::SwissEphemeris ephemeris;
    const TForm1 with(App().Boxes(), ephemeris, [] { return kClock; },
                      [&] { ephemeris.KeepNames(warmUp.Take()); });

    QVERIFY(warmUp.Started());
    QVERIFY(warmUp.Take().empty());  // the window took them
    QCOMPARE(LinesOf(with.Report()), LinesOf(without->Report()));
    QCOMPARE(LinesOf(with.Report()), ReportFor(kClockFields, qsez::ZodiacMode::Tropical));
    QVERIFY(boxes.seen.empty());
}

// The window's design fixes each control's place (left, top, width and
// height in pixels of the 365 x 475 client area) and caption; the design's
// table, as drawn.
void WindowTest::controlsAtTheirDesignedPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("Bevel1") << "Bevel1" << QRect(4, 8, 279, 73) << "";
    QTest::newRow("lblName") << "lblName" << QRect(12, 14, 64, 13) << "Name/Event:";
    QTest::newRow("edtName") << "edtName" << QRect(78, 10, 199, 21) << "Today (add Time Zone to GMT)";
    QTest::newRow("month") << "month" << QRect(12, 41, 23, 21) << "";
    QTest::newRow("day") << "day" << QRect(38, 41, 23, 21) << "";
    QTest::newRow("year") << "year" << QRect(65, 41, 33, 21) << "";
    QTest::newRow("hour") << "hour" << QRect(111, 41, 24, 21) << "";
    QTest::newRow("minute") << "minute" << QRect(138, 41, 23, 21) << "";
    QTest::newRow("second") << "second" << QRect(164, 41, 23, 21) << "";
    QTest::newRow("Label1") << "Label1" << QRect(26, 65, 51, 13) << "Date (mdy)";
    QTest::newRow("Lbl_Time") << "Lbl_Time" << QRect(115, 65, 67, 13) << "GMT (24 hms)";
    QTest::newRow("cbAyanamsa") << "cbAyanamsa" << QRect(200, 40, 77, 21) << "";
    QTest::newRow("lblZodiac") << "lblZodiac" << QRect(214, 64, 33, 13) << "Zodiac";
    QTest::newRow("btnCalculate") << "btnCalculate" << QRect(286, 4, 75, 25) << "&Calculate";
    QTest::newRow("btnPrint") << "btnPrint" << QRect(286, 32, 75, 25) << "&Print";
    QTest::newRow("btnExit") << "btnExit" << QRect(286, 60, 75, 25) << "E&xit";
    QTest::newRow("outfld") << "outfld" << QRect(4, 86, 357, 385) << "";
}

void WindowTest::controlsAtTheirDesignedPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    BoxWatch boxes;
    auto form = MakeForm();
    QCOMPARE(form->windowTitle(), QString("Quorvane SEZ"));
    QCOMPARE(form->minimumSize(), QSize(365, 475));
    QCOMPARE(form->maximumSize(), QSize(365, 475));
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);

    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // Labels keep their place and grow to their text.
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), geometry.topLeft());
        QCOMPARE(label->height(), geometry.height());
        QVERIFY(label->width() >= geometry.width());
        QVERIFY(label->width() >= label->sizeHint().width());
        return;
    }
    QCOMPARE(control->geometry(), geometry);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), text);
        QVERIFY(!button->icon().isNull());
        QVERIFY(!button->icon().pixmap(16, 16).isNull());
    }
    if (name == "edtName") QVERIFY(control->font().bold());
    if (name == "outfld") {
        auto* memo = static_cast<QPlainTextEdit*>(control);
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(QFontInfo(memo->font()).fixedPitch());
        QCOMPARE(QFontInfo(memo->font()).pixelSize(), 11);
        // All the lines fit inside the shown memo, the widest one included.
        ShowActive(*form);
        const QFontMetrics metrics(memo->font());
        const int margins = 2 * qCeil(memo->document()->documentMargin());
        QVERIFY(qsez::kReportLineCount * metrics.lineSpacing() + margins <= memo->viewport()->height());
        int widest = 0;
        for (const std::string& line : LinesOf(form->Report()))
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(line)));
        QVERIFY2(widest + margins <= memo->viewport()->width(),
                 qPrintable(QString("%1 + %2 > %3").arg(widest).arg(margins).arg(memo->viewport()->width())));
    }
}

// What a user sees, whatever the coordinates: every control inside the
// client area and none over another, the bevel framing the input area with
// the buttons and the report outside it, each caption beside or under the
// fields it names, and Tab going through the input area in reading order,
// then down the buttons, the zodiac box last.
void WindowTest::layoutAsAUserSeesIt()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const QRect clientArea = form->rect();
    QCOMPARE(clientArea.size(), QSize(365, 475));

    QList<QWidget*> controls;
    for (QWidget* child : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !child->isWindow()) controls << child;
    const auto name = [](const QWidget* control) { return control->objectName(); };
    // A label's place is where its text shows.
    const auto shown = [](const QWidget* control) {
        if (auto* label = qobject_cast<const QLabel*>(control))
            return QRect(label->pos(), QSize(label->sizeHint().width(), label->height()));
        return control->geometry();
    };
    QWidget* bevel = Control<QWidget>(*form, "Bevel1");
    QVERIFY(controls.contains(bevel) && controls.contains(Control<QWidget>(*form, "outfld")));
    const auto inInputArea = [](const QWidget* control) {
        return qobject_cast<const QLabel*>(control) || qobject_cast<const QLineEdit*>(control) ||
               qobject_cast<const QComboBox*>(control);
    };

    for (const QWidget* control : controls) {
        QVERIFY2(clientArea.contains(control->geometry()), qPrintable(name(control)));
        if (control == bevel) continue;
        if (inInputArea(control)) {
            QVERIFY2(bevel->geometry().contains(shown(control)), qPrintable(name(control) + " outside the bevel"));
        } else {
            QVERIFY2(!bevel->geometry().intersects(control->geometry()),
                     qPrintable(name(control) + " over the bevel"));
        }
        for (const QWidget* other : controls) {
            if (other == control || other == bevel) continue;
            QVERIFY2(!shown(control).intersects(shown(other)),
                     qPrintable(name(control) + " over " + name(other)));
        }
    }

    // Each caption and the fields it names: beside them on their row, or
    // just under them and within their width.
    const QList<std::pair<QString, QStringList>> captions = {
        {"Name/Event:", {"edtName"}},
        {"Date (mdy)", {"month", "day", "year"}},
        {"GMT (24 hms)", {"hour", "minute", "second"}},
        {"Zodiac", {"cbAyanamsa"}},
    };
    for (const auto& [text, fieldNames] : captions) {
        const QLabel* caption = nullptr;
        for (const QLabel* label : form->findChildren<QLabel*>())
            if (label->text() == text) caption = label;
        QVERIFY2(caption, qPrintable(text));
        QRect fields;
        for (const QString& fieldName : fieldNames) fields |= Control<QWidget>(*form, fieldName)->geometry();
        const QRect label = shown(caption);
        const bool beside = label.right() < fields.left() && fields.left() - label.right() <= 8 &&
                            label.top() < fields.bottom() && fields.top() < label.bottom();
        const bool under = label.top() > fields.bottom() && label.top() - fields.bottom() <= 8 &&
                           label.left() >= fields.left() && label.right() <= fields.right();
        QVERIFY2(beside || under, qPrintable(text + " apart from " + fieldNames.join(',')));
    }

    // The order Tab goes, from the first field, against the order of the
    // places: the input area by rows, top to bottom and left to right; the
    // buttons top to bottom; the zodiac box, which the design puts last.
    QList<QWidget*> fields, buttons;
    QWidget* zodiac = Control<QComboBox>(*form, "cbAyanamsa");
    for (QWidget* control : controls) {
        if (control == zodiac || !(control->focusPolicy() & Qt::TabFocus)) continue;
        (inInputArea(control) ? fields : buttons) << control;
    }
    const auto byPlace = [](const QWidget* a, const QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    };
    QVERIFY(!fields.isEmpty() && !buttons.isEmpty());
    std::sort(fields.begin(), fields.end(), byPlace);
    std::sort(buttons.begin(), buttons.end(), byPlace);
    QStringList expected;
    for (const QWidget* control : fields + buttons) expected << name(control);
    expected << name(zodiac) << expected.front();
    QStringList visited = {name(QApplication::focusWidget())};
    while (visited.size() < expected.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << name(QApplication::focusWidget());
    }
    QCOMPARE(visited, expected);
}

void WindowTest::tabSequence()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const QStringList expected = {"edtName",      "month",    "day",     "year",
                                  "hour",         "minute",   "second",  "btnCalculate",
                                  "btnPrint",     "btnExit",  "cbAyanamsa", "edtName"};
    QStringList visited = {QApplication::focusWidget()->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
    QCOMPARE(Control<QPlainTextEdit>(*form, "outfld")->focusPolicy(), Qt::ClickFocus);
}

void WindowTest::calculateReadsTypedFields_data()
{
    QTest::addColumn<bool>("byAccelerator");
    QTest::newRow("mouse on Calculate") << false;
    QTest::newRow("Alt+C") << true;
}

void WindowTest::calculateReadsTypedFields()
{
    QFETCH(bool, byAccelerator);
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const auto startReport = LinesOf(form->Report());

    const QStringList typed = {"2", "29", "2000", "23", "59", "59"};
    for (int i = 0; i < kFieldNames.size(); ++i)
        Retype(Control<QLineEdit>(*form, qPrintable(kFieldNames[i])), typed[i]);
    // Changing the fields alone does not recalculate.
    QCOMPARE(LinesOf(form->Report()), startReport);

    if (byAccelerator)
        QTest::keyClick(form.get(), Qt::Key_C, Qt::AltModifier);
    else
        QTest::mouseClick(Control<QPushButton>(*form, "btnCalculate"), Qt::LeftButton);
    QTRY_COMPARE(LinesOf(form->Report()), ReportFor(typed, qsez::ZodiacMode::Tropical));
    QVERIFY(LinesOf(form->Report()) != startReport);
    QVERIFY(boxes.seen.empty());
}

void WindowTest::zodiacPickedFromList()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* zodiac = Control<QComboBox>(*form, "cbAyanamsa");

    PickFromOpenList(zodiac, 1);
    QCOMPARE(zodiac->currentIndex(), 1);
    QCOMPARE(form->Zodiac(), qsez::ZodiacMode::Sidereal);
    QCOMPARE(LinesOf(form->Report()), ReportFor(kClockFields, qsez::ZodiacMode::Sidereal));
    QCOMPARE(form->Report().Line(0), std::string("Geocentric Sidereal Zodiac (Fagan/Bradley ayan.)"));

    PickFromOpenList(zodiac, 0);
    QCOMPARE(zodiac->currentIndex(), 0);
    QCOMPARE(form->Zodiac(), qsez::ZodiacMode::Tropical);
    QCOMPARE(LinesOf(form->Report()), ReportFor(kClockFields, qsez::ZodiacMode::Tropical));
    QVERIFY(boxes.seen.empty());
}

void WindowTest::typingSThenBackspace()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* zodiac = Control<QComboBox>(*form, "cbAyanamsa");
    zodiac->setFocus();
    zodiac->lineEdit()->selectAll();

    QTest::keyClick(zodiac, Qt::Key_S);
    QCOMPARE(zodiac->currentIndex(), 1);
    QCOMPARE(zodiac->currentText(), QString("sidereal"));
    QCOMPARE(zodiac->lineEdit()->selectedText(), QString("idereal"));
    QCOMPARE(form->Zodiac(), qsez::ZodiacMode::Sidereal);
    QCOMPARE(LinesOf(form->Report()), ReportFor(kClockFields, qsez::ZodiacMode::Sidereal));

    // A changed field shows that Backspace recalculates.
    QStringList fields = kClockFields;
    fields[2] = "2007";
    Control<QLineEdit>(*form, "year")->setText(fields[2]);
    QTest::keyClick(zodiac, Qt::Key_Backspace);
    QCOMPARE(zodiac->currentIndex(), -1);
    QCOMPARE(zodiac->currentText(), QString("s"));
    QCOMPARE(form->Zodiac(), qsez::ZodiacMode::Sidereal);
    QCOMPARE(LinesOf(form->Report()), ReportFor(fields, qsez::ZodiacMode::Sidereal));
    QVERIFY(boxes.seen.empty());
}

void WindowTest::typingInZodiacBox_data()
{
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<int>("selectFrom");  // -1: no selection, caret at the end
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("recalculates");

    QTest::newRow("t over all picks Tropical") << -1 << "Tropical" << 0 << "t" << "tropical" << "ropical" << 0 << true;
    QTest::newRow("S over all keeps Sidereal: no run") << 1 << "Sidereal" << 0 << "S" << "Sidereal" << "idereal" << 1 << false;
    QTest::newRow("completes the text before the selection") << -1 << "Sidereal" << 1 << "I" << "SIdereal" << "dereal" << 1 << true;
    QTest::newRow("x over all entered as typed") << -1 << "Tropical" << 0 << "x" << "x" << "" << -1 << true;
    QTest::newRow("appended without a match") << 0 << "Tropical" << -1 << "a" << "Tropicala" << "" << 0 << true;
}

void WindowTest::typingInZodiacBox()
{
    QFETCH(int, startIndex);
    QFETCH(QString, startText);
    QFETCH(int, selectFrom);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, selected);
    QFETCH(int, index);
    QFETCH(bool, recalculates);

    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* zodiac = Control<QComboBox>(*form, "cbAyanamsa");
    SetZodiacBoxQuietly(*form, startIndex, startText);
    zodiac->setFocus();
    if (selectFrom >= 0)
        zodiac->lineEdit()->setSelection(selectFrom, static_cast<int>(startText.size()) - selectFrom);
    else
        zodiac->lineEdit()->end(false);

    const auto before = LinesOf(form->Report());
    QStringList fields = kClockFields;
    fields[2] = "2007";
    Control<QLineEdit>(*form, "year")->setText(fields[2]);

    QTest::keyClicks(zodiac, typed);
    QCOMPARE(zodiac->currentText(), shown);
    QCOMPARE(zodiac->lineEdit()->selectedText(), selected);
    QCOMPARE(zodiac->currentIndex(), index);
    if (recalculates) {
        const auto mode = index == 0 ? qsez::ZodiacMode::Tropical : qsez::ZodiacMode::Sidereal;
        QCOMPARE(form->Zodiac(), mode);
        QCOMPARE(LinesOf(form->Report()), ReportFor(fields, mode));
    } else {
        QCOMPARE(LinesOf(form->Report()), before);
    }
    QVERIFY(boxes.seen.empty());
}

void WindowTest::enterPressesPrint_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("opensDialog");
    QTest::newRow("name field") << "edtName" << true;
    QTest::newRow("month field") << "month" << true;
    QTest::newRow("second field") << "second" << true;
    QTest::newRow("closed zodiac box") << "cbAyanamsa" << true;
    QTest::newRow("memo keeps Enter") << "outfld" << false;
}

void WindowTest::enterPressesPrint()
{
    QFETCH(QString, focus);
    QFETCH(bool, opensDialog);
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* zodiac = Control<QComboBox>(*form, "cbAyanamsa");
    QWidget* target = form->findChild<QWidget*>(focus);
    target->setFocus();
    const auto report = LinesOf(form->Report());

    ModalCatcher catcher;
    QTest::keyClick(target, Qt::Key_Return);
    if (opensDialog) {
        QTRY_COMPARE(catcher.classes, QStringList{"QPrintDialog"});
        QVERIFY(!catcher.printOptions.testFlag(QAbstractPrintDialog::PrintPageRange));
        QVERIFY(!catcher.printOptions.testFlag(QAbstractPrintDialog::PrintSelection));
        QVERIFY(!catcher.printOptions.testFlag(QAbstractPrintDialog::PrintCurrentPage));
        QVERIFY(catcher.printOptions.testFlag(QAbstractPrintDialog::PrintToFile));
    } else {
        // A dialog opened by the key, at once or by a call it queued, would
        // have been caught by now.
        QCoreApplication::processEvents();
        QVERIFY(catcher.classes.isEmpty());
    }
    // Enter picks no zodiac item and recalculates nothing.
    QCOMPARE(zodiac->currentIndex(), -1);
    QCOMPARE(zodiac->currentText(), QString("Tropical"));
    QCOMPARE(LinesOf(form->Report()), report);
    QVERIFY(form->isVisible());
    QVERIFY(boxes.seen.empty());
}

void WindowTest::escapeDoesNothing()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const auto report = LinesOf(form->Report());
    ModalCatcher catcher;
    for (const char* name : {"edtName", "year", "cbAyanamsa", "btnCalculate", "btnExit"}) {
        QWidget* target = Control<QWidget>(*form, name);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
    }
    // Whatever the keys queued has run.
    QCoreApplication::processEvents();
    QVERIFY(catcher.classes.isEmpty());
    QVERIFY(form->isVisible());
    QCOMPARE(LinesOf(form->Report()), report);
    QCOMPARE(Control<QLineEdit>(*form, "year")->text(), QString("2006"));
    QVERIFY(boxes.seen.empty());
}

void WindowTest::defaultFrameFollowsFocusedButton()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* print = Control<QPushButton>(*form, "btnPrint");
    auto* exit = Control<QPushButton>(*form, "btnExit");
    QVERIFY(print->isDefault());
    exit->setFocus();
    QVERIFY(exit->isDefault());
    QVERIFY(!print->isDefault());
    Control<QLineEdit>(*form, "month")->setFocus();
    QVERIFY(print->isDefault());
    QVERIFY(!exit->isDefault());
}

void WindowTest::notAnIntegerShowsDefaultErrorBox_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("reportKept");

    QTest::newRow("day 12a") << "day" << "12a" << "'12a' is not a valid integer value." << true;
    QTest::newRow("month empty") << "month" << "" << "'' is not a valid integer value." << true;
    QTest::newRow("year with trailing space") << "year" << "2006 " << "'2006 ' is not a valid integer value." << true;
    QTest::newRow("hour x") << "hour" << "x" << "'x' is not a valid integer value." << false;
    QTest::newRow("minute out of range") << "minute" << "2147483648" << "'2147483648' is not a valid integer value." << false;
    QTest::newRow("second as markup") << "second" << "<b>7</b>" << "'<b>7</b>' is not a valid integer value." << false;
}

void WindowTest::notAnIntegerShowsDefaultErrorBox()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, reportKept);
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const auto report = LinesOf(form->Report());
    auto* memo = Control<QPlainTextEdit>(*form, "outfld");
    const QString memoText = memo->toPlainText();

    Control<QLineEdit>(*form, qPrintable(field))->setText(text);
    QTest::mouseClick(Control<QPushButton>(*form, "btnCalculate"), Qt::LeftButton);

    QCOMPARE(boxes.seen.size(), std::size_t(1));
    const Shown& box = boxes.seen.front();
    QCOMPARE(box.caption, QString("Quorvane SE test"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, message);
    QVERIFY(box.plainText);
    QVERIFY(box.okOnly);
    if (reportKept) {
        QCOMPARE(LinesOf(form->Report()), report);
        QCOMPARE(memo->toPlainText(), memoText);
    } else {
        QCOMPARE(form->Report().Count(), 0);
        QCOMPARE(memo->toPlainText(), QString());
    }

    // The window stays usable.
    QVERIFY(form->isVisible());
    Control<QLineEdit>(*form, qPrintable(field))->setText(kClockFields[kFieldNames.indexOf(field)]);
    QTest::mouseClick(Control<QPushButton>(*form, "btnCalculate"), Qt::LeftButton);
    QCOMPARE(LinesOf(form->Report()), ReportFor(kClockFields, qsez::ZodiacMode::Tropical));
}

void WindowTest::dateNotices_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("reportKept");

    QTest::newRow("31 February") << QStringList{"2", "31", "2006", "12", "0", "0"}
                                 << "The date entered:2/31/2006 is not a valid date, cannot proceed." << true;
    QTest::newRow("29 February 1900") << QStringList{"02", "29", "1900", "12", "0", "0"}
                                      << "The date entered:2/29/1900 is not a valid date, cannot proceed." << true;
    QTest::newRow("year 1799") << QStringList{"12", "31", "1799", "12", "0", "0"}
                               << "The Ephemeris used in this program is only accurate from 1800 AD to 2399 AD." << false;
    QTest::newRow("hour 25") << QStringList{"3", "5", "2006", "25", "0", "0"}
                             << "The GMT hour should be between 0 and 24." << false;
}

void WindowTest::dateNotices()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, notice);
    QFETCH(bool, reportKept);
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const auto report = LinesOf(form->Report());

    for (int i = 0; i < kFieldNames.size(); ++i)
        Control<QLineEdit>(*form, qPrintable(kFieldNames[i]))->setText(fields[i]);
    QTest::mouseClick(Control<QPushButton>(*form, "btnCalculate"), Qt::LeftButton);

    // The beep comes first, then the box, which makes no sound of its own.
    QCOMPARE(boxes.seen.size(), std::size_t(2));
    QVERIFY(boxes.seen[0].beep);
    const Shown& box = boxes.seen[1];
    QVERIFY(!box.beep);
    QCOMPARE(box.caption, QString("Error"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, notice);
    QVERIFY(box.okOnly);
    if (reportKept)
        QCOMPARE(LinesOf(form->Report()), report);
    else
        QCOMPARE(LinesOf(form->Report()), ReportFor(fields, qsez::ZodiacMode::Tropical));
}

void WindowTest::errorBoxClosedByKey_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void WindowTest::errorBoxClosedByKey()
{
    QFETCH(int, key);
    auto form = MakeForm();
    ShowActive(*form);
    const QStringList fields = {"3", "5", "2006", "25", "0", "0"};
    for (int i = 0; i < kFieldNames.size(); ++i)
        Control<QLineEdit>(*form, qPrintable(kFieldNames[i]))->setText(fields[i]);

    // The real modal box, answered by a key from a timer.
    QString caption;
    QString text;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        caption = box->windowTitle();
        text = box->text();
        QTest::keyClick(box, Qt::Key(key));
    });
    answer.start(20);
    QTest::mouseClick(Control<QPushButton>(*form, "btnCalculate"), Qt::LeftButton);
    answer.stop();

    QCOMPARE(caption, QString("Error"));
    QCOMPARE(text, QString("The GMT hour should be between 0 and 24."));
    QVERIFY(!QApplication::activeModalWidget());
    // The box closed and the calculation went on to the full report.
    QCOMPARE(LinesOf(form->Report()), ReportFor(fields, qsez::ZodiacMode::Tropical));
}

void WindowTest::failureInFormCreateLetsStartUpGoOn()
{
    BoxWatch boxes;
    auto form = MakeForm(QDateTime());  // an invalid clock reading formats as ""
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].caption, QString("Quorvane SE test"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen[0].text, QString("'' is not a valid integer value."));
    // The report still holds the memo's one empty line.
    QCOMPARE(form->Report().Count(), 1);
    QCOMPARE(form->Report().Line(0), std::string());

    ShowActive(*form);
    const QStringList fields = {"10", "30", "1999", "22", "45", "0"};
    for (int i = 0; i < kFieldNames.size(); ++i)
        Control<QLineEdit>(*form, qPrintable(kFieldNames[i]))->setText(fields[i]);
    QTest::mouseClick(Control<QPushButton>(*form, "btnCalculate"), Qt::LeftButton);
    QCOMPARE(LinesOf(form->Report()), ReportFor(fields, qsez::ZodiacMode::Tropical));
}

void WindowTest::failureEscapingAnyHandlerReachesDefaultBox()
{
    // The application's net for failures that escape an event handler.
    class Failing : public QObject {
    public:
        bool event(QEvent* event) override
        {
            if (event->type() == QEvent::User) throw std::runtime_error("It went wrong!");
            return QObject::event(event);
        }
    } failing;
    BoxWatch boxes;
    QEvent event(QEvent::User);
    QVERIFY(QApplication::sendEvent(&failing, &event));
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].caption, QString("Quorvane SE test"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    // Ends in a character that sorts below the full stop: none is added.
    QCOMPARE(boxes.seen[0].text, QString("It went wrong!"));
}

void WindowTest::rowFailureShowsPlainBox()
{
    BoxWatch boxes;
    QWidget parent;
    qsez::BoxNotices notices(App().Boxes(), &parent);
    notices.LibraryError("SwissEph file 'seas_18.se1' not found");
    notices.ShowMessage("row failed");
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].caption, QString("Quorvane SE test"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::NoIcon);
    QCOMPARE(boxes.seen[0].text, QString("row failed"));
    QVERIFY(boxes.seen[0].okOnly);
}

void WindowTest::memoMirrorsReportLines()
{
    QPlainTextEdit memo;
    qsez::MemoReport report(memo);
    QCOMPARE(report.Count(), 1);
    QCOMPARE(memo.toPlainText(), QString());

    report.Clear();
    QCOMPARE(report.Count(), 0);
    QCOMPARE(memo.toPlainText(), QString());

    report.Append("");
    QCOMPARE(report.Count(), 1);
    QCOMPARE(memo.toPlainText(), QString());
    report.Append(" ");
    report.Append("last");
    QCOMPARE(report.Count(), 3);
    QCOMPARE(report.Line(1), std::string(" "));
    QCOMPARE(memo.toPlainText(), QString("\n \nlast"));
    QCOMPARE(memo.blockCount(), 3);
}

void WindowTest::decimalSeparatorFromSystemLocale()
{
    // ctest runs this also under a German locale, where it expects a comma.
    const QByteArray expected = qgetenv("QSEZ_EXPECTED_DECIMAL_SEPARATOR");
    const char separator = expected.isEmpty() ? '.' : expected.front();
    const char other = separator == '.' ? ',' : '.';
    BoxWatch boxes;
    auto form = MakeForm();
    const auto check = [&](char shown, char notShown) {
        // The Sun's row: latitude, distance and motion, each with one separator.
        const std::string sun = form->Report().Line(3);
        QCOMPARE(std::count(sun.begin(), sun.end(), shown), 3);
        QCOMPARE(std::count(sun.begin(), sun.end(), notShown), 0);
    };
    check(separator, other);
    if (QTest::currentTestFailed()) return;

    // The application announces a locale with the other separator, as it
    // does to every window when the locale changes; the next calculation
    // uses it.
    const QLocale system;
    const auto announce = [](const QLocale& locale) {
        QLocale::setDefault(locale);
        QEvent change(QEvent::LocaleChange);
        QApplication::sendEvent(qApp, &change);
    };
    const auto restore = qScopeGuard([&] { announce(system); });
    announce(QLocale(other == ',' ? QLocale::German : QLocale::English, QLocale::AnyTerritory));
    QTest::mouseClick(Control<QPushButton>(*form, "btnCalculate"), Qt::LeftButton);
    check(other, separator);
    if (QTest::currentTestFailed()) return;
    // And back.
    announce(system);
    QTest::mouseClick(Control<QPushButton>(*form, "btnCalculate"), Qt::LeftButton);
    check(separator, other);
    QVERIFY(boxes.seen.empty());
}

void WindowTest::exitClosesWindow()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    QTest::mouseClick(Control<QPushButton>(*form, "btnExit"), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(boxes.seen.empty());
}

// Printing reads the name and date fields as typed and the report as it
// stands: edits after the last calculation show in the heading only.
void WindowTest::printHeadingAsTypedAndReportAsCalculated()
{
    QTemporaryDir dir;
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const auto report = LinesOf(form->Report());
    QCOMPARE(report.size(), std::size_t(qsez::kReportLineCount));
    Retype(Control<QLineEdit>(*form, "edtName"), "Ada Lovelace");
    Retype(Control<QLineEdit>(*form, "year"), "1999");
    Retype(Control<QLineEdit>(*form, "minute"), "7");

    const QString pdf = dir.filePath("report.pdf");
    PrintDialogAnswerer answerer({{true, pdf, 2, {}}});
    QTest::mouseClick(Control<QPushButton>(*form, "btnPrint"), Qt::LeftButton);
    QTRY_VERIFY(!form->PrintJobOpen());

    QCOMPARE(answerer.seen.size(), std::size_t(1));
    QCOMPARE(answerer.seen[0].objectName, QString("PrintDialog1"));
    QCOMPARE(answerer.seen[0].printers, QStringList{"Print to File (PDF)"});
    // The chosen printer and number of copies are the job's.
    QCOMPARE(answerer.seen[0].printer->copyCount(), 2);
    QVERIFY(boxes.seen.empty());
    QVERIFY(answerer.dialogBoxes.isEmpty());
    const QPrinter& printer = *answerer.seen[0].printer;
    QCOMPARE(printer.outputFileName(), pdf);
    const QString text = PdfText(pdf, printer);
    QCOMPARE(text, OnOnePage(Printout("Ada Lovelace", "03/05/1999 GMT: 07:7:03", report), printer));
    QVERIFY(text.contains("      Geocentric Tropical Zodiac\n"));
    QCOMPARE(qRound(NameLineIndex(pdf, printer, "Ada")), 4);
    // Printing recalculates nothing.
    QCOMPARE(LinesOf(form->Report()), report);
}

void WindowTest::cancelPrintsNothingAndKeepsPrinterSetup()
{
    QTemporaryDir dir;
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const QString first = dir.filePath("first.pdf");
    const QString cancelled = dir.filePath("cancelled.pdf");
    const QString second = dir.filePath("second.pdf");
    auto* print = Control<QPushButton>(*form, "btnPrint");

    PrintDialogAnswerer answerer({{true, first, 0, {}}, {false, cancelled, 3, {}}, {true, {}, 0, {}}});
    QTest::mouseClick(print, Qt::LeftButton);
    QTRY_VERIFY(!form->PrintJobOpen());
    QVERIFY(QFile::remove(first));
    QTest::mouseClick(print, Qt::LeftButton);
    QVERIFY(!QFile::exists(cancelled));
    QCOMPARE(answerer.seen.size(), std::size_t(2));
    const QPrinter& printer = *answerer.seen[1].printer;
    QCOMPARE(printer.outputFileName(), first);
    QCOMPARE(printer.copyCount(), 1);

    // The next dialog shows the printer setup, not what was cancelled, and
    // printing without a change uses it.
    QTest::mouseClick(print, Qt::LeftButton);
    QTRY_VERIFY(!form->PrintJobOpen());
    QCOMPARE(answerer.seen.size(), std::size_t(3));
    QCOMPARE(answerer.seen[2].file, first);
    QCOMPARE(answerer.seen[2].copies, 1);
    QVERIFY(QFile::exists(first));
    QVERIFY(!QFile::exists(cancelled));
    QVERIFY(!QFile::exists(second));
    QVERIFY(boxes.seen.empty());
}

// A failed hour conversion leaves the report empty: only the heading prints.
void WindowTest::printAfterFailedHourHasHeadingOnly()
{
    QTemporaryDir dir;
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    Retype(Control<QLineEdit>(*form, "hour"), "x");
    QTest::mouseClick(Control<QPushButton>(*form, "btnCalculate"), Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].text, QString("'x' is not a valid integer value."));
    QCOMPARE(form->Report().Count(), 0);

    const QString pdf = dir.filePath("heading.pdf");
    PrintDialogAnswerer answerer({{true, pdf, 0, {}}});
    QTest::mouseClick(Control<QPushButton>(*form, "btnPrint"), Qt::LeftButton);
    QTRY_VERIFY(!form->PrintJobOpen());

    QCOMPARE(boxes.seen.size(), std::size_t(1));
    const QPrinter& printer = *answerer.seen.at(0).printer;
    QCOMPARE(PdfText(pdf, printer),
             OnOnePage(Printout("Today (add Time Zone to GMT)", "03/05/2006 GMT: x:09:03", {}), printer));
}

// The window handles events while a job spools on its own thread: Print
// pressed then gets a dialog of its own. Confirmed, it fails in the default error box; cancelled,
// it ends there. Either way the open job goes on with its own printer, setup
// and report, and the next Print starts from that job's setup.
void WindowTest::printRequestWhileJobSpoolsFails_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QStringList>("boxTexts");
    QTest::newRow("confirmed") << true << QStringList{"Printing in progress."};
    QTest::newRow("cancelled") << false << QStringList{};
}

void WindowTest::printRequestWhileJobSpoolsFails()
{
    QFETCH(bool, confirmed);
    QFETCH(QStringList, boxTexts);
    QTemporaryDir dir;
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const auto report = LinesOf(form->Report());
    auto* print = Control<QPushButton>(*form, "btnPrint");
    const QString first = dir.filePath("first.pdf");
    const QString second = dir.filePath("second.pdf");

    bool jobOpenAtSecondClick = false;
    const auto pressPrintWhileSpooling = [&] {
        // Delivered once the job has started, before its end is handled:
        // that is posted by the job's thread later.
        QMetaObject::invokeMethod(print, [&] {
            jobOpenAtSecondClick = form->PrintJobOpen();
            print->click();
        }, Qt::QueuedConnection);
    };
    // Any further dialog while the job spools is cancelled by the answerer.
    PrintDialogAnswerer answerer({{true, first, 0, pressPrintWhileSpooling}, {confirmed, second, 2, {}}});
    QTest::mouseClick(print, Qt::LeftButton);
    QTRY_VERIFY(jobOpenAtSecondClick);
    QTRY_VERIFY(!form->PrintJobOpen());

    QCOMPARE(answerer.seen.size(), std::size_t(2));
    QVERIFY(answerer.seen[1].printer != answerer.seen[0].printer);
    QVERIFY(answerer.seen[1].objectName != "PrintDialog1");
    QStringList shown;
    for (const auto& box : boxes.seen) {
        QCOMPARE(box.caption, QString("Quorvane SE test"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        shown << box.text;
    }
    QCOMPARE(shown, boxTexts);
    QVERIFY(!QFile::exists(second));

    const QPrinter& printer = *answerer.seen[0].printer;
    QCOMPARE(printer.outputFileName(), first);
    QCOMPARE(printer.copyCount(), 1);
    QCOMPARE(PdfText(first, printer),
             OnOnePage(Printout("Today (add Time Zone to GMT)", "03/05/2006 GMT: 07:09:03", report), printer));

    // The next dialog opens on the setup of the job that went through.
    QTest::mouseClick(print, Qt::LeftButton);
    QTRY_VERIFY(!form->PrintJobOpen());
    QCOMPARE(answerer.seen.size(), std::size_t(3));
    QCOMPARE(answerer.seen[2].objectName, QString("PrintDialog1"));
    QCOMPARE(answerer.seen[2].file, first);
    QCOMPARE(answerer.seen[2].copies, 1);
}

// The folder of the chosen file is gone when the job starts: the default
// error box says so, nothing is printed and the window goes on.
void WindowTest::printerThatCannotBeOpenedReachesDefaultBox()
{
    QTemporaryDir dir;
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    QVERIFY(QDir(dir.path()).mkdir("gone"));
    const QString lost = dir.filePath("gone/report.pdf");
    const QString kept = dir.filePath("report.pdf");
    PrintDialogAnswerer answerer(
        {{true, lost, 0, [&] { QDir(dir.filePath("gone")).removeRecursively(); }}, {true, kept, 0, {}}});
    auto* print = Control<QPushButton>(*form, "btnPrint");
    QTest::mouseClick(print, Qt::LeftButton);
    QTRY_VERIFY(!form->PrintJobOpen());

    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    // No full stop after the closing quote, as after any character sorting below it.
    QCOMPARE(boxes.seen[0].text, QString("Cannot print to the file \"%1\"").arg(lost));
    QVERIFY(!QFile::exists(lost));
    QVERIFY(form->isVisible());

    // The window stays usable: it calculates and prints again.
    Retype(Control<QLineEdit>(*form, "year"), "2007");
    QTest::mouseClick(Control<QPushButton>(*form, "btnCalculate"), Qt::LeftButton);
    QStringList fields = kClockFields;
    fields[2] = "2007";
    QCOMPARE(LinesOf(form->Report()), ReportFor(fields, qsez::ZodiacMode::Tropical));
    QTest::mouseClick(print, Qt::LeftButton);
    QTRY_VERIFY(!form->PrintJobOpen());
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QVERIFY(PdfText(kept, *answerer.seen.at(1).printer).contains("      03/05/2007 GMT: 07:09:03\n"));
}

// A window whose Print has started a job that its print file holds, with
// the further print dialogs answered as given.
struct HeldJob {
    explicit HeldJob(QList<PrintAnswer> furtherAnswers = {})
        : answerer(QList<PrintAnswer>{{true, held.Path(), 0, [this] { held.Make(); }}} + furtherAnswers)
    {
        ShowActive(*form);
        QTest::mouseClick(Control<QPushButton>(*form, "btnPrint"), Qt::LeftButton);
    }

    const QPrinter& Printer() const { return *answerer.seen.at(0).printer; }
    // The job's text as printed, once it has ended.
    QString Printed() { return PdfText(held.SavedAs(dir.filePath("printed.pdf")), Printer()); }
    // What the window showed when the job started.
    QString Shown() const
    {
        return OnOnePage(Printout("Today (add Time Zone to GMT)", "03/05/2006 GMT: 07:09:03", report), Printer());
    }

    QTemporaryDir dir;
    BoxWatch boxes;
    std::unique_ptr<TForm1> form = MakeForm();
    const std::vector<std::string> report = LinesOf(form->Report());
    // Gone before the form: the form waits for its job, which the file holds.
    HeldPrintFile held{dir.filePath("held.pdf")};
    PrintDialogAnswerer answerer;
};

// The job spools on its own thread: while its printer holds it, the window
// takes typing, and a second Print gets the "Printing in progress" box. The
// job prints what the window showed when it started.
void WindowTest::windowAnswersWhileJobIsHeld()
{
    QTemporaryDir other;
    const QString second = other.filePath("second.pdf");
    HeldJob job({{true, second, 0, {}}});
    QVERIFY(job.form->PrintJobOpen());

    auto* name = Control<QLineEdit>(*job.form, "edtName");
    Retype(name, "Typed meanwhile");
    QCOMPARE(name->text(), QString("Typed meanwhile"));
    QTest::mouseClick(Control<QPushButton>(*job.form, "btnPrint"), Qt::LeftButton);
    QCOMPARE(job.answerer.seen.size(), std::size_t(2));
    QCOMPARE(job.boxes.seen.size(), std::size_t(1));
    QCOMPARE(job.boxes.seen[0].text, QString("Printing in progress."));
    QVERIFY(job.form->PrintJobOpen());

    job.held.Release();
    QTRY_VERIFY(!job.form->PrintJobOpen());
    QCOMPARE(job.boxes.seen.size(), std::size_t(1));
    QCOMPARE(job.Printed(), job.Shown());
    QVERIFY(!QFile::exists(second));
}

// Exit while a job is held: the window waits for the job to reach its
// printer, then closes. The printer lets the job through only once the
// window has been asked to close.
void WindowTest::exitWhileJobIsHeldWaitsForIt()
{
    HeldJob job;
    QVERIFY(job.form->PrintJobOpen());

    const OnClose releaseOnClose(*job.form, [&] { job.held.Release(); });
    QTest::mouseClick(Control<QPushButton>(*job.form, "btnExit"), Qt::LeftButton);
    // Ended before Exit returned, without a turn of the event loop.
    QVERIFY(!job.form->PrintJobOpen());
    QVERIFY(!job.form->isVisible());
    QVERIFY(job.boxes.seen.empty());
    QCOMPARE(job.Printed(), job.Shown());
}

int main(int argc, char** argv)
{
    // No print scheduler answers here: the dialog offers the PDF file printer
    // alone, whatever scheduler the machine runs.
    AwayFromMachineServices();
    qsez::Application app(argc, argv);
    app.SetTitle(QStringLiteral("Quorvane SE test"));
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window.moc"
