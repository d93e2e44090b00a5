// The accessible interfaces the factory in Accessibility.cpp hands out, for
// the window's line edits and its report memo.
#pragma once

#include <QAccessibleInterface>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace qsez {

// A one-line edit whose text is read whole (AccessibleFields.cpp).
QAccessibleInterface* NewLineEditInterface(QLineEdit* edit);

// The read-only report memo, with one child per line that a screen reader
// hears in words as the caret reaches it (AccessibleReport.cpp).
QAccessibleInterface* NewReportInterface(QPlainTextEdit* memo);

// The label that names the group a field belongs to, or null (Accessibility.cpp).
QWidget* GroupLabelOf(const QWidget* field);

}  // namespace qsez
