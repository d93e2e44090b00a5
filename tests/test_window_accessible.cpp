// The main window as assistive technology finds it through Qt's accessible
// interfaces, in the process, on the offscreen platform: names, roles and
// label relations; the zodiac box changed through them, once per change; the
// report's text and where its characters are; the key into the report; and
// the notice of a new report. The same through the real accessibility bus is
// tests/atspi/.
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QtTest>

#include <memory>
#include <vector>

#include "Announcer.h"
#include "Application.h"
#include "SpokenReport.h"
#include "WindowTestSupport.h"
#include "sample2.h"

namespace {

using namespace qsez::test;

QAccessibleInterface* Accessible(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (!iface) qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

// The zodiac box's list item of that name, as an assistive tool reaches it.
QAccessibleInterface* ListItem(TForm1& form, const QString& name)
{
    QAccessibleInterface* list = Accessible(Control<QComboBox>(form, "cbAyanamsa"))->child(0);
    for (int i = 0; list && i < list->childCount(); ++i)
        if (list->child(i)->text(QAccessible::Name) == name) return list->child(i);
    qFatal("no list item %s", qPrintable(name));
}

QStringList SelectedListItems(TForm1& form)
{
    QStringList selected;
    QAccessibleInterface* list = Accessible(Control<QComboBox>(form, "cbAyanamsa"))->child(0);
    for (int i = 0; i < list->childCount(); ++i)
        if (list->child(i)->state().selected) selected << list->child(i)->text(QAccessible::Name);
    return selected;
}

// A date that does not exist: each calculation beeps and shows one box.
void TypeRejectedDate(TForm1& form)
{
    const QStringList fields = {"2", "31", "2006", "12", "0", "0"};
    for (int i = 0; i < kFieldNames.size(); ++i) Control<QLineEdit>(form, kFieldNames[i])->setText(fields[i]);
}

// The texts a widget had each time it was shown.
class ShowWatch : public QObject {
public:
    explicit ShowWatch(QLabel& label) : label_(label) { label.installEventFilter(this); }

    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &label_ && event->type() == QEvent::Show) shown << label_.text();
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel& label_;
};

}  // namespace

class WindowAccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void controlsNamedAndLabelled_data();
    void controlsNamedAndLabelled();
    void zodiacBoxPublishesCurrentItem();
    void zodiacTextChangedFromOutside_data();
    void zodiacTextChangedFromOutside();
    void zodiacItemPickedFromOutside();
    void zodiacSelectionInOpenListIsNoPick();
    void oneHandlerRunPerZodiacChange_data();
    void oneHandlerRunPerZodiacChange();
    void reportReadOnlyForAssistiveTechnology();
    void reportCharactersWhereShown();
    void altRMovesIntoReportAndBack_data();
    void altRMovesIntoReportAndBack();
    void newReportDescribed();
    void fieldsReadWhole_data();
    void fieldsReadWhole();
    void fieldGroups_data();
    void fieldGroups();
    void reportLinesInWords();
    void reportLineHasTheFocus();
    void newReportAnnounced();
    void fieldFailureNamesTheField_data();
    void fieldFailureNamesTheField();
};

