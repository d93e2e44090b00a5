#include "PrintFileName.h"

#include <QDir>
#include <QPrintEngine>
#include <QPrinter>

namespace qsez {

QString ProposedPrintFile()
{
    const QString home = QDir::homePath();
    const QString current = QDir::currentPath();
    const bool inHome = current == home || current.startsWith(home + QLatin1Char('/')) || home == QLatin1String("/");
    return QDir(inHome ? current : home).filePath(QStringLiteral("print.pdf"));
}

void ProposePrintFile(QPrinter& printer)
{
    if (!printer.outputFileName().isEmpty()) return;
    // QPrinter::setOutputFileName would also make the printer a PDF file
    // printer; the print engine's property is the name alone.
    printer.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, ProposedPrintFile());
}

}  // namespace qsez
