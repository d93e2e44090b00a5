// What assistive technology (screen readers, magnifiers) is told about the
// main window, where Qt's own accessible interfaces say too little or the
// wrong thing: the window's role, the zodiac box's name and the report's
// line positions.
#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace qsez {

class Report;

// The main window's controls that assistive technology is told about, as
// the form hands them in: each one is there, or the form does not compile.
struct FormControls {
    QLabel& nameLabel;
    QLineEdit& name;
    QLabel& dateLabel;  // names the group of month, day and year
    QLineEdit& month;
    QLineEdit& day;
    QLineEdit& year;
    QLabel& timeLabel;  // names the group of hour, minute and second
    QLineEdit& hour;
    QLineEdit& minute;
    QLineEdit& second;
    QLabel& zodiacLabel;
    QComboBox& zodiac;
    QPushButton& calculate;
    QPushButton& print;
    QPlainTextEdit& report;
};

// Installs, once per program, the interfaces of our own for TForm1 and its
// controls:
// - the window is a window (Qt calls a plain top-level widget a "filler"),
//   with a group's fields under the group (DescribeControls);
// - a one-line edit's text is read whole (Qt 6.4 gives attribute runs of no
//   length, and a screen reader loses the last character);
// - a combo box is named by its accessible name (Qt on Linux names it after
//   its text) and picks the item an assistive tool chose in its closed list;
// - a read-only memo offers its text to read, not to change (Qt lets an
//   assistive tool rewrite it), with each character where it is on screen
//   (Qt gives every line the first line's place), and each line in words
//   (SpokenReport.h) on the line that the caret is on;
// - an Announcer is a notification.
// Must run after the QApplication is made (Qt asks the factory installed
// last first) and before the window or its controls are first asked for
// their accessible interface: Qt keeps the first one made for a widget.
// The application object installs them when it is made (Application.cpp).
void InstallAccessibleInterfaces();

// Names and short descriptions of the main window's controls, and the
// labels tied to their fields: a label with a buddy is published as the
// field's label. The labels of the date and the time name groups of three
// fields: a screen reader says a group's name once, as the focus comes into
// it, and each field by its own name. The report memo is described by
// ReportDescription(report).
void DescribeControls(const FormControls& controls, const Report& report);

// The report memo's accessible description: what the report holds, and the
// key that moves into the report and back.
QString ReportDescription(const Report& report);

}  // namespace qsez