void WindowAccessibleTest::controlsNamedAndLabelled_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("describedAs");  // a part of the description
    QTest::addColumn<QString>("label");         // the label tied to it, if any

    const QString date = "month, day, year";
    QTest::newRow("window") << "Form1" << int(QAccessible::Window) << "Quorvane SEZ" << "" << "";
    QTest::newRow("edtName") << "edtName" << int(QAccessible::EditableText) << "Name or event"
                             << "Printed above the report" << "Name/Event:";
    // "Date (mdy)" and "GMT (24 hms)" name groups, not fields (fieldGroups).
    QTest::newRow("month") << "month" << int(QAccessible::EditableText) << "Month" << date << "";
    QTest::newRow("day") << "day" << int(QAccessible::EditableText) << "Day" << date << "";
    QTest::newRow("year") << "year" << int(QAccessible::EditableText) << "Year" << date << "";
    QTest::newRow("hour") << "hour" << int(QAccessible::EditableText) << "GMT hour" << "GMT" << "";
    QTest::newRow("minute") << "minute" << int(QAccessible::EditableText) << "GMT minute" << "GMT" << "";
    QTest::newRow("second") << "second" << int(QAccessible::EditableText) << "GMT second" << "GMT" << "";
    QTest::newRow("cbAyanamsa") << "cbAyanamsa" << int(QAccessible::ComboBox) << "Zodiac" << "Sidereal"
                                << "Zodiac";
    QTest::newRow("btnCalculate") << "btnCalculate" << int(QAccessible::PushButton) << "Calculate"
                                  << "Calculates" << "";
    QTest::newRow("btnPrint") << "btnPrint" << int(QAccessible::PushButton) << "Print" << "Prints" << "";
    QTest::newRow("btnExit") << "btnExit" << int(QAccessible::PushButton) << "Exit" << "" << "";
    QTest::newRow("outfld") << "outfld" << int(QAccessible::EditableText) << "Report" << "Alt+R" << "";
}

void WindowAccessibleTest::controlsNamedAndLabelled()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, describedAs);
    QFETCH(QString, label);
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    QWidget* widget = control == form->objectName() ? form.get() : Control<QWidget>(*form, control);

    QAccessibleInterface* iface = Accessible(widget);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QVERIFY2(iface->text(QAccessible::Description).contains(describedAs),
             qPrintable(iface->text(QAccessible::Description)));

    QStringList labels;
    for (const auto& [other, relation] : iface->relations(QAccessible::Label))
        labels << other->text(QAccessible::Name);
    QCOMPARE(labels, label.isEmpty() ? QStringList() : QStringList{label});
    // The label names the control back.
    for (const auto& [other, relation] : iface->relations(QAccessible::Label)) {
        QStringList labelled;
        for (const auto& [target, back] : other->relations(QAccessible::Labelled))
            labelled << target->text(QAccessible::Name);
        QCOMPARE(labelled, QStringList{name});
    }
}

void WindowAccessibleTest::zodiacBoxPublishesCurrentItem()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* box = Control<QComboBox>(*form, "cbAyanamsa");
    QAccessibleInterface* iface = Accessible(box);
    // At start the box shows "Tropical" with no item selected.
    QCOMPARE(iface->text(QAccessible::Value), QString("Tropical"));
    QCOMPARE(SelectedListItems(*form), QStringList());

    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box, Qt::Key_S);
    QCOMPARE(iface->text(QAccessible::Value), QString("sidereal"));
    QCOMPARE(SelectedListItems(*form), QStringList{"Sidereal"});
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(SelectedListItems(*form), QStringList());
    QTest::keyClick(box, Qt::Key_Down);  // picks the next item: from none, the first
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(SelectedListItems(*form), QStringList{"Tropical"});
    QVERIFY(boxes.seen.empty());
}

void WindowAccessibleTest::zodiacTextChangedFromOutside_data()
{
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("change");  // set, insert or delete
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("index");

    QTest::newRow("set to Sidereal over Tropical") << -1 << "Tropical" << "set" << 0 << "Sidereal" << "Sidereal" << 1;
    QTest::newRow("set to Sidereal over picked Tropical") << 0 << "Tropical" << "set" << 0 << "Sidereal" << "Sidereal" << 1;
    QTest::newRow("set in lower case keeps its case") << 1 << "Sidereal" << "set" << 0 << "tropical" << "tropical" << 0;
    QTest::newRow("set to no item's name") << 0 << "Tropical" << "set" << 0 << "Lahiri" << "Lahiri" << -1;
    QTest::newRow("set empty") << 0 << "Tropical" << "set" << 0 << "" << "" << -1;
    QTest::newRow("letter inserted") << 0 << "Tropical" << "insert" << 8 << "x" << "Tropicalx" << -1;
    QTest::newRow("deleted down to a name") << -1 << "Siderealx" << "delete" << 8 << "" << "Sidereal" << 1;
}

