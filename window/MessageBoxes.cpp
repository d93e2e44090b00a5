/*
 * Builds the program's message boxes and sounds its beep. The three box methods differ only in
 * icon, caption and text, and all go through Run, which shows the box or hands it to the answerer.
 * Beep chooses between watcher and bell in the same way.
 */
#include "MessageBoxes.h"

#include "FieldConversion.h"

namespace qsez {

void MessageBoxes::Beep()
{
    if (beepWatcher_)
        beepWatcher_();
    else
        bell_.Ring();
}

void MessageBoxes::ErrorBox(QWidget* parent, const QString& text)
{
    Run(QMessageBox::Critical, QStringLiteral("Error"), text, parent);
}

void MessageBoxes::PlainBox(QWidget* parent, const QString& text)
{
    Run(QMessageBox::NoIcon, title_, text, parent);
}

void MessageBoxes::DefaultErrorBox(QWidget* parent, const QString& message, const QString& subject)
{
    Run(QMessageBox::Critical, title_,
        QString::fromStdString(WithFullStop(message.toStdString())), parent, subject);
}

void MessageBoxes::Run(QMessageBox::Icon icon, const QString& caption, const QString& text,
                       QWidget* parent, const QString& subject)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    // Messages quote what the user typed: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.setAccessibleDescription(subject);
    // The box lives on the stack: exec() returns only once it is closed, and an answerer must not
    // keep the reference after its call.
    if (answerer_)
        answerer_(box);
    else
        box.exec();
}

}  // namespace qsez
