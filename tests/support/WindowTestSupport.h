// Shared pieces of the window tests: the application object, a recorder that
// answers every message box through the MessageBoxes seam, the reference
// report from the chart code, and a form with a fixed clock.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"
#include "Chart.h"
#include "ChartTestSupport.h"
#include "NumberFormat.h"
#include "SwissEphemeris.h"
#include "sample2.h"

namespace qsez::test {

inline Application& App() { return *static_cast<Application*>(qApp); }

// What the user saw and heard, in order.
struct Shown {
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    bool plainText = false;
    bool okOnly = false;  // one OK button, also the Enter and the Esc button
    bool beep = false;
    QString description;  // what assistive technology learns besides the text
};

// Answers every box at once through the seam and records it with the beeps.
class BoxWatch {
public:
    BoxWatch()
    {
        App().Boxes().SetAnswerer([this](QMessageBox& box) {
            Shown shown;
            shown.caption = box.windowTitle();
            shown.icon = box.icon();
            shown.text = box.text();
            shown.plainText = box.textFormat() == Qt::PlainText;
            shown.description = box.accessibleDescription();
            shown.okOnly = box.standardButtons() == QMessageBox::Ok &&
                           box.escapeButton() == box.button(QMessageBox::Ok) &&
                           box.defaultButton() == box.button(QMessageBox::Ok);
            seen.push_back(shown);
        });
        App().Boxes().SetBeepWatcher([this] {
            Shown beep;
            beep.beep = true;
            seen.push_back(beep);
        });
    }
    ~BoxWatch()
    {
        App().Boxes().SetAnswerer({});
        App().Boxes().SetBeepWatcher({});
    }
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

    std::vector<Shown> seen;
};

// The report the chart code writes for these fields with the data the
// library finds now, to hold the window's report against.
inline std::vector<std::string> ReportFor(const QStringList& mdyHms, ZodiacMode zodiac)
{
    SwissEphemeris ephemeris;
    VectorReport report;
    RecordingNotices notices;
    Chart chart(ephemeris, report, notices);
    chart.SetDecimalSeparator(DecimalSeparatorFrom(QLocale::system().decimalPoint().toStdString()));
    chart.Calculate({mdyHms[0].toStdString(), mdyHms[1].toStdString(), mdyHms[2].toStdString(),
                     mdyHms[3].toStdString(), mdyHms[4].toStdString(), mdyHms[5].toStdString(),
                     zodiac});
    return report.lines;
}

inline std::vector<std::string> LinesOf(const Report& report)
{
    std::vector<std::string> lines;
    for (int i = 0; i < report.Count(); ++i) lines.push_back(report.Line(i));
    return lines;
}

// 5 March 2006, 07:09:03: every field shows a leading zero.
inline const QDateTime kClock(QDate(2006, 3, 5), QTime(7, 9, 3));
inline const QStringList kClockFields = {"03", "05", "2006", "07", "09", "03"};
inline const QStringList kFieldNames = {"month", "day", "year", "hour", "minute", "second"};

// The binding the window tests' forms calculate with, as the program's one.
inline SwissEphemeris& Library()
{
    static SwissEphemeris binding;
    return binding;
}

inline std::unique_ptr<TForm1> MakeForm(const QDateTime& clock = kClock)
{
    return std::make_unique<TForm1>(App().Boxes(), Library(), [clock] { return clock; });
}

template <typename T>
T* Control(TForm1& form, const QString& name)
{
    T* control = form.findChild<T*>(name);
    if (!control) qFatal("no control %s", qPrintable(name));
    return control;
}

// Sets the zodiac box's item and text as a starting point, without the
// handlers that a change from outside the window runs.
inline void SetZodiacBoxQuietly(TForm1& form, int index, const QString& text)
{
    auto* box = Control<QComboBox>(form, "cbAyanamsa");
    const QSignalBlocker blockBox(box);
    const QSignalBlocker blockText(box->lineEdit());
    box->setCurrentIndex(index);
    box->setEditText(text);
}

// Picks the item from the box's open list with a click, as a person does.
inline void PickFromOpenList(QComboBox* box, int index)
{
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    // The open list ignores a release that follows its opening too closely.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QPoint where = list->visualRect(list->model()->index(index, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
    QTRY_VERIFY(!list->isVisible());
}

// Runs an action when its object is asked to close, before it handles that.
class OnClose : public QObject {
public:
    OnClose(QObject& watched, std::function<void()> action) : action_(std::move(action))
    {
        watched.installEventFilter(this);
    }

private:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close && action_) std::exchange(action_, {})();
        return false;
    }

    std::function<void()> action_;
};

inline void ShowActive(TForm1& form)
{
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

}  // namespace qsez::test
