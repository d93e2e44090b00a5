#include "sample2.h"

#include <QLocale>
#include <QScopeGuard>
#include <QShortcut>

#include <algorithm>
#include <limits>
#include <utility>

#include "Accessibility.h"
#include "Application.h"
#include "FieldFailure.h"
#include "FormStyle.h"
#include "Icons.h"
#include "NumberFormat.h"
#include "SpokenReport.h"

TForm1::TForm1(qsez::MessageBoxes& boxes, qsez::Ephemeris& ephemeris, Clock clock,
               const BeforeFirstCalculation& beforeFirstCalculation)
    : boxes_(boxes), clock_(std::move(clock)), ephemeris_(ephemeris)
{
    // The icon and glyphs live in this static library's resources.
    Q_INIT_RESOURCE(window);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorvane SEZ"));
    setWindowIcon(qsez::IconFromPixels(QStringLiteral(":/icons/quorvane-sez"),
                                       qsez::kWindowIconSizes));
    qsez::SetFixedSingleBorder(*this, QSize(365, 475));
    setFont(qsez::FormFont());

    PlaceControls();
    qsez::DescribeControls({.nameLabel = *lblName,
                            .name = *edtName,
                            .dateLabel = *Label1,
                            .month = *month,
                            .day = *day,
                            .year = *year,
                            .timeLabel = *Lbl_Time,
                            .hour = *hour,
                            .minute = *minute,
                            .second = *second,
                            .zodiacLabel = *lblZodiac,
                            .zodiac = *cbAyanamsa,
                            .calculate = *btnCalculate,
                            .print = *btnPrint,
                            .report = *outfld},
                           report_);
    ConnectHandlers();
    edtName->setFocus();
    qsez::CentreOnScreen(*this);

    ReadDecimalSeparator();
    if (beforeFirstCalculation) {
        // What showing the window needs anyway (styles applied to every
        // control, the native window), done first, while work on another
        // thread that the first calculation waits for may still run.
        for (QWidget* control : findChildren<QWidget*>()) control->ensurePolished();
        ensurePolished();
        winId();
        beforeFirstCalculation();
    }
    Handler(&TForm1::FormCreate)();
}

