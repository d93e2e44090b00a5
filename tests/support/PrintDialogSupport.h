// Shared pieces of the tests that print through the window: an answerer for
// the real print dialog, working its widgets as a user would, and the
// readers of the printed PDF (PdfReading.h).
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "PdfReading.h"
#include "ReportPrinter.h"

namespace qsez::test {

// How the test answers one print dialog, as a user would: picks a printer,
// types a file name and a number of copies, presses Print or Cancel.
struct PrintAnswer {
    PrintAnswer(bool print = true, QString file = {}, int copies = 0,
                std::function<void()> onAccepted = {})
        : print(print), file(std::move(file)), copies(copies), onAccepted(std::move(onAccepted))
    {
    }

    bool print;
    QString file;     // typed into the output file field, unless empty
    int copies;       // set in the copies box, unless 0
    // Runs when the dialog closes with Print, before the print starts.
    std::function<void()> onAccepted;
    // The printer picked in the Name list; empty picks "Print to File (PDF)".
    QString printer;
    // Leaves the Name list as the dialog shows it.
    bool keepShownPrinter = false;
    // Runs with the dialog still open, after the picks, before the button.
    std::function<void()> beforeButton;
};

// What a print dialog showed when it opened, and the printer it works on.
struct PrintDialogSeen {
    QString objectName;
    QString file;
    int copies = 0;
    QPrinter* printer = nullptr;
    QString printerFile;
    int printerCopies = 0;
    QString current;      // the printer selected in the Name list
    QStringList printers; // the Name list
};

// Answers the print dialogs that open while it lives, in order; a dialog
// beyond the answers given is cancelled. Qt's own boxes that a dialog opens
// (a file that cannot be written) are noted and closed.
class PrintDialogAnswerer : public QObject {
public:
    explicit PrintDialogAnswerer(QList<PrintAnswer> answers) : answers_(std::move(answers))
    {
        connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
        timer_.start(20);
    }

    std::vector<PrintDialogSeen> seen;
    QStringList dialogBoxes;

private:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == answering_) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            dialogBoxes << box->text();
            box->reject();
            return;
        }
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        if (!dialog) return;
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (!printers || !file || !copies || !buttons) qFatal("not the print dialog this test knows");

        QStringList names;
        for (int i = 0; i < printers->count(); ++i) names << printers->itemText(i);
        seen.push_back({dialog->objectName(), file->text(), copies->value(), dialog->printer(),
                        dialog->printer()->outputFileName(), dialog->printer()->copyCount(),
                        printers->currentText(), names});
        const PrintAnswer answer = answers_.isEmpty() ? PrintAnswer(false) : answers_.takeFirst();
        const int pick = answer.printer.isEmpty() ? printers->count() - 1  // "Print to File (PDF)"
                                                  : printers->findText(answer.printer);
        if (pick < 0) qFatal("no printer %s in the dialog", qPrintable(answer.printer));
        if (!answer.keepShownPrinter) printers->setCurrentIndex(pick);
        if (!answer.file.isEmpty()) file->setText(answer.file);
        if (answer.copies != 0) copies->setValue(answer.copies);
        if (answer.onAccepted)
            connect(dialog, &QDialog::accepted, this, answer.onAccepted, Qt::SingleShotConnection);
        if (answer.beforeButton) answer.beforeButton();
        // Pressed from the dialog's own event loop, so that boxes it opens
        // are answered by the next tick.
        answering_ = dialog;
        QPushButton* button = buttons->button(answer.print ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
        connect(dialog, &QDialog::finished, this, [this] { answering_ = nullptr; }, Qt::SingleShotConnection);
    }

    QList<PrintAnswer> answers_;
    QPointer<QWidget> answering_;
    QTimer timer_;
};

}  // namespace qsez::test
