#include "sample2.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLocale>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

#include "Accessibility.h"
#include "FieldConversion.h"
#include "Icons.h"
#include "NumberFormat.h"

namespace {

// MS Sans Serif and Courier New are asked for by name; fontconfig puts its
// nearest families in (Liberation Mono keeps Courier New's columns).
QFont FormFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    return font;
}

QFont MemoFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(11);
    return font;
}

}  // namespace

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
    // Single fixed border: system menu and minimize only, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(365, 475);
    setFont(FormFont());

    PlaceControls();
    DescribeControls();
    ConnectHandlers();
    edtName->setFocus();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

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
    Guarded(&TForm1::FormCreate);
}

TForm1::~TForm1()
{
    // QWidget's destructor still moves the focus, when this is no TForm1 any more.
    disconnect(focusFollower_);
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
    QFont bold = FormFont();
    bold.setBold(true);
    edtName->setFont(bold);
    month->setText(QStringLiteral("10"));
    day->setText(QStringLiteral("30"));
    year->setText(QStringLiteral("1999"));
    hour->setText(QStringLiteral("22"));
    minute->setText(QStringLiteral("45"));
    second->setText(QStringLiteral("0"));

    // Typing and completion are the window's own (eventFilter), so Qt's
    // completer and its insert-on-Enter are switched off.
    cbAyanamsa->setEditable(true);
    cbAyanamsa->setInsertPolicy(QComboBox::NoInsert);
    cbAyanamsa->setCompleter(nullptr);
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
        // Enter presses a button that has the focus.
        b.button->setAutoDefault(true);
    }
    btnPrint->setDefault(true);

    outfld->setReadOnly(true);
    outfld->setFocusPolicy(Qt::ClickFocus);
    // A caret for reading line by line, and copying, from the keyboard.
    outfld->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    outfld->setLineWrapMode(QPlainTextEdit::NoWrap);
    outfld->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outfld->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outfld->setFont(MemoFont());
    QPalette memoColours = outfld->palette();
    memoColours.setColor(QPalette::Base, Qt::white);
    memoColours.setColor(QPalette::Text, Qt::black);
    outfld->setPalette(memoColours);

    QWidget* const tabSequence[] = {edtName, month, day, year, hour, minute, second,
                                    btnCalculate, btnPrint, btnExit, cbAyanamsa};
    for (std::size_t i = 1; i < std::size(tabSequence); ++i)
        setTabOrder(tabSequence[i - 1], tabSequence[i]);
}

void TForm1::DescribeControls()
{
    // A label with a buddy is published as its label; its text has no '&',
    // so no shortcut comes with it.
    lblName->setBuddy(edtName);
    Label1->setBuddy(month);
    Lbl_Time->setBuddy(hour);
    lblZodiac->setBuddy(cbAyanamsa);

    const QString date = QStringLiteral("Date, typed as month, day, year");
    const QString time = QStringLiteral("Time in GMT, 24-hour clock");
    const struct {
        QWidget* control;
        QString name;
        QString description;
    } described[] = {
        {edtName, QStringLiteral("Name or event"), QStringLiteral("Printed above the report")},
        {month, QStringLiteral("Month"), date},
        {day, QStringLiteral("Day"), date},
        {year, QStringLiteral("Year"), date},
        {hour, QStringLiteral("GMT hour"), time},
        {minute, QStringLiteral("GMT minute"), time},
        {second, QStringLiteral("GMT second"), time},
        {cbAyanamsa, QStringLiteral("Zodiac"),
         QStringLiteral("Tropical or Sidereal (Fagan/Bradley); a change recalculates the report")},
        {btnCalculate, {}, QStringLiteral("Calculates the report for the typed date and time")},
        {btnPrint, {}, QStringLiteral("Prints the name, the date and the report")},
        {outfld, QStringLiteral("Report"), qsez::ReportDescription(report_)},
    };
    for (const auto& d : described) {
        if (!d.name.isEmpty()) d.control->setAccessibleName(d.name);
        d.control->setAccessibleDescription(d.description);
    }
}