void TForm1::PlaceControls()
{
    struct Place {
        QWidget* widget;
        const char* name;
        QRect geometry;
    };
    const Place places[] = {
        {Bevel1, "Bevel1", {4, 8, 279, 73}},
        {lblName, "lblName", {12, 14, 64, 13}},
        {edtName, "edtName", {78, 10, 199, 21}},
        {month, "month", {12, 41, 23, 21}},
        {day, "day", {38, 41, 23, 21}},
        {year, "year", {65, 41, 33, 21}},
        {hour, "hour", {111, 41, 24, 21}},
        {minute, "minute", {138, 41, 23, 21}},
        {second, "second", {164, 41, 23, 21}},
        {Label1, "Label1", {26, 65, 51, 13}},
        {Lbl_Time, "Lbl_Time", {115, 65, 67, 13}},
        {cbAyanamsa, "cbAyanamsa", {200, 40, 77, 21}},
        {lblZodiac, "lblZodiac", {214, 64, 33, 13}},
        {btnCalculate, "btnCalculate", {286, 4, 75, 25}},
        {btnPrint, "btnPrint", {286, 32, 75, 25}},
        {btnExit, "btnExit", {286, 60, 75, 25}},
        {outfld, "outfld", {4, 86, 357, 385}},
    };
    for (const Place& place : places) {
        place.widget->setObjectName(QString::fromLatin1(place.name));
        place.widget->setGeometry(place.geometry);
    }

    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    lblName->setText(QStringLiteral("Name/Event:"));
    Label1->setText(QStringLiteral("Date (mdy)"));
    Lbl_Time->setText(QStringLiteral("GMT (24 hms)"));
    lblZodiac->setText(QStringLiteral("Zodiac"));
    // Labels size themselves to their text, as the substituted font may be
    // wider than the one the table was measured with.
    for (QLabel* label : {lblName, Label1, Lbl_Time, lblZodiac})
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());

    // The edits have no length limit: QLineEdit would cut a text at 32767
    // characters, pasted or set, without a word.
    for (QLineEdit* edit : {edtName, month, day, year, hour, minute, second})
        edit->setMaxLength(std::numeric_limits<int>::max());

    edtName->setText(QStringLiteral("Today (add Time Zone to GMT)"));
    QFont bold = qsez::FormFont();
    bold.setBold(true);
    edtName->setFont(bold);
    month->setText(QStringLiteral("10"));
    day->setText(QStringLiteral("30"));
    year->setText(QStringLiteral("1999"));
    hour->setText(QStringLiteral("22"));
    minute->setText(QStringLiteral("45"));
    second->setText(QStringLiteral("0"));

    // Typing, completion and edits from outside follow the zodiac box's own
    // rules (ZodiacBox).
    cbAyanamsa->setEditable(true);
    cbAyanamsa->addItems({QStringLiteral("Tropical"), QStringLiteral("Sidereal")});
    cbAyanamsa->setCurrentIndex(-1);
    cbAyanamsa->setEditText(QStringLiteral("Tropical"));

    const struct {
        QPushButton* button;
        const char* caption;
        const char* glyph;
    } buttons[] = {
        {btnCalculate, "&Calculate", ":/glyphs/check-double"},
        {btnPrint, "&Print", ":/glyphs/check"},
        {btnExit, "E&xit", ":/glyphs/door-open"},
    };
    for (const auto& b : buttons) {
        b.button->setText(QString::fromLatin1(b.caption));
        b.button->setIcon(qsez::IconFromPixels(QString::fromLatin1(b.glyph), qsez::kGlyphSizes));
        b.button->setIconSize(QSize(16, 16));
    }

    outfld->setReadOnly(true);
    outfld->setFocusPolicy(Qt::ClickFocus);
    // A caret for reading line by line, and copying, from the keyboard.
    outfld->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    outfld->setLineWrapMode(QPlainTextEdit::NoWrap);
    outfld->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outfld->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outfld->setFont(qsez::MemoFont());
    qsez::SetMemoColours(*outfld);

    QWidget* const tabSequence[] = {edtName, month, day, year, hour, minute, second,
                                    btnCalculate, btnPrint, btnExit, cbAyanamsa};
    for (std::size_t i = 1; i < std::size(tabSequence); ++i)
        setTabOrder(tabSequence[i - 1], tabSequence[i]);
}

std::function<void()> TForm1::Handler(void (TForm1::*handler)())
{
    return qsez::HandlerSlot(this, [this, handler] { (this->*handler)(); });
}

void TForm1::ConnectHandlers()
{
    connect(btnCalculate, &QPushButton::clicked, this, Handler(&TForm1::button_doitClick));
    connect(btnPrint, &QPushButton::clicked, this, Handler(&TForm1::btnPrintClick));
    connect(btnExit, &QPushButton::clicked, this, Handler(&TForm1::button_exitClick));
    zodiacBox_ = std::make_unique<qsez::ZodiacBox>(*cbAyanamsa);
    connect(zodiacBox_.get(), &qsez::ZodiacBox::Changed, this, Handler(&TForm1::cbAyanamsaChange));
    // The memo is no tab stop: a key of its own leads in and out.
    auto* reportKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_R), this);
    connect(reportKey, &QShortcut::activated, this, &TForm1::ToggleReportFocus);
}

void TForm1::ReadDecimalSeparator()
{
    // The window's locale: the system's, unless the application sets
    // another; the application hands a new one to every window with a
    // LocaleChange.
    chart_.SetDecimalSeparator(qsez::DecimalSeparatorFrom(locale().decimalPoint().toStdString()));
}

