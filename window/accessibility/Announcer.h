// Tells assistive technology a short message, such as "New report ...",
// whatever has the focus: a screen reader speaks it once each time, also
// when the same words come again. Nothing of it is seen on the screen.
#pragma once

#include <QLabel>

namespace qsez {

// A label of no size, published as a notification (Accessibility.cpp):
// each message is its text, and hiding and showing it again has the screen
// reader speak it. Qt 6.4 has no other way to announce a message.
class Announcer final : public QLabel {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);

    // Before its window is first active, the message waits until then.
    void Announce(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();

    bool activated_ = false;
    bool waiting_ = false;
};

}  // namespace qsez
