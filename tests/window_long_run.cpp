// qsez_window_long_run: many calculations through the main window's own
// handler path in one process, on whatever Qt platform is set (offscreen
// when none is). The runs alternate between picking a zodiac item in the
// box (cbAyanamsaChange) and pressing Calculate (button_doitClick); the
// item picked alternates too, so both zodiacs run by both paths. Pending
// events, painting included, are handled after each run.
//
//   qsez_window_long_run [COUNT]     (default 10000)
//
// Prints the resident set size after a warm-up and then at every tenth of
// the runs; exits 1 when a report did not have all its lines or the zodiac
// asked for, when any message box came up, or when the resident size grew
// by more than 2 MiB after the warm-up. Under AddressSanitizer the freed
// memory it holds back makes the resident size meaningless, so there only
// LeakSanitizer's check at exit counts; under valgrind, whose own memory
// shows in the resident size, only its leak report counts.
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "Application.h"
#include "SwissEphemeris.h"
#include "sample2.h"

#include "LongRunSupport.h"
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#endif

namespace {

using qsez::test::ResidentKiB;

constexpr long kGrowthLimitKiB = 2048;

}  // namespace

int main(int argc, char** argv)
{
    const long count = qsez::test::RunCount(argc, argv);
    if (count < 0) return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    int argcQt = 1;
    qsez::Application app(argcQt, argv);
    app.SetTitle(QStringLiteral("Quorvane SE test"));
    long boxes = 0;
    app.Boxes().SetAnswerer([&boxes](QMessageBox& box) {
        ++boxes;
        std::fprintf(stderr, "message box: %s\n", qPrintable(box.text()));
    });
    app.Boxes().SetBeepWatcher([] {});

    const QDateTime clock(QDate(2006, 3, 5), QTime(7, 9, 3));
    qsez::SwissEphemeris ephemeris;
    TForm1 form(app.Boxes(), ephemeris, [clock] { return clock; });
    form.show();
    QApplication::processEvents();
    auto* zodiacBox = form.findChild<QComboBox*>(QStringLiteral("cbAyanamsa"));
    auto* calculate = form.findChild<QPushButton*>(QStringLiteral("btnCalculate"));
    auto* minute = form.findChild<QLineEdit*>(QStringLiteral("minute"));
    if (!zodiacBox || !calculate || !minute) {
        std::fprintf(stderr, "the window lacks a control\n");
        return 1;
    }

    // Runs 0, 1: Tropical by the box, then by Calculate; 2, 3: Sidereal alike.
    const long warmUp = std::max(count / 10, 1L);
    long afterWarmUp = 0;
    for (long i = 0; i < count; ++i) {
        // A different minute each time, so no two calculations are alike.
        minute->setText(QString::number(i % 1440));
        const int item = static_cast<int>((i / 2) % 2);
        if (i % 2 == 0) {
            zodiacBox->setCurrentIndex(item);
            emit zodiacBox->activated(item);
        } else {
            calculate->click();
        }
        QApplication::processEvents();
        const auto wanted = item == 0 ? qsez::ZodiacMode::Tropical : qsez::ZodiacMode::Sidereal;
        if (form.Report().Count() != qsez::kReportLineCount || form.Zodiac() != wanted || boxes != 0) {
            std::fprintf(stderr, "run %ld: %d lines, zodiac %s, %ld boxes\n", i, form.Report().Count(),
                         form.Zodiac() == wanted ? "as asked" : "not as asked", boxes);
            return 1;
        }
        if (i + 1 == warmUp) {
            afterWarmUp = ResidentKiB();
            std::printf("after %ld runs: resident %ld KiB\n", i + 1, afterWarmUp);
        } else if ((i + 1) % std::max(count / 10, 1L) == 0) {
            std::printf("after %ld runs: resident %ld KiB\n", i + 1, ResidentKiB());
        }
    }
    form.button_exitClick();
    QApplication::processEvents();
    const long atEnd = ResidentKiB();
    std::printf("%ld window calculations: resident %ld KiB after %ld, %ld KiB at the end (%+ld KiB)\n", count,
                afterWarmUp, warmUp, atEnd, atEnd - afterWarmUp);
    std::fflush(stdout);
    const bool residentSizeCounts = !QSEZ_ADDRESS_SANITIZER && !RUNNING_ON_VALGRIND;
    return residentSizeCounts && atEnd - afterWarmUp > kGrowthLimitKiB ? 1 : 0;
}