qsez::ChartInput TForm1::Input() const
{
    qsez::ChartInput input;
    input.month = month->text().toStdString();
    input.day = day->text().toStdString();
    input.year = year->text().toStdString();
    input.hour = hour->text().toStdString();
    input.minute = minute->text().toStdString();
    input.second = second->text().toStdString();
    input.zodiac = zodiac_;
    return input;
}

void TForm1::FormCreate()
{
    zodiac_ = qsez::ZodiacMode::Tropical;
    button_nowClick();
    button_doitClick();
}

void TForm1::button_nowClick()
{
    // QDateTime formats with the C locale, so the digits are always ASCII.
    const QString clockText = clock_().toString(QStringLiteral("dd.MM.yyyy hh.mm.ss"));
    qsez::ChartInput fields;
    qsez::FillFromClockText(clockText.toStdString(), fields);
    year->setText(QString::fromStdString(fields.year));
    month->setText(QString::fromStdString(fields.month));
    day->setText(QString::fromStdString(fields.day));
    hour->setText(QString::fromStdString(fields.hour));
    minute->setText(QString::fromStdString(fields.minute));
    second->setText(QString::fromStdString(fields.second));
    button_doitClick();
}

void TForm1::button_doitClick()
{
    CalculateAndAnnounce({});
}

void TForm1::cbAyanamsaChange()
{
    // Index 0 is "Tropical"; "Sidereal" and no item at all mean sidereal.
    zodiac_ = cbAyanamsa->currentIndex() == 0 ? qsez::ZodiacMode::Tropical
                                              : qsez::ZodiacMode::Sidereal;
    // Typed, picked or set from outside: the zodiac in force comes first.
    CalculateAndAnnounce(qsez::ZodiacMessage(zodiac_) + QLatin1Char(' '));
}

void TForm1::CalculateAndAnnounce(const QString& heardFirst)
{
    // Also when the calculation stops half way and leaves a part.
    const long revision = report_.Revision();
    const auto describe = qScopeGuard([this, revision] {
        if (report_.Revision() != revision) DescribeReport();
    });
    const qsez::ChartInput input = Input();
    try {
        chart_.Calculate(input);
    } catch (const qsez::ConversionError& failure) {
        throw qsez::FieldFailure(failure, failure.Field() ? EditOf(*failure.Field()) : nullptr);
    }
    // A rejected date leaves the report as it was: its box is all there is.
    if (report_.Revision() != revision && report_.Count() > 0)
        announcer_->Announce(heardFirst + qsez::NewReportMessage(input, report_.Count()));
}

QLineEdit* TForm1::EditOf(qsez::MomentField field) const
{
    switch (field) {
    case qsez::MomentField::Day:
        return day;
    case qsez::MomentField::Month:
        return month;
    case qsez::MomentField::Year:
        return year;
    case qsez::MomentField::Hour:
        return hour;
    case qsez::MomentField::Minute:
        return minute;
    case qsez::MomentField::Second:
        return second;
    }
    return nullptr;
}

void TForm1::btnPrintClick()
{
    printFlow_.Request(this, [this] { return PrintContents(); });
}

qsez::PrintSnapshot TForm1::PrintContents() const
{
    // The heading and the report as they stand now, for the whole job.
    return {edtName->text(),
            qsez::DateLine(month->text(), day->text(), year->text(), hour->text(), minute->text(),
                           second->text()),
            qsez::ReportLines(report_)};
}

void TForm1::button_exitClick()
{
    ephemeris_.Close();
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    printFlow_.WaitForJob();
    QWidget::closeEvent(event);
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
    QWidget::changeEvent(event);
}

void TForm1::DescribeReport()
{
    outfld->setAccessibleDescription(qsez::ReportDescription(report_));
}

void TForm1::ToggleReportFocus()
{
    if (outfld->hasFocus()) {
        QWidget* back = focusBeforeReport_ ? focusBeforeReport_.data() : edtName;
        back->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    focusBeforeReport_ = focusWidget();
    outfld->setFocus(Qt::ShortcutFocusReason);
}
