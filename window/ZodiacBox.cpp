#include "ZodiacBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

namespace qsez {

ZodiacBox::ZodiacBox(QComboBox& box) : box_(box)
{
    // Typing and completion are done here, so Qt's completer and its
    // insert-on-Enter are switched off.
    box_.setInsertPolicy(QComboBox::NoInsert);
    box_.setCompleter(nullptr);
    QLineEdit* const edit = box_.lineEdit();
    connect(&box_, &QComboBox::activated, this, &ZodiacBox::Change);
    // textEdited comes just before textChanged.
    connect(edit, &QLineEdit::textEdited, this, [this] { userEdits_ = !completing_; });
    connect(edit, &QLineEdit::textChanged, this, &ZodiacBox::TextChanged);
    connect(box_.view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ZodiacBox::PickSelectedItem);
    connect(&box_, &QComboBox::currentIndexChanged, this, &ZodiacBox::SelectCurrentItem);
    // The open list's selection follows the pointer; closed, it shows the current item again.
    box_.view()->parentWidget()->installEventFilter(this);
    // Before the list's own filter, which picks on Return even once closed.
    box_.view()->installEventFilter(this);
    box_.installEventFilter(this);
    // QComboBox picks the item matching its text when the focus leaves it,
    // or Enter is pressed in it: then the item stays, and Enter goes on to
    // the window (NoInsert keeps the box from acting on it itself).
    disconnect(edit, &QLineEdit::editingFinished, &box_, nullptr);
}

void ZodiacBox::Change()
{
    // This change covers a text set from outside that waits to be applied.
    textPending_ = false;
    emit Changed();
}

bool ZodiacBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &box_ && event->type() == QEvent::KeyPress)
        return Type(static_cast<QKeyEvent*>(event));
    if (watched == box_.view()->parentWidget() && event->type() == QEvent::Hide) SelectCurrentItem();
    // Qt picks on Return in the open list as a shortcut, which closes it;
    // with a screen reader its accessibility bridge then hands the key press
    // itself on to the list, which would pick a second time.
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched == box_.view() && keyEvent && !box_.view()->isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QObject::eventFilter(watched, event);
}

bool ZodiacBox::Type(QKeyEvent* event)
{
    QLineEdit* const edit = box_.lineEdit();
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;

    if (event->key() == Qt::Key_Backspace) {
        // No item stays selected; then the usual deletion.
        const QString text = edit->text();
        const int selectionStart = edit->selectionStart();
        const int selectionLength = static_cast<int>(edit->selectedText().size());
        const int cursor = edit->cursorPosition();
        completing_ = true;
        box_.setCurrentIndex(-1);
        edit->setText(text);
        if (selectionLength > 0)
            edit->setSelection(selectionStart, selectionLength);
        else
            edit->setCursorPosition(cursor);
        edit->backspace();
        completing_ = false;
        Change();
        return true;
    }

    const QString typed = event->text();
    if (typed.size() != 1 || !typed.front().isPrint()) return false;

    // The typed character, after the text before the selection (or the whole
    // text), completes against the items, letter case ignored.
    const QString before = edit->hasSelectedText() ? edit->text().left(edit->selectionStart())
                                                   : edit->text();
    const QString wanted = before + typed;
    for (int index = 0; index < box_.count(); ++index) {
        const QString item = box_.itemText(index);
        if (!item.startsWith(wanted, Qt::CaseInsensitive)) continue;
        const bool changed = index != box_.currentIndex();
        const QString shown = wanted + item.mid(wanted.size());
        completing_ = true;
        box_.setCurrentIndex(index);
        edit->setText(shown);
        edit->setSelection(static_cast<int>(wanted.size()), static_cast<int>(shown.size() - wanted.size()));
        completing_ = false;
        if (changed) Change();
        return true;
    }
    // No item begins so: the character goes in as typed, and textEdited
    // makes it a change.
    return false;
}

void ZodiacBox::TextChanged()
{
    if (completing_) return;
    if (std::exchange(userEdits_, false)) {
        Change();
        return;
    }
    // Set from outside the window: by assistive technology, or by the box
    // itself showing a picked item's name, where the pick's change follows
    // at once. Applied once the event that set it is done.
    textPending_ = true;
    QMetaObject::invokeMethod(this, &ZodiacBox::ApplyText, Qt::QueuedConnection);
}

void ZodiacBox::ApplyText()
{
    if (!std::exchange(textPending_, false)) return;
    // The item the text names, letter case ignored, or none; the text stays
    // as it was set.
    QLineEdit* const edit = box_.lineEdit();
    const QString text = edit->text();
    completing_ = true;
    box_.setCurrentIndex(box_.findText(text, Qt::MatchFixedString));
    edit->setText(text);
    completing_ = false;
    Change();
}

void ZodiacBox::PickSelectedItem()
{
    // In the open list the selection follows the pointer and the arrow keys;
    // a click or Enter picks.
    const QAbstractItemView* const list = box_.view();
    if (completing_ || list->isVisible()) return;
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    if (selected.isEmpty() || selected.first().row() == box_.currentIndex()) return;
    completing_ = true;
    box_.setCurrentIndex(selected.first().row());
    completing_ = false;
    Change();
}

void ZodiacBox::SelectCurrentItem()
{
    // Qt leaves the list's selection as it was; assistive technology finds
    // the current item as the selected one.
    QItemSelectionModel* const selection = box_.view()->selectionModel();
    const QModelIndex current = box_.model()->index(box_.currentIndex(), box_.modelColumn());
    if (current.isValid())
        selection->select(current, QItemSelectionModel::ClearAndSelect);
    else
        selection->clearSelection();
}

}  // namespace qsez