void TForm1::ConnectHandlers()
{
    connect(btnCalculate, &QPushButton::clicked, this, [this] { Guarded(&TForm1::button_doitClick); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { Guarded(&TForm1::btnPrintClick); });
    connect(btnExit, &QPushButton::clicked, this, [this] { Guarded(&TForm1::button_exitClick); });
    // Picked from the list, by mouse, arrow keys or wheel.
    connect(cbAyanamsa, &QComboBox::activated, this, [this] { Guarded(&TForm1::cbAyanamsaChange); });
    // Edited in other ways than the typing handled in eventFilter (Delete,
    // paste), or set from outside; textEdited comes just before textChanged.
    connect(cbAyanamsa->lineEdit(), &QLineEdit::textEdited, this,
            [this] { userEditsZodiac_ = !completingZodiac_; });
    connect(cbAyanamsa->lineEdit(), &QLineEdit::textChanged, this, &TForm1::ZodiacTextChanged);
    connect(cbAyanamsa->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TForm1::PickSelectedZodiacItem);
    connect(cbAyanamsa, &QComboBox::currentIndexChanged, this, &TForm1::SelectCurrentZodiacItem);
    // The open list's selection follows the pointer; closed, it shows the current item again.
    cbAyanamsa->view()->parentWidget()->installEventFilter(this);
    cbAyanamsa->installEventFilter(this);
    // QComboBox picks the item matching its text when the focus leaves it;
    // here the item changes only by the list or by typing.
    disconnect(cbAyanamsa->lineEdit(), &QLineEdit::editingFinished, cbAyanamsa, nullptr);
    focusFollower_ = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* now) { FollowFocusWithDefaultFrame(now); });
    // The memo is no tab stop: a key of its own leads in and out.
    auto* reportKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_R), this);
    connect(reportKey, &QShortcut::activated, this, &TForm1::ToggleReportFocus);
}

void TForm1::Guarded(void (TForm1::*handler)())
{
    // The handlers' failures end the action here, before they could unwind
    // through Qt's own frames, and go to the default error box.
    try {
        (this->*handler)();
    } catch (const std::exception& failure) {
        boxes_.DefaultErrorBox(this, QString::fromStdString(qsez::FailureMessage(failure)));
    }
}

void TForm1::ReadDecimalSeparator()
{
    chart_.SetDecimalSeparator(
        qsez::DecimalSeparatorFrom(QLocale::system().decimalPoint().toStdString()));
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
    // Also when the calculation stops half way and leaves a part.
    const long revision = report_.Revision();
    const auto describe = qScopeGuard([this, revision] {
        if (report_.Revision() != revision) DescribeReport();
    });
    chart_.Calculate(Input());
}

void TForm1::cbAyanamsaChange()
{
    // This run covers a text set from outside that waits to be applied.
    zodiacTextPending_ = false;
    // Index 0 is "Tropical"; "Sidereal" and no item at all mean sidereal.
    zodiac_ = cbAyanamsa->currentIndex() == 0 ? qsez::ZodiacMode::Tropical
                                              : qsez::ZodiacMode::Sidereal;
    button_doitClick();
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

void TForm1::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A one-line edit lets Enter through to the window: it presses the
        // default button. Enter in the memo stays there.
        const auto* edit = qobject_cast<QLineEdit*>(focusWidget());
        if (edit && edit->parentWidget() == this) btnPrint->click();
        event->accept();
        return;
    }
    case Qt::Key_Escape:
        // No button answers Esc.
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
    QWidget::changeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cbAyanamsa && event->type() == QEvent::KeyPress)
        return TypeIntoZodiacBox(static_cast<QKeyEvent*>(event));
    if (watched == cbAyanamsa->view()->parentWidget() && event->type() == QEvent::Hide)
        SelectCurrentZodiacItem();
    return QWidget::eventFilter(watched, event);
}

