// The file the print dialog proposes for "Print to File (PDF)" while the
// printer names none: print.pdf in the current folder when that lies in the
// home folder, otherwise in the home folder. Qt 6.4's dialog proposes such a
// file itself only on X11; elsewhere its file field held the folder, which
// the dialog then refused ("... is a directory"), so that the first print to
// a file failed.
#pragma once

#include <QString>

class QPrinter;

namespace qsez {

QString ProposedPrintFile();

// Gives printer the proposed file when it names none, and leaves the printer
// or queue it is set to as it is: the dialog still opens on that one.
void ProposePrintFile(QPrinter& printer);

}  // namespace qsez