// Assistive technology edits the box's text field through its editable
// text: the box takes the item the text names, or none, and recalculates.
void WindowAccessibleTest::zodiacTextChangedFromOutside()
{
    QFETCH(int, startIndex);
    QFETCH(QString, startText);
    QFETCH(QString, change);
    QFETCH(int, from);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, index);
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* box = Control<QComboBox>(*form, "cbAyanamsa");
    SetZodiacBoxQuietly(*form, startIndex, startText);
    QStringList fields = kClockFields;
    fields[2] = "2007";
    Control<QLineEdit>(*form, "year")->setText(fields[2]);

    QAccessibleEditableTextInterface* editable = Accessible(box)->child(1)->editableTextInterface();
    QVERIFY(editable);
    if (change == "set")
        editable->replaceText(0, static_cast<int>(startText.size()), text);
    else if (change == "insert")
        editable->insertText(from, text);
    else
        editable->deleteText(from, from + 1);

    const auto zodiac = index == 0 ? qsez::ZodiacMode::Tropical : qsez::ZodiacMode::Sidereal;
    QTRY_COMPARE(LinesOf(form->Report()), ReportFor(fields, zodiac));
    QCOMPARE(form->Zodiac(), zodiac);
    QCOMPARE(box->currentText(), shown);
    QCOMPARE(box->currentIndex(), index);
    QVERIFY(boxes.seen.empty());
}

// Assistive technology picks an item by selecting it in the closed list.
void WindowAccessibleTest::zodiacItemPickedFromOutside()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* box = Control<QComboBox>(*form, "cbAyanamsa");
    QStringList fields = kClockFields;
    fields[2] = "2007";
    Control<QLineEdit>(*form, "year")->setText(fields[2]);

    for (const auto& [item, index, zodiac] : {std::tuple{"Sidereal", 1, qsez::ZodiacMode::Sidereal},
                                               std::tuple{"Tropical", 0, qsez::ZodiacMode::Tropical}}) {
        ListItem(*form, item)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(box->currentIndex(), index);
        QCOMPARE(box->currentText(), QString(item));
        QCOMPARE(form->Zodiac(), zodiac);
        QCOMPARE(LinesOf(form->Report()), ReportFor(fields, zodiac));
        QCOMPARE(SelectedListItems(*form), QStringList{item});
    }
    QVERIFY(boxes.seen.empty());
}

// In the open list the selection follows the pointer and the arrow keys;
// closing the list without a click or Enter picks nothing.
void WindowAccessibleTest::zodiacSelectionInOpenListIsNoPick()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* box = Control<QComboBox>(*form, "cbAyanamsa");
    const auto report = LinesOf(form->Report());

    QAccessibleActionInterface* boxActions = Accessible(box)->actionInterface();
    boxActions->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(box->view()->isVisible());
    QVERIFY(Accessible(box)->state().expanded);
    ListItem(*form, "Sidereal")->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    boxActions->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(!box->view()->isVisible());
    QCoreApplication::processEvents();

    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->currentText(), QString("Tropical"));
    QCOMPARE(LinesOf(form->Report()), report);
    // Closed, the list shows the current item again: none.
    QCOMPARE(SelectedListItems(*form), QStringList());
    QVERIFY(boxes.seen.empty());
}

void WindowAccessibleTest::oneHandlerRunPerZodiacChange_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("typed over the text, completed") << "type s";
    QTest::newRow("typed over the text, no item") << "type x";
    QTest::newRow("Delete key") << "delete key";
    QTest::newRow("Down key in the closed box") << "down key";
    QTest::newRow("picked from the open list") << "pick";
    // With a screen reader, Qt's accessibility bridge hands a key on after
    // the list took it as a shortcut and closed: Return reaches the list again.
    QTest::newRow("picked with Return, handed on again") << "return twice";
    QTest::newRow("the same item picked again after an edit") << "pick again";
    QTest::newRow("text set through accessibility") << "set text";
    QTest::newRow("item selected through accessibility") << "select item";
}

