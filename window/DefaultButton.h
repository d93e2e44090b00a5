// The default button of a window that is no QDialog (Qt gives a default
// button its meaning in dialogs only): Enter in one of the window's one-line
// edits or in its closed combo box presses it, Enter elsewhere (in a memo)
// stays there, and a push button with the focus wears the default frame,
// which otherwise the default button wears. Enter on a push button presses
// that one. Esc needs nothing: a plain window ignores it.
#pragma once

#include <QObject>

class QPushButton;
class QWidget;

namespace qsez {

class DefaultButton : public QObject {
public:
    // For the window's direct child buttons; button is the default one.
    DefaultButton(QWidget& window, QPushButton& button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowFocus(QWidget* focused);

    QWidget& window_;
    QPushButton& button_;
};

}  // namespace qsez
