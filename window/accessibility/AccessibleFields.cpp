/*
 * Presents a one-line edit to assistive technology through Qt's accessible text and editable-text
 * interfaces. The factory in Accessibility.cpp obtains one for each QLineEdit of the main window,
 * the zodiac box's text field included. Nothing is cached: queries read the edit itself and
 * changes go straight to it, so the edit stays the only holder of text, caret and selection.
 * Offsets count QChars from 0, and an end offset is exclusive.
 */
#include "AccessibleInterfaces.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>

namespace qsez {

namespace {

// A one-line edit as Qt's own interface shows it, but with its text in one
// run of attributes. Qt 6.4 reports a run of no length at every offset, and
// Orca, which builds a line from the runs, then drops its last character
// ("2026" is heard "202").
class LineEditInterface final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    explicit LineEditInterface(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The result is a void pointer, so each cast must yield the address of that very base;
        // with several bases, a plain this could point at the wrong one.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // A field of a group is the group's child.
    QAccessibleInterface* parent() const override
    {
        // Must agree with FieldGroup, which lists the same fields by the same property, or walking
        // up and down the tree would give different answers.
        if (QWidget* label = GroupLabelOf(edit())) return QAccessible::queryAccessibleInterface(label);
        return QAccessibleWidget::parent();
    }

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Value) return edit()->text();
        return QAccessibleWidget::text(which);
    }

    void setText(QAccessible::Text which, const QString& text) override
    {
        if (which == QAccessible::Value)
            edit()->setText(text);
        else
            QAccessibleWidget::setText(which, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = edit()->isReadOnly();
        state.editable = !edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    // Text
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset) return {};
        // On "2026", offsets 1 and 3 give "02".
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }

    int characterCount() const override { return static_cast<int>(edit()->text().size()); }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        // A line edit has at most one selection, index 0; any other index, or no selection, yields
        // 0 and 0.
        const bool exists = selectionIndex == 0 && edit()->hasSelectedText();
        *startOffset = exists ? edit()->selectionStart() : 0;
        *endOffset = exists ? edit()->selectionEnd() : 0;
    }

    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // QLineEdit takes a start and a length: offsets 1 and 3 select 2 characters.
        if (selectionIndex == 0) edit()->setSelection(startOffset, endOffset - startOffset);
    }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0) edit()->deselect();
    }

    // The edit places its text itself (and scrolls it): the middle of a
    // character is where the caret it puts at a point moves past it.
    QRect characterRect(int offset) const override
    {
        const QString all = edit()->text();
        if (offset < 0 || offset >= all.size()) return {};
        const int y = edit()->height() / 2;
        int low = 0;
        int high = edit()->width();
        // Bisects for the leftmost x at which the caret lands beyond offset, which relies on caret
        // positions not decreasing from left to right. A character 8 pixels wide drawn from x = 20
        // flips the caret near 24, and 24 - 8 / 2 gives back its left edge, 20.
        while (low < high) {
            const int middle = (low + high) / 2;
            if (edit()->cursorPositionAt(QPoint(middle, y)) > offset)
                high = middle;
            else
                low = middle + 1;
        }
        const QFontMetrics metrics(edit()->font());
        const int width = metrics.horizontalAdvance(all.at(offset));
        const QRect local(low - width / 2, (edit()->height() - metrics.height()) / 2, width, metrics.height());
        return {edit()->mapToGlobal(local.topLeft()), local.size()};
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // Each move scrolls the edit to show the caret. The start comes last, so it is in view at
        // the end even if the whole range doesn't fit, and the caret stays there.
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }

    // One font throughout: one run over the whole text.
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        const int count = characterCount();
        // The offset just after the last character counts as inside: for "2026", offsets 0 to 4
        // all report the run 0 to 4, and others report -1 and -1.
        const bool inside = offset >= 0 && offset <= count;
        *startOffset = inside ? 0 : -1;
        *endOffset = inside ? count : -1;
        return {};
    }

    // EditableText
    void deleteText(int startOffset, int endOffset) override
    {
        // setText emits textChanged but not textEdited, so in the zodiac box this counts as a text
        // set from outside and is applied later by ZodiacBox::ApplyText. It also leaves the caret
        // at the end of the text.
        edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
    }

    void insertText(int offset, const QString& text) override
    {
        edit()->setText(edit()->text().insert(offset, text));
    }

    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(object()); }
};

}  // namespace

QAccessibleInterface* NewLineEditInterface(QLineEdit* edit)
{
    return new LineEditInterface(edit);
}

}  // namespace qsez