// Each change of the box runs the handler once: with a date that does not
// exist, once is one beep and one box.
void WindowAccessibleTest::oneHandlerRunPerZodiacChange()
{
    QFETCH(QString, way);
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* box = Control<QComboBox>(*form, "cbAyanamsa");
    if (way == "pick again") SetZodiacBoxQuietly(*form, 0, "Tropicala");
    TypeRejectedDate(*form);
    box->setFocus();

    if (way == "type s" || way == "type x") {
        box->lineEdit()->selectAll();
        QTest::keyClick(box, way == "type s" ? Qt::Key_S : Qt::Key_X);
    } else if (way == "delete key") {
        box->lineEdit()->home(false);
        QTest::keyClick(box, Qt::Key_Delete);
    } else if (way == "down key") {
        QTest::keyClick(box, Qt::Key_Down);
    } else if (way == "pick") {
        PickFromOpenList(box, 1);
    } else if (way == "return twice") {
        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Return);
        QTRY_VERIFY(!box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key_Return);
    } else if (way == "pick again") {
        PickFromOpenList(box, 0);
        QCOMPARE(box->currentText(), QString("Tropical"));
    } else if (way == "set text") {
        Accessible(box)->child(1)->editableTextInterface()->replaceText(0, 8, "Sidereal");
    } else {
        ListItem(*form, "Sidereal")->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    }
    QTRY_VERIFY(!boxes.seen.empty());
    // Whatever a change left to run later has run now.
    QCoreApplication::processEvents();

    QCOMPARE(boxes.seen.size(), std::size_t(2));
    QVERIFY(boxes.seen[0].beep);
    QCOMPARE(boxes.seen[1].caption, QString("Error"));
}

// Qt's own interface let an assistive tool replace the read-only report,
// which then differed from the report that prints.
void WindowAccessibleTest::reportReadOnlyForAssistiveTechnology()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* memo = Control<QPlainTextEdit>(*form, "outfld");
    const QString shown = memo->toPlainText();
    QAccessibleInterface* iface = Accessible(memo);

    QVERIFY(iface->state().readOnly);
    QVERIFY(iface->state().multiLine);
    QVERIFY(!iface->editableTextInterface());
    iface->setText(QAccessible::Value, "changed");
    QCOMPARE(memo->toPlainText(), shown);

    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), int(shown.size()));
    QCOMPARE(text->text(0, text->characterCount()), shown);
    // Line by line, as a screen reader reads it.
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end).trimmed(),
             QString::fromStdString(form->Report().Line(0)));
    const int sunLine = static_cast<int>(shown.indexOf("Sun"));
    QCOMPARE(text->textAtOffset(sunLine + 2, QAccessible::LineBoundary, &start, &end).trimmed(),
             QString::fromStdString(form->Report().Line(3)));
    QCOMPARE(start, sunLine);
}

