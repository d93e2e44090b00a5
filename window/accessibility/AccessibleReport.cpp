// The report memo for assistive technology: its whole text to read, not to
// change, each character where it is drawn, and each line a child of its own
// whose name is the line in words (SpokenReport.h). While the caret is in
// the report, the line it is on holds the focus: a screen reader then says
// "Sun, longitude 23 Sagittarius 21, ..." where the memo's own text would
// give "Sun 23SA21 0.000 ...", and reads the line's characters as the caret
// moves along it.
#include "AccessibleInterfaces.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "SpokenReport.h"

namespace qsez {

namespace {

int Clamped(int offset, int count) { return std::clamp(offset, 0, count); }

// Where a character of the memo is drawn, in screen coordinates: the memo
// places each line itself (QPlainTextEdit::cursorRect); the width comes from
// its font.
QRect MemoCharacterRect(const QPlainTextEdit& memo, int offset)
{
    if (offset < 0 || offset >= memo.document()->characterCount() - 1) return {};
    QTextCursor cursor(memo.document());
    cursor.setPosition(offset);
    const QRect caret = memo.cursorRect(cursor);
    const QTextBlock block = cursor.block();
    const QString line = block.text();
    const int inLine = offset - block.position();
    const int width = inLine < line.size() ? QFontMetrics(memo.font()).horizontalAdvance(line.at(inLine)) : 0;
    return {memo.viewport()->mapToGlobal(caret.topLeft()), QSize(width, caret.height())};
}

// The line the report's focus is on, which the memo's caret decides, and the
// events that tell assistive technology of it. A child of the memo.
class ReportFocus final : public QObject {
    Q_OBJECT

public:
    explicit ReportFocus(QPlainTextEdit* memo) : QObject(memo), memo_(memo)
    {
        connect(memo, &QPlainTextEdit::cursorPositionChanged, this, &ReportFocus::CaretMoved);
        memo->installEventFilter(this);
        // Once the report is rewritten, the lines whose words changed say so.
        renamed_.setSingleShot(true);
        connect(memo, &QPlainTextEdit::textChanged, &renamed_, qOverload<>(&QTimer::start));
        connect(&renamed_, &QTimer::timeout, this, &ReportFocus::TellRenamedLines);
    }

    static ReportFocus* Of(const QPlainTextEdit* memo)
    {
        return memo ? memo->findChild<ReportFocus*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    }

    // The line that has the focus, or -1 while the memo itself has it: from
    // focus in until the caret first goes to another line.
    int FocusedLine() const { return memo_->hasFocus() ? focusedLine_ : -1; }

