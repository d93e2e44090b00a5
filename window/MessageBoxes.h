// The program's modal message boxes: the "Error" box of an input problem, the
// plain box of a failed report row and the default error box of a failure
// that escapes a handler. Tests watch and answer the boxes through a seam.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

#include "Bell.h"

class QWidget;

namespace qsez {

class MessageBoxes {
public:
    // Caption of the plain box and of the default error box.
    void SetApplicationTitle(const QString& title) { title_ = title; }
    const QString& ApplicationTitle() const { return title_; }

    // The platform's bell (Bell.h); the boxes make no sound of their own.
    void Beep();
    // Critical box captioned "Error" with one OK button (Enter and Esc press it).
    void ErrorBox(QWidget* parent, const QString& text);
    // Box with no icon under the application title.
    void PlainBox(QWidget* parent, const QString& text);
    // Critical box under the application title for a failure's message;
    // adds the full stop the message lacks. A subject, such as the field the
    // failure is about, is told to assistive technology only, as the box's
    // accessible description: the text shown stays the message.
    void DefaultErrorBox(QWidget* parent, const QString& message, const QString& subject = {});

    // Test seam. With an answerer set, every box is built as usual and handed
    // to it instead of running modally; with a beep watcher set, it is told of
    // each beep instead of the system sounding it.
    using Answerer = std::function<void(QMessageBox&)>;
    void SetAnswerer(Answerer answerer) { answerer_ = std::move(answerer); }
    void SetBeepWatcher(std::function<void()> watcher) { beepWatcher_ = std::move(watcher); }

private:
    void Run(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* parent,
             const QString& subject = {});

    QString title_;
    Answerer answerer_;
    std::function<void()> beepWatcher_;
    Bell bell_;
};

}  // namespace qsez