// Qt's own interface placed every character of a plain-text memo on its
// first line and found no character at a point.
void WindowAccessibleTest::reportCharactersWhereShown()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* memo = Control<QPlainTextEdit>(*form, "outfld");
    QAccessibleTextInterface* text = Accessible(memo)->textInterface();
    const QRect viewport(memo->viewport()->mapToGlobal(QPoint(0, 0)), memo->viewport()->size());

    // The fifth character of every line lies in the line's painted block,
    // in one column, each line below the one before.
    const int advance = QFontMetrics(memo->font()).horizontalAdvance(u' ');
    QRect previous;
    // Blocks are laid out one below the other, from the document's margin.
    qreal blockTop = memo->document()->documentMargin();
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().size() < 5) {
            blockTop += memo->document()->documentLayout()->blockBoundingRect(block).height();
            continue;
        }
        const QRect rect = text->characterRect(block.position() + 4);
        const QRectF painted = memo->document()->documentLayout()->blockBoundingRect(block);
        const QRect paintedOnScreen = QRectF(QPointF(viewport.left(), viewport.top() + blockTop), painted.size()).toRect();
        blockTop += painted.height();
        QVERIFY2(qAbs(rect.top() - paintedOnScreen.top()) <= 1 && rect.height() > 0 &&
                     rect.height() <= paintedOnScreen.height(),
                 qPrintable(QString("line %1: top %2 against %3").arg(block.blockNumber()).arg(rect.top()).arg(paintedOnScreen.top())));
        QCOMPARE(rect.width(), advance);
        if (!previous.isNull()) {
            QVERIFY(rect.top() > previous.top());
            QCOMPARE(rect.left(), previous.left());
        }
        QVERIFY(viewport.contains(rect));
        previous = rect;
    }
    // Each character is found again at its own centre.
    for (int offset = 0; offset < text->characterCount(); offset += 37) {
        const QRect rect = text->characterRect(offset);
        if (rect.width() == 0) continue;  // a line's end
        QCOMPARE(text->offsetAtPoint(rect.center()), offset);
    }
    QCOMPARE(text->offsetAtPoint(viewport.bottomRight() + QPoint(5, 5)), -1);
}

void WindowAccessibleTest::altRMovesIntoReportAndBack_data()
{
    QTest::addColumn<QString>("from");
    for (const char* name : {"edtName", "year", "second", "cbAyanamsa", "btnPrint"}) QTest::newRow(name) << name;
}

void WindowAccessibleTest::altRMovesIntoReportAndBack()
{
    QFETCH(QString, from);
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* memo = Control<QPlainTextEdit>(*form, "outfld");
    QWidget* start = Control<QWidget>(*form, from);
    start->setFocus();
    const auto report = LinesOf(form->Report());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), memo);
    // Enter stays with the memo; arrows move its caret.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Down);
    QCOMPARE(memo->textCursor().blockNumber(), 1);
    QCOMPARE(QApplication::focusWidget(), memo);
    QTest::keyClick(memo, Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), start);
    // Tab leaves it too, for the first field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), memo);
    QTest::keyClick(memo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(*form, "edtName"));
    // Nothing else happened, and the memo is still no tab stop.
    QCOMPARE(LinesOf(form->Report()), report);
    QCOMPARE(memo->focusPolicy(), Qt::ClickFocus);
    QVERIFY(boxes.seen.empty());
}

// After each calculation that rewrote the report the memo's description
// says what it holds. (The change events it sends reach only a platform
// with accessibility on: tests/atspi listens to them.)
void WindowAccessibleTest::newReportDescribed()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* memo = Control<QPlainTextEdit>(*form, "outfld");
    const auto description = [memo] { return Accessible(memo)->text(QAccessible::Description); };
    const QString keys = "Alt+R moves into the report and back.";
    const QString lines = QString(", %1 lines. ").arg(qsez::kReportLineCount);
    QCOMPARE(description(), "Geocentric Tropical Zodiac" + lines + keys);

    auto* box = Control<QComboBox>(*form, "cbAyanamsa");
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box, Qt::Key_S);
    QCOMPARE(description(), "Geocentric Sidereal Zodiac (Fagan/Bradley ayan.)" + lines + keys);

    // A failed hour conversion leaves no report.
    Control<QLineEdit>(*form, "hour")->setText("x");
    QTest::mouseClick(Control<QPushButton>(*form, "btnCalculate"), Qt::LeftButton);
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(form->Report().Count(), 0);
    QCOMPARE(description(), "No report. " + keys);
}

void WindowAccessibleTest::fieldsReadWhole_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("name") << "edtName" << "Today (add Time Zone to GMT)";
    QTest::newRow("year") << "year" << "2026";
    QTest::newRow("month 13") << "month" << "13";
    QTest::newRow("letters") << "hour" << "ab";
    QTest::newRow("one digit") << "minute" << "7";
    QTest::newRow("empty") << "second" << "";
    QTest::newRow("zodiac box's text") << "cbAyanamsa" << "Sidereal";
}

