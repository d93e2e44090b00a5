// Linked into the window programs the start-up benchmark runs, and preloaded
// into the packaged program by the package tests; never part of the installed
// program itself. When the application object is made, it starts watching
// for the first paint of a top-level window. Once that paint has finished
// (after FormCreate, with the report in the memo, for QuorvaneSEZ) it prints
// one line, "shown <steady clock in ns> <main thread's CPU time in ns>", and
// quits the event loop, so the program leaves main() the normal way.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

class FirstPaintWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            qApp->removeEventFilter(this);
            // Queued behind the rest of this paint and its flush to the screen.
            QTimer::singleShot(0, qApp, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                timespec cpu{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
                std::printf("shown %lld %lld\n",
                            static_cast<long long>(
                                std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                            cpu.tv_sec * 1'000'000'000LL + cpu.tv_nsec);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }
};

void WatchForFirstPaint()
{
    qApp->installEventFilter(new FirstPaintWatcher(qApp));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForFirstPaint)