    // A line in words, as assistive technology reads it: remembered, so
    // that a change of the words is told once the report is rewritten.
    QString ReadName(int line)
    {
        if (line >= static_cast<int>(told_.size())) told_.resize(static_cast<std::size_t>(line) + 1);
        return told_[static_cast<std::size_t>(line)] = NameOf(line);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == memo_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            focusedLine_ = -1;
        if (watched == memo_ && event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(this, &ReportFocus::CaretMoved, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void CaretMoved()
    {
        if (!memo_->hasFocus()) return;
        const int line = memo_->textCursor().blockNumber();
        if (line != focusedLine_) {
            focusedLine_ = line;
            if (!QAccessible::isActive()) return;
            QAccessibleEvent focus(memo_, QAccessible::Focus);
            focus.setChild(line);
            QAccessible::updateAccessibility(&focus);
            return;
        }
        // Along the line: the line's own caret moved.
        if (!QAccessible::isActive()) return;
        QAccessibleInterface* report = QAccessible::queryAccessibleInterface(memo_);
        if (QAccessibleInterface* focused = report ? report->child(line) : nullptr) {
            QAccessibleTextCursorEvent moved(focused, focused->textInterface()->cursorPosition());
            QAccessible::updateAccessibility(&moved);
        }
    }

    void TellRenamedLines()
    {
        if (!QAccessible::isActive()) return;
        QAccessibleInterface* report = QAccessible::queryAccessibleInterface(memo_);
        if (!report) return;
        const int lines = std::min(report->childCount(), static_cast<int>(told_.size()));
        for (int line = 0; line < lines; ++line) {
            QString& told = told_[static_cast<std::size_t>(line)];
            if (told.isNull() || told == NameOf(line)) continue;
            told = QString();
            QAccessibleEvent renamed(report->child(line), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
        }
    }

    QString NameOf(int line) const { return SpokenReportLine(memo_->document()->findBlockByNumber(line).text()); }

    QPlainTextEdit* memo_;
    int focusedLine_ = -1;
    std::vector<QString> told_;
    QTimer renamed_;
};

// One line of the report: its words as its name, its characters as its text.
class ReportLine final : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    ReportLine(QPlainTextEdit* memo, int line) : memo_(memo), line_(line) {}

    bool isValid() const override { return memo_ && line_ < memo_->document()->blockCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return memo_ ? memo_->window()->windowHandle() : nullptr; }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(memo_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text which) const override
    {
        if (which != QAccessible::Name || !isValid()) return {};
        ReportFocus* focus = ReportFocus::Of(memo_);
        return focus ? focus->ReadName(line_) : SpokenReportLine(Block().text());
    }

    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid()) return {};
        const QTextBlock block = Block();
        QTextCursor cursor(block);
        const QRect caret = memo_->cursorRect(cursor);
        const int width = QFontMetrics(memo_->font()).horizontalAdvance(block.text());
        return {memo_->viewport()->mapToGlobal(caret.topLeft()), QSize(std::max(width, 1), caret.height())};
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const ReportFocus* focus = ReportFocus::Of(memo_);
        state.focusable = true;
        state.focused = focus && focus->FocusedLine() == line_;
        state.readOnly = true;
        state.selectableText = true;
        state.invisible = !memo_->isVisible();
        return state;
    }

    // Text: the line as shown, the memo's caret and selection within it.
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = LineText();
        const int start = Clamped(startOffset, characterCount());
        return all.mid(start, std::max(Clamped(endOffset, characterCount()) - start, 0));
    }

    int characterCount() const override { return static_cast<int>(LineText().size()); }

    int cursorPosition() const override
    {
        const int inLine = memo_ ? memo_->textCursor().position() - Block().position() : -1;
        return inLine >= 0 && inLine <= characterCount() ? inLine : -1;
    }

    void setCursorPosition(int position) override
    {
        if (!isValid()) return;
        QTextCursor cursor = memo_->textCursor();
        cursor.setPosition(Block().position() + Clamped(position, characterCount()));
        memo_->setTextCursor(cursor);
    }

    int selectionCount() const override
    {
        int start = 0, end = 0;
        selection(0, &start, &end);
        return end > start ? 1 : 0;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !isValid()) return;
        const QTextCursor cursor = memo_->textCursor();
        const int begin = Block().position();
        const int start = std::max(cursor.selectionStart() - begin, 0);
        const int end = std::min(cursor.selectionEnd() - begin, characterCount());
        if (end > start) *startOffset = start, *endOffset = end;
    }

    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0 || !isValid()) return;
        const int begin = Block().position();
        QTextCursor cursor = memo_->textCursor();
        cursor.setPosition(begin + Clamped(startOffset, characterCount()));
        cursor.setPosition(begin + Clamped(endOffset, characterCount()), QTextCursor::KeepAnchor);
        memo_->setTextCursor(cursor);
    }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0 || !isValid()) return;
        QTextCursor cursor = memo_->textCursor();
        cursor.clearSelection();
        memo_->setTextCursor(cursor);
    }

    QRect characterRect(int offset) const override
    {
        if (!isValid() || offset < 0 || offset >= characterCount()) return {};
        return MemoCharacterRect(*memo_, Block().position() + offset);
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        for (int offset = 0; offset < characterCount(); ++offset)
            if (characterRect(offset).contains(point)) return offset;
        return -1;
    }

    void scrollToSubstring(int startIndex, int) override { setCursorPosition(startIndex); }

    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        const bool inside = offset >= 0 && offset <= characterCount();
        *startOffset = inside ? 0 : -1;
        *endOffset = inside ? characterCount() : -1;
        return {};
    }

