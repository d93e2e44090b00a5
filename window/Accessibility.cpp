/*
 * Gives assistive technology its own view of the window whose class is TForm1 and of the combo
 * boxes and plain-text memos directly inside it. InstallAccessibleInterfaces registers the factory
 * InterfaceFor, and Qt then calls it whenever a widget's interface is first wanted. The two
 * interface classes keep no state of their own: each call reads the live widget, so answers follow
 * what is on screen. DescribeControls supplies the other half, the names and descriptions stored
 * on the widgets, which these interfaces pass on through QAccessibleWidget::text.
 */
#include "Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

#include "Report.h"

namespace qsez {

namespace {

// A combo box as Qt's own interface shows it (its list, then its text
// field), but named by its accessible name: on Linux Qt names a combo box
// after its text, so its label is never heard.
class NamedComboBox final : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    // Must agree with child() and indexOfChild(): index 0 is the list, and index 1 is the text
    // field, which exists only while the box is editable.
    int childCount() const override { return box()->isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child) return -1;
        if (child->object() == box()->view()) return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit()) return 1;
        return -1;
    }

    // Takes screen coordinates, hence mapToGlobal. Only the text field can be hit; elsewhere the
    // null result leaves the box itself as the answer.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QLineEdit* edit = box()->lineEdit();
        if (edit && QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y)) return child(1);
        return nullptr;
    }

    // The focus sits on the box, which passes typing to its text field.
    QAccessibleInterface* focusChild() const override
    {
        return box()->isEditable() ? child(1) : nullptr;
    }

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Value) return box()->currentText();
        // Alt+Down opens the list; Down alone moves to the next item.
        if (which == QAccessible::Accelerator)
            return QKeySequence(Qt::ALT | Qt::Key_Down).toString(QKeySequence::NativeText);
        // The name comes from here: the base class returns the widget's accessible name, which
        // DescribeControls sets.
        return QAccessibleWidget::text(which);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.editable = box()->isEditable();
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    // Both actions toggle the list, judged by the same visibility test that state() reports as
    // expanded.
    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction()) return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

private:
    // The cast holds because InterfaceFor creates this interface only for an object that has
    // QComboBox among its classes.
    QComboBox* box() const { return static_cast<QComboBox*>(object()); }
};

// A read-only memo's text, for reading only. Qt's own interface for a plain
// text edit lets an assistive tool replace a read-only memo's text, places
// every character on the first line, and finds no character at a point.
class ReadOnlyMemo final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadOnlyMemo(QPlainTextEdit* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast is needed before the pointer becomes void*: the text interface is the second
        // base, so its address differs from that of this object. No editable-text interface is
        // handed out, which is what keeps a tool from changing the text.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Value) return memo()->toPlainText();
        return QAccessibleWidget::text(which);
    }

    // The end offset is exclusive. With 10 characters, (7, 25) clamps to 7 and 10 and gives the
    // last three. A reversed pair such as (4, 3) would give a length of -1, which mid() takes as
    // everything to the end, so max() turns it into an empty text.
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = memo()->toPlainText();
        const int start = Clamped(startOffset);
        return all.mid(start, std::max(Clamped(endOffset) - start, 0));
    }

    // Counts UTF-16 units, with one newline between lines, so an offset here is also a position in
    // the document.
    int characterCount() const override { return static_cast<int>(memo()->toPlainText().size()); }

    int cursorPosition() const override { return memo()->textCursor().position(); }

    void setCursorPosition(int position) override
    {
        // textCursor() returns a copy; nothing changes in the memo until setTextCursor puts it
        // back.
        QTextCursor cursor = memo()->textCursor();
        cursor.setPosition(Clamped(position));
        memo()->setTextCursor(cursor);
    }

    int selectionCount() const override { return memo()->textCursor().hasSelection() ? 1 : 0; }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        const QTextCursor cursor = memo()->textCursor();
        const bool exists = selectionIndex == 0 && cursor.hasSelection();
        *startOffset = exists ? cursor.selectionStart() : 0;
        *endOffset = exists ? cursor.selectionEnd() : 0;
    }

    // The memo holds a single selection, so adding one replaces whatever was selected.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0) return;
        QTextCursor cursor = memo()->textCursor();
        // The first call moves anchor and cursor together, the second only the cursor. (0, 5, 2)
        // therefore anchors at 5 with the cursor at 2, and selection() still reports 2 to 5.
        cursor.setPosition(Clamped(startOffset));
        cursor.setPosition(Clamped(endOffset), QTextCursor::KeepAnchor);
        memo()->setTextCursor(cursor);
    }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0) return;
        QTextCursor cursor = memo()->textCursor();
        cursor.clearSelection();
        memo()->setTextCursor(cursor);
    }

    // The memo places each line itself (QPlainTextEdit::cursorRect); the
    // character's width comes from the memo's font.
    QRect characterRect(int offset) const override
    {
        // The offset just past the last character is a valid cursor position but has no character,
        // so it gets an empty rectangle.
        if (offset < 0 || offset >= characterCount()) return {};
        QTextCursor cursor(memo()->document());
        cursor.setPosition(offset);
        const QRect caret = memo()->cursorRect(cursor);
        const QTextBlock block = cursor.block();
        const QString line = block.text();
        // In "Sun\nMoon" offset 6 lies in the block starting at 4, so it is index 2 of "Moon".
        // Offset 3, the newline, gives index 3 in a line of size 3 and so a width of 0.
        const int inLine = offset - block.position();
        const int width = inLine < line.size() ? QFontMetrics(memo()->font()).horizontalAdvance(line.at(inLine)) : 0;
        return {memo()->viewport()->mapToGlobal(caret.topLeft()), QSize(width, caret.height())};
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint inViewport = memo()->viewport()->mapFromGlobal(point);
        // cursorForPosition finds a nearest position even for a point outside the text area, so
        // such points are turned away first.
        if (!memo()->viewport()->rect().contains(inViewport)) return -1;
        // The cursor goes between characters, to the nearer side of a point.
        const int offset = memo()->cursorForPosition(inViewport).position();
        // A point on the right half of character 4 gives cursor position 5, so the character
        // before is tried too. Right of a line's end neither rectangle contains the point, since a
        // newline has no width, and the result is -1.
        if (characterRect(offset).contains(point)) return offset;
        if (offset > 0 && characterRect(offset - 1).contains(point)) return offset - 1;
        return -1;
    }

    void scrollToSubstring(int startIndex, int /*endIndex*/) override
    {
        // Moves the text cursor as well as the view, and so drops a selection.
        setCursorPosition(startIndex);
        memo()->ensureCursorVisible();
    }

    // One font and colour throughout.
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // An empty memo has no offset inside, so both ends are then -1.
        const bool inside = offset >= 0 && offset < characterCount();
        *startOffset = inside ? 0 : -1;
        *endOffset = inside ? characterCount() : -1;
        return {};
    }

