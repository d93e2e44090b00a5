// How the main window looks: its fonts, the report memo's colours, and a
// single fixed border, placed in the middle of the screen.
#pragma once

#include <QFont>
#include <QSize>

class QPlainTextEdit;
class QWidget;

namespace qsez {

// MS Sans Serif and Courier New are asked for by name; fontconfig puts its
// nearest families in (Liberation Mono keeps Courier New's columns).
QFont FormFont();
QFont MemoFont();

// Black text on white, whatever the desktop's colours.
void SetMemoColours(QPlainTextEdit& memo);

// A fixed size and a single border with system menu, minimize and close:
// no resizing, no maximize.
void SetFixedSingleBorder(QWidget& window, QSize size);

// In the middle of the primary screen's available area.
void CentreOnScreen(QWidget& window);

}  // namespace qsez