// Qt 6.4 reports text attributes in runs of no length, and Orca, building a
// line from them, dropped its last character: "2026" was heard "202".
void WindowAccessibleTest::fieldsReadWhole()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    QLineEdit* edit = control == "cbAyanamsa" ? Control<QComboBox>(*form, control)->lineEdit()
                                               : Control<QLineEdit>(*form, control);
    if (control == "cbAyanamsa")
        SetZodiacBoxQuietly(*form, 1, text);
    else
        edit->setText(text);
    QAccessibleInterface* iface = Accessible(edit);
    QAccessibleTextInterface* read = iface->textInterface();
    QVERIFY(read);
    const int count = static_cast<int>(text.size());
    QCOMPARE(read->characterCount(), count);
    QCOMPARE(read->text(0, count), text);
    QCOMPARE(iface->text(QAccessible::Value), text);
    for (int offset = 0; offset <= count; ++offset) {
        int start = -1;
        int end = -1;
        read->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, count);
    }
    // Each character where the edit draws it, left to right, and found again there.
    const QRect shown(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    edit->setCursorPosition(count / 2);
    int left = shown.left() - 1;
    for (int offset = 0; offset < count; ++offset) {
        const QRect rect = read->characterRect(offset);
        QVERIFY2(rect.width() > 0 && rect.left() > left, qPrintable(QString("%1: %2,%3 %4x%5 after %6").arg(offset).arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).arg(left)));
        if (shown.contains(rect.center())) QCOMPARE(read->offsetAtPoint(rect.center() - QPoint(1, 0)), offset);
        left = rect.left();
    }
    // It stays editable from outside.
    iface->editableTextInterface()->replaceText(0, count, "12");
    QCOMPARE(edit->text(), QString("12"));
    QVERIFY(iface->state().editable);
}

void WindowAccessibleTest::fieldGroups_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("date") << "Label1" << "Date (mdy)" << QStringList{"month", "day", "year"};
    QTest::newRow("time") << "Lbl_Time" << "GMT (24 hms)" << QStringList{"hour", "minute", "second"};
}

// The group labels were heard as the labels of the month and hour fields
// ("Date (mdy) text"), never their names. Now they name groups that hold
// their fields, whose names a screen reader says once as the focus comes in.
void WindowAccessibleTest::fieldGroups()
{
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(QStringList, fields);
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    QAccessibleInterface* window = Accessible(form.get());
    QAccessibleInterface* group = Accessible(Control<QLabel>(*form, label));

    QCOMPARE(group->role(), QAccessible::Grouping);
    QCOMPARE(group->text(QAccessible::Name), name);
    QCOMPARE(group->parent(), window);
    QCOMPARE(window->child(window->indexOfChild(group)), group);
    QCOMPARE(group->childCount(), fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        QWidget* field = Control<QWidget>(*form, fields[i]);
        QAccessibleInterface* fieldIface = Accessible(field);
        QCOMPARE(group->child(i), fieldIface);
        QCOMPARE(group->indexOfChild(fieldIface), i);
        QCOMPARE(fieldIface->parent(), group);
        QCOMPARE(window->indexOfChild(fieldIface), -1);
        QVERIFY(fieldIface->relations(QAccessible::Label).isEmpty());
        const QRect place(field->mapToGlobal(QPoint(0, 0)), field->size());
        QVERIFY(group->rect().contains(place));
        QCOMPARE(window->childAt(place.center().x(), place.center().y()), group);
        QCOMPARE(group->childAt(place.center().x(), place.center().y()), fieldIface);
    }
    // The window's children each know their place.
    for (int i = 0; i < window->childCount(); ++i) {
        QCOMPARE(window->indexOfChild(window->child(i)), i);
        QCOMPARE(window->child(i)->parent(), window);
    }
}

