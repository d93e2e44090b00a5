// What assistive technology (screen readers, magnifiers) is told about the
// main window, where Qt's own accessible interfaces say too little or the
// wrong thing: the window's role, the zodiac box's name and the report's
// line positions.
#pragma once

#include <QString>

class QWidget;

namespace qsez {

class Report;

// Installs, once per program, the interfaces of our own for TForm1 and for
// its combo box and plain-text memo:
// - the window is a window (Qt calls a plain top-level widget a "filler");
// - a combo box is named by its accessible name (Qt on Linux names it after
//   its text) and picks the item an assistive tool chose in its closed list;
// - a read-only memo offers its text to read, not to change (Qt lets an
//   assistive tool rewrite it), with each character where it is on screen
//   (Qt gives every line the first line's place).
// Must run after the QApplication is made (Qt asks the factory installed
// last first) and before the window or its controls are first asked for
// their accessible interface: Qt keeps the first one made for a widget.
// The application object installs them when it is made (Application.cpp).
void InstallAccessibleInterfaces();

// Names and short descriptions of the main window's controls, found by
// their object names, and the labels tied to their fields: a label with a
// buddy is published as the field's label. The report memo (outfld) is
// described by ReportDescription(report).
void DescribeControls(QWidget& form, const Report& report);

// The report memo's accessible description: what the report holds, and the
// key that moves into the report and back.
QString ReportDescription(const Report& report);

}  // namespace qsez