private:
    QPlainTextEdit* memo() const { return static_cast<QPlainTextEdit*>(object()); }
    // The upper bound is included, because the cursor may stand after the last character.
    int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

// Qt asks for each class of a widget, its own first, then its bases.
QAccessibleInterface* InterfaceFor(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // Null means no interface of our own; Qt goes on with the object's next class and finally its
    // own interface.
    if (!widget) return nullptr;
    if (className == QLatin1String("TForm1")) return new QAccessibleWidget(widget, QAccessible::Window);
    // The parent must be the form itself: a combo box or memo placed in a container or another
    // window keeps Qt's interface.
    if (!object->parent() || !object->parent()->inherits("TForm1")) return nullptr;
    if (className == QLatin1String("QComboBox")) return new NamedComboBox(static_cast<QComboBox*>(widget));
    if (className == QLatin1String("QPlainTextEdit")) return new ReadOnlyMemo(static_cast<QPlainTextEdit*>(widget));
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces()
{
    // A static local is initialised on the first call only, so later calls do not register the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&InterfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void DescribeControls(QWidget& form, const Report& report)
{
    // The label texts have no '&', so no shortcut comes with a buddy.
    const struct {
        const char* label;
        const char* field;
    } buddies[] = {{"lblName", "edtName"}, {"Label1", "month"}, {"Lbl_Time", "hour"}, {"lblZodiac", "cbAyanamsa"}};
    // Pairs are found by object name, and a label that is missing is skipped.
    for (const auto& [label, field] : buddies)
        if (auto* labelWidget = form.findChild<QLabel*>(QLatin1String(label)))
            labelWidget->setBuddy(form.findChild<QWidget*>(QLatin1String(field)));

    const QString date = QStringLiteral("Date, typed as month, day, year");
    const QString time = QStringLiteral("Time in GMT, 24-hour clock");
    const struct {
        const char* control;
        QString name;
        QString description;
    } described[] = {
        {"edtName", QStringLiteral("Name or event"), QStringLiteral("Printed above the report")},
        {"month", QStringLiteral("Month"), date},
        {"day", QStringLiteral("Day"), date},
        {"year", QStringLiteral("Year"), date},
        {"hour", QStringLiteral("GMT hour"), time},
        {"minute", QStringLiteral("GMT minute"), time},
        {"second", QStringLiteral("GMT second"), time},
        {"cbAyanamsa", QStringLiteral("Zodiac"),
         QStringLiteral("Tropical or Sidereal (Fagan/Bradley); a change recalculates the report")},
        {"btnCalculate", {}, QStringLiteral("Calculates the report for the typed date and time")},
        {"btnPrint", {}, QStringLiteral("Prints the name, the date and the report")},
        {"outfld", QStringLiteral("Report"), ReportDescription(report)},
    };
    for (const auto& d : described) {
        QWidget* control = form.findChild<QWidget*>(QLatin1String(d.control));
        if (!control) continue;
        // The buttons have an empty name in the table, so any name they already have is left
        // alone.
        if (!d.name.isEmpty()) control->setAccessibleName(d.name);
        // The report's description is a copy made now; it does not follow later changes to the
        // report.
        control->setAccessibleDescription(d.description);
    }
}

QString ReportDescription(const Report& report)
{
    const QString keys = QStringLiteral("Alt+R moves into the report and back.");
    if (report.Count() == 0 || report.Line(0).empty()) return QStringLiteral("No report. ") + keys;
    return QStringLiteral("%1, %2 lines. %3")
        .arg(QString::fromStdString(report.Line(0)))
        .arg(report.Count())
        .arg(keys);
}

}  // namespace qsez
