/*
 * Handles Enter for a plain window in two halves. An event filter sees the key presses that reach
 * the window itself and turns Enter into a click on the default button, while a focusChanged
 * connection moves the default frame. Both consider only the window's direct children, so a nested
 * edit or button counts for neither.
 */
#include "DefaultButton.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace qsez {

namespace {

QList<QPushButton*> ButtonsOf(QWidget& window)
{
    return window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
}

}  // namespace

DefaultButton::DefaultButton(QWidget& window, QPushButton& button) : window_(window), button_(button)
{
    // Enter presses a button that has the focus.
    for (QPushButton* each : ButtonsOf(window_)) each->setAutoDefault(true);
    button_.setDefault(true);
    window_.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FollowFocus(now); });
}

bool DefaultButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // A one-line edit, and the zodiac box closed, let Enter through to the window.
    const QWidget* focused = window_.focusWidget();
    const bool field = focused && focused->parentWidget() == &window_ &&
                       (qobject_cast<const QLineEdit*>(focused) || qobject_cast<const QComboBox*>(focused));
    if (field) button_.click();
    // Enter ends here even when no field has the focus and nothing was clicked.
    return true;
}

void DefaultButton::FollowFocus(QWidget* focused)
{
    auto* focusedButton = qobject_cast<QPushButton*>(focused);
    const QList<QPushButton*> buttons = ButtonsOf(window_);
    const bool onButton = focusedButton && buttons.contains(focusedButton);
    // Outside a QDialog setDefault clears no other button, so each is set or cleared here; a null
    // focus gives the frame back to button_.
    for (QPushButton* each : buttons) each->setDefault(onButton ? each == focused : each == &button_);
}

}  // namespace qsez
