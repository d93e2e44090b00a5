// The chart's notices in the window: beep and the "Error" box for an input
// problem, the plain box for a failed row. The library's own error texts stay
// quiet: the row already reads "no ephemeris data".
#pragma once

#include "MessageBoxes.h"
#include "Notices.h"

class QWidget;

namespace qsez {

class BoxNotices final : public Notices {
public:
    BoxNotices(MessageBoxes& boxes, QWidget* parent) : boxes_(boxes), parent_(parent) {}

    void ShowError(const std::string& text) override
    {
        boxes_.Beep();
        boxes_.ErrorBox(parent_, QString::fromStdString(text));
    }
    void ShowMessage(const std::string& text) override
    {
        boxes_.PlainBox(parent_, QString::fromStdString(text));
    }

private:
    MessageBoxes& boxes_;
    QWidget* parent_;
};

}  // namespace qsez