// The report's rows were heard as their columns ("Sun 23SA21 0 .000 ...",
// "LI" as a syllable, R as "ar"): each line is a child named in words.
void WindowAccessibleTest::reportLinesInWords()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    QAccessibleInterface* memo = Accessible(Control<QPlainTextEdit>(*form, "outfld"));
    const auto check = [&] {
        const auto lines = LinesOf(form->Report());
        QCOMPARE(memo->childCount(), int(lines.size()));
        int top = INT_MIN;
        for (int i = 0; i < memo->childCount(); ++i) {
            QAccessibleInterface* line = memo->child(i);
            const QString shown = QString::fromStdString(lines[std::size_t(i)]);
            QCOMPARE(line->role(), QAccessible::ListItem);
            QCOMPARE(line->text(QAccessible::Name), qsez::SpokenReportLine(shown));
            QCOMPARE(line->textInterface()->text(0, line->textInterface()->characterCount()), shown);
            QCOMPARE(line->parent(), memo);
            QCOMPARE(memo->indexOfChild(line), i);
            QVERIFY(line->rect().top() > top);
            top = line->rect().top();
        }
    };
    check();
    QVERIFY(memo->child(3)->text(QAccessible::Name).startsWith("Sun, longitude "));
    // The words follow a new report.
    auto* box = Control<QComboBox>(*form, "cbAyanamsa");
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box, Qt::Key_S);
    QCOMPARE(memo->child(0)->text(QAccessible::Name), "Geocentric Sidereal Zodiac, Fagan Bradley ayanamsa");
    check();
}

// While the caret is in the report, the focus is on its line, so that a
// screen reader says the line in words and not the memo's columns. (The
// events that tell of it reach only a platform with accessibility on:
// tests/atspi and tests/orca hear them.)
void WindowAccessibleTest::reportLineHasTheFocus()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    auto* memoWidget = Control<QPlainTextEdit>(*form, "outfld");
    QAccessibleInterface* memo = Accessible(memoWidget);
    QCOMPARE(memo->focusChild(), nullptr);

    QTest::keyClick(Control<QWidget>(*form, "edtName"), Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(memo->focusChild(), memo->child(0));
    QVERIFY(!memo->state().focused);
    QVERIFY(memo->child(0)->state().focused);

    QTest::keyClick(memoWidget, Qt::Key_Down);
    QCOMPARE(memo->focusChild(), memo->child(1));
    QVERIFY(memo->child(1)->state().focused);
    QVERIFY(!memo->child(0)->state().focused);
    // Along the line, the line's caret moves.
    QTest::keyClick(memoWidget, Qt::Key_Right);
    QCOMPARE(memo->focusChild(), memo->child(1));
    QCOMPARE(memo->child(1)->textInterface()->cursorPosition(), 1);
    QCOMPARE(memo->child(0)->textInterface()->cursorPosition(), -1);

    // Out of the report, no line has the focus, and the memo has it back
    // when the focus comes back.
    QTest::keyClick(memoWidget, Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(!memoWidget->hasFocus());
    QCOMPARE(memo->focusChild(), nullptr);
    for (int i = 0; i < memo->childCount(); ++i) QVERIFY(!memo->child(i)->state().focused);
}

// Qt 6.4 cannot announce, and the memo's description change was not spoken.
// The announcer, a notification hidden and shown again for each message, is.
void WindowAccessibleTest::newReportAnnounced()
{
    BoxWatch boxes;
    auto form = MakeForm();
    auto* announcer = form->findChild<qsez::Announcer*>();
    QVERIFY(announcer);
    QCOMPARE(Accessible(announcer)->role(), QAccessible::Notification);
    QVERIFY(announcer->size().isEmpty());
    ShowWatch told(*announcer);
    const QString start = "New report, Tropical zodiac, month 03, day 05, year 2006, 07 hours 09 minutes 03 seconds GMT, " +
                          QString::number(qsez::kReportLineCount) + " lines.";
    QCOMPARE(Accessible(announcer)->text(QAccessible::Name), start);
    // The start report waits for the window to be active.
    form->show();
    QCOMPARE(told.shown, QStringList());
    ShowActive(*form);
    QTRY_COMPARE(told.shown, QStringList{start});

    // Each calculation, also of the same text again.
    auto* calculate = Control<QPushButton>(*form, "btnCalculate");
    calculate->click();
    QCOMPARE(told.shown, (QStringList{start, start}));
    // A zodiac change: the zodiac in force first.
    auto* box = Control<QComboBox>(*form, "cbAyanamsa");
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box, Qt::Key_S);
    QCOMPARE(told.shown.size(), 3);
    QCOMPARE(told.shown.last(), "Zodiac now Sidereal. New report, Sidereal zodiac, month 03, day 05, year 2006, "
                                "07 hours 09 minutes 03 seconds GMT, " +
                                    QString::number(qsez::kReportLineCount) + " lines.");
    // A rejected date, and a field that is not an integer: the box only.
    TypeRejectedDate(*form);
    calculate->click();
    Control<QLineEdit>(*form, "month")->setText("3");
    Control<QLineEdit>(*form, "hour")->setText("x");
    calculate->click();
    QCOMPARE(boxes.seen.size(), std::size_t(3));  // beep, the Error box, the default error box
    QCOMPARE(told.shown.size(), 3);
}

