#include "MemoReport.h"

#include <QTextCursor>

namespace qsez {

MemoReport::MemoReport(QPlainTextEdit& memo) : memo_(memo), lines_{std::string()}
{
    memo_.clear();
}

void MemoReport::Clear()
{
    lines_.clear();
    memo_.clear();
    ++revision_;
}

void MemoReport::Append(const std::string& line)
{
    const QString text = QString::fromStdString(line);
    if (lines_.empty()) {
        memo_.setPlainText(text);
    } else {
        // appendPlainText would fill an empty first block instead of adding
        // one. The line break and the line go in as one change, which
        // assistive technology hears of once.
        QTextCursor end(memo_.document());
        end.movePosition(QTextCursor::End);
        end.insertText(QLatin1Char('\n') + text);
    }
    lines_.push_back(line);
    ++revision_;
}

}  // namespace qsez
