// The zodiac box's own rules, on an editable combo box whose items are the
// zodiacs. It tells the form one thing: the zodiac changed (Changed), once
// for each change, whoever made it:
// - an item picked from the list (mouse, arrow keys, wheel);
// - a typed character completes the text before the selection against the
//   items, letter case ignored; a completion that picks another item is a
//   change, and a character no item begins with goes in as typed;
// - Backspace leaves no item selected, deletes as usual and is a change;
// - other edits by the user (Delete, paste) are a change;
// - a text set from outside the window (assistive technology) selects the
//   item it names, letter case ignored, or none, once the event that set it
//   is done: a pick, which sets the text and then reports itself, is one
//   change, not two;
// - an item selected in the closed list (assistive technology) is picked;
//   the list's selection follows the current item, so it is published.
// Enter in the closed box picks nothing: it goes on to the window; nor does a
// Return that reaches the list once it has closed. The item
// changes only by the list or by typing, not when the focus leaves the box.
#pragma once

#include <QObject>

class QComboBox;
class QKeyEvent;

namespace qsez {

class ZodiacBox : public QObject {
    Q_OBJECT

public:
    // Takes over the box from its current text and item on.
    explicit ZodiacBox(QComboBox& box);

signals:
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Change();
    bool Type(QKeyEvent* event);
    void TextChanged();
    void ApplyText();
    void PickSelectedItem();
    void SelectCurrentItem();

    QComboBox& box_;
    // Set while the box's text is rewritten here.
    bool completing_ = false;
    // Set by the user's edit of the text, until its textChanged.
    bool userEdits_ = false;
    // A text set from outside waits to be applied, unless a change comes first.
    bool textPending_ = false;
};

}  // namespace qsez