void WindowAccessibleTest::fieldFailureNamesTheField_data()
{
    QTest::addColumn<QStringList>("fields");  // month, day, year, hour, minute, second
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("subject");
    QTest::newRow("year") << QStringList{"3", "5", "ab", "7", "9", "3"} << "year"
                          << "'ab' is not a valid integer value." << "The field Year is not an integer.";
    QTest::newRow("empty day") << QStringList{"3", "", "2006", "7", "9", "3"} << "day"
                               << "'' is not a valid integer value." << "The field Day is empty.";
    QTest::newRow("month") << QStringList{"3b", "5", "2006", "7", "9", "3"} << "month"
                           << "'3b' is not a valid integer value." << "The field Month is not an integer.";
    QTest::newRow("empty minute") << QStringList{"3", "5", "2006", "7", "", "3"} << "minute"
                                  << "'' is not a valid integer value." << "The field GMT minute is empty.";
    QTest::newRow("second") << QStringList{"3", "5", "2006", "7", "9", "3s"} << "second"
                            << "'3s' is not a valid integer value." << "The field GMT second is not an integer.";
    QTest::newRow("hour") << QStringList{"3", "5", "2006", " ", "9", "3"} << "hour"
                          << "' ' is not a valid integer value." << "The field GMT hour is not an integer.";
    // Day is converted before month: its failure is the one shown.
    QTest::newRow("month and day") << QStringList{"x", "y", "2006", "7", "9", "3"} << "day"
                                   << "'y' is not a valid integer value." << "The field Day is not an integer.";
}

// The box of a field that is no integer named the text, not the field, and
// an empty field gave "'' is not a valid integer value." with no subject.
void WindowAccessibleTest::fieldFailureNamesTheField()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, named);
    QFETCH(QString, text);
    QFETCH(QString, subject);
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    for (int i = 0; i < kFieldNames.size(); ++i) Control<QLineEdit>(*form, kFieldNames[i])->setText(fields[i]);
    Control<QWidget>(*form, "edtName")->setFocus();

    Control<QPushButton>(*form, "btnCalculate")->click();
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].caption, App().Title());
    QCOMPARE(boxes.seen[0].text, text);
    QCOMPARE(boxes.seen[0].description, subject);
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(*form, named));
}

int main(int argc, char** argv)
{
    qsez::Application app(argc, argv);
    app.SetTitle(QStringLiteral("Quorvane SE test"));
    WindowAccessibleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_accessible.moc"
