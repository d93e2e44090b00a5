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

#include "Application.h"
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
    QTest::newRow("month") << "month" << int(QAccessible::EditableText) << "Month" << date << "Date (mdy)";
    QTest::newRow("day") << "day" << int(QAccessible::EditableText) << "Day" << date << "";
    QTest::newRow("year") << "year" << int(QAccessible::EditableText) << "Year" << date << "";
    QTest::newRow("hour") << "hour" << int(QAccessible::EditableText) << "GMT hour" << "GMT" << "GMT (24 hms)";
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

int main(int argc, char** argv)
{
    qsez::Application app(argc, argv);
    app.SetTitle(QStringLiteral("Quorvane SE test"));
    WindowAccessibleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_accessible.moc"
