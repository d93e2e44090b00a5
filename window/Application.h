// The application object: its title, its message boxes and the default error
// box for a failure that ends an action.
#pragma once

#include <QApplication>

#include <exception>
#include <utility>

#include "MessageBoxes.h"

namespace qsez {

class Application : public QApplication {
public:
    // Also installs the accessible interfaces of our own (Accessibility.h).
    Application(int& argc, char** argv);

    // The title captions the default error box and the plain message boxes.
    void SetTitle(const QString& title) { boxes_.SetApplicationTitle(title); }
    QString Title() const { return boxes_.ApplicationTitle(); }

    MessageBoxes& Boxes() { return boxes_; }

    // A failure that escapes an event handler ends that action only: it is
    // shown in the default error box and the program goes on.
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows a failure that ended an action in the default error box: the one
    // place that does, for notify() and for every HandlerSlot.
    static void ShowFailure(QWidget* parent, const std::exception& failure);

private:
    MessageBoxes boxes_;
};

// The slot through which a signal runs one of the window's handlers (and the
// form runs FormCreate). A failure that escapes the handler ends its action
// and goes to the default error box, as one escaping an event handler does
// in notify(). It is caught here, at the handler's edge, and not left to
// reach notify(): Qt documents an exception leaving a slot as undefined
// behaviour, and its own frames between the slot and notify() are not made
// to be unwound. Both roads end in Application::ShowFailure, so the box and
// its text come from one place.
template <typename Handler>
auto HandlerSlot(QWidget* parent, Handler handler)
{
    return [parent, handler = std::move(handler)] {
        try {
            handler();
        } catch (const std::exception& failure) {
            Application::ShowFailure(parent, failure);
        }
    };
}

}  // namespace qsez