private:
    QTextBlock Block() const { return memo_->document()->findBlockByNumber(line_); }
    QString LineText() const { return isValid() ? Block().text() : QString(); }

    QPointer<QPlainTextEdit> memo_;
    int line_;
};

// A read-only memo's text, for reading only. Qt's own interface for a plain
// text edit lets an assistive tool replace a read-only memo's text, places
// every character on the first line, and finds no character at a point.
class ReportInterface final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReportInterface(QPlainTextEdit* memo) : QAccessibleWidget(memo, QAccessible::EditableText)
    {
        if (!ReportFocus::Of(memo)) new ReportFocus(memo);
    }

    ~ReportInterface() override
    {
        for (QAccessible::Id id : lines_) QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The lines.
    int childCount() const override { return memo()->document()->blockCount(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) return nullptr;
        while (static_cast<int>(lines_.size()) <= index)
            lines_.push_back(QAccessible::registerAccessibleInterface(
                new ReportLine(memo(), static_cast<int>(lines_.size()))));
        return QAccessible::accessibleInterface(lines_[static_cast<std::size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < lines_.size() && static_cast<int>(i) < childCount(); ++i)
            if (QAccessible::accessibleInterface(lines_[i]) == child) return static_cast<int>(i);
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y)) return child(i);
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const ReportFocus* focus = ReportFocus::Of(memo());
        return focus && focus->FocusedLine() >= 0 ? child(focus->FocusedLine()) : nullptr;
    }

    // While a line has the focus, the memo itself has it not: a screen
    // reader follows the line, not the memo's own caret.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        if (focusChild()) state.focused = false;
        return state;
    }

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Value) return memo()->toPlainText();
        return QAccessibleWidget::text(which);
    }

    QString text(int startOffset, int endOffset) const override
    {
        const QString all = memo()->toPlainText();
        const int start = Clamped(startOffset, characterCount());
        return all.mid(start, std::max(Clamped(endOffset, characterCount()) - start, 0));
    }

    int characterCount() const override { return static_cast<int>(memo()->toPlainText().size()); }

    int cursorPosition() const override { return memo()->textCursor().position(); }

    void setCursorPosition(int position) override
    {
        QTextCursor cursor = memo()->textCursor();
        cursor.setPosition(Clamped(position, characterCount()));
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

    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0) return;
        QTextCursor cursor = memo()->textCursor();
        cursor.setPosition(Clamped(startOffset, characterCount()));
        cursor.setPosition(Clamped(endOffset, characterCount()), QTextCursor::KeepAnchor);
        memo()->setTextCursor(cursor);
    }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0) return;
        QTextCursor cursor = memo()->textCursor();
        cursor.clearSelection();
        memo()->setTextCursor(cursor);
    }

    QRect characterRect(int offset) const override { return MemoCharacterRect(*memo(), offset); }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint inViewport = memo()->viewport()->mapFromGlobal(point);
        if (!memo()->viewport()->rect().contains(inViewport)) return -1;
        // The cursor goes between characters, to the nearer side of a point.
        const int offset = memo()->cursorForPosition(inViewport).position();
        if (characterRect(offset).contains(point)) return offset;
        if (offset > 0 && characterRect(offset - 1).contains(point)) return offset - 1;
        return -1;
    }

    void scrollToSubstring(int startIndex, int /*endIndex*/) override
    {
        setCursorPosition(startIndex);
        memo()->ensureCursorVisible();
    }

    // One font and colour throughout.
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        const bool inside = offset >= 0 && offset < characterCount();
        *startOffset = inside ? 0 : -1;
        *endOffset = inside ? characterCount() : -1;
        return {};
    }

private:
    QPlainTextEdit* memo() const { return static_cast<QPlainTextEdit*>(object()); }

    // The lines' interfaces, made when first asked for and kept by Qt's
    // registry until this interface goes.
    mutable std::vector<QAccessible::Id> lines_;
};

}  // namespace

QAccessibleInterface* NewReportInterface(QPlainTextEdit* memo)
{
    return new ReportInterface(memo);
}

}  // namespace qsez

#include "AccessibleReport.moc"
