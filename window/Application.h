// The application object: its title, its message boxes and the default error
// box for a failure that escapes an event handler.
#pragma once

#include <QApplication>

#include "MessageBoxes.h"

namespace qsez {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    // The title captions the default error box and the plain message boxes.
    void SetTitle(const QString& title) { boxes_.SetApplicationTitle(title); }
    QString Title() const { return boxes_.ApplicationTitle(); }

    MessageBoxes& Boxes() { return boxes_; }

    // A failure that escapes a handler ends that action only: it is shown in
    // the default error box and the program goes on.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    MessageBoxes boxes_;
};

}  // namespace qsez