bool TForm1::TypeIntoZodiacBox(QKeyEvent* event)
{
    QLineEdit* const edit = cbAyanamsa->lineEdit();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The list is closed (the open list takes its own keys): Enter is the
        // default button's, and does not pick an item.
        btnPrint->click();
        return true;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;

    if (event->key() == Qt::Key_Backspace) {
        // No item stays selected; then the usual deletion, and the handler.
        const QString text = edit->text();
        const int selectionStart = edit->selectionStart();
        const int selectionLength = static_cast<int>(edit->selectedText().size());
        const int cursor = edit->cursorPosition();
        completingZodiac_ = true;
        cbAyanamsa->setCurrentIndex(-1);
        edit->setText(text);
        if (selectionLength > 0)
            edit->setSelection(selectionStart, selectionLength);
        else
            edit->setCursorPosition(cursor);
        edit->backspace();
        completingZodiac_ = false;
        Guarded(&TForm1::cbAyanamsaChange);
        return true;
    }

    const QString typed = event->text();
    if (typed.size() != 1 || !typed.front().isPrint()) return false;

    // The typed character, after the text before the selection (or the whole
    // text), completes against the items, letter case ignored.
    const QString before = edit->hasSelectedText() ? edit->text().left(edit->selectionStart())
                                                   : edit->text();
    const QString wanted = before + typed;
    for (int index = 0; index < cbAyanamsa->count(); ++index) {
        const QString item = cbAyanamsa->itemText(index);
        if (!item.startsWith(wanted, Qt::CaseInsensitive)) continue;
        const bool changed = index != cbAyanamsa->currentIndex();
        const QString shown = wanted + item.mid(wanted.size());
        completingZodiac_ = true;
        cbAyanamsa->setCurrentIndex(index);
        edit->setText(shown);
        edit->setSelection(static_cast<int>(wanted.size()), static_cast<int>(shown.size() - wanted.size()));
        completingZodiac_ = false;
        if (changed) Guarded(&TForm1::cbAyanamsaChange);
        return true;
    }
    // No item begins so: the character goes in as typed, and textEdited
    // runs the handler.
    return false;
}

void TForm1::ZodiacTextChanged()
{
    if (completingZodiac_) return;
    if (std::exchange(userEditsZodiac_, false)) {
        Guarded(&TForm1::cbAyanamsaChange);
        return;
    }
    // Set from outside the window: by assistive technology, or by the box
    // itself showing a picked item's name, where the pick's handler follows
    // at once. Applied once the event that set it is done.
    zodiacTextPending_ = true;
    QMetaObject::invokeMethod(this, &TForm1::ApplyZodiacText, Qt::QueuedConnection);
}

void TForm1::ApplyZodiacText()
{
    if (!std::exchange(zodiacTextPending_, false)) return;
    // The item the text names, letter case ignored, or none; the text stays
    // as it was set.
    QLineEdit* const edit = cbAyanamsa->lineEdit();
    const QString text = edit->text();
    completingZodiac_ = true;
    cbAyanamsa->setCurrentIndex(cbAyanamsa->findText(text, Qt::MatchFixedString));
    edit->setText(text);
    completingZodiac_ = false;
    Guarded(&TForm1::cbAyanamsaChange);
}

void TForm1::PickSelectedZodiacItem()
{
    // In the open list the selection follows the pointer and the arrow keys;
    // a click or Enter picks.
    const QAbstractItemView* const list = cbAyanamsa->view();
    if (completingZodiac_ || list->isVisible()) return;
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    if (selected.isEmpty() || selected.first().row() == cbAyanamsa->currentIndex()) return;
    completingZodiac_ = true;
    cbAyanamsa->setCurrentIndex(selected.first().row());
    completingZodiac_ = false;
    Guarded(&TForm1::cbAyanamsaChange);
}

void TForm1::SelectCurrentZodiacItem()
{
    // Qt leaves the list's selection as it was; assistive technology finds
    // the current item as the selected one.
    QItemSelectionModel* const selection = cbAyanamsa->view()->selectionModel();
    const QModelIndex current = cbAyanamsa->model()->index(cbAyanamsa->currentIndex(), cbAyanamsa->modelColumn());
    if (current.isValid())
        selection->select(current, QItemSelectionModel::ClearAndSelect);
    else
        selection->clearSelection();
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

void TForm1::FollowFocusWithDefaultFrame(QWidget* focused)
{
    // A button with the focus wears the default frame; otherwise btnPrint does.
    const bool onButton = focused == btnCalculate || focused == btnPrint || focused == btnExit;
    for (QPushButton* button : {btnCalculate, btnPrint, btnExit})
        button->setDefault(onButton ? button == focused : button == btnPrint);
}
