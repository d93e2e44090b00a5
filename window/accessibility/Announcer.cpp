#include "Announcer.h"

#include <QEvent>

namespace qsez {

Announcer::Announcer(QWidget* parent) : QLabel(parent)
{
    setGeometry(0, 0, 0, 0);
    // Shown only to announce, not with its window.
    hide();
    window()->installEventFilter(this);
}

void Announcer::Announce(const QString& message)
{
    setText(message);
    // Before the window is first active, no screen reader listens to it yet:
    // the message waits until then.
    waiting_ = !activated_;
    if (!waiting_) Show();
}

bool Announcer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        // After the window and its focus have been told.
        if (waiting_) QMetaObject::invokeMethod(this, &Announcer::Show, Qt::QueuedConnection);
        waiting_ = false;
    }
    return QLabel::eventFilter(watched, event);
}

void Announcer::Show()
{
    hide();
    show();
}

}  // namespace qsez
