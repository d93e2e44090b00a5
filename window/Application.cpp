#include "Application.h"

#include <exception>

#include "Accessibility.h"
#include "FieldConversion.h"

namespace qsez {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Here, once the application exists and before any window: Qt asks the
    // factory installed last first, and keeps the first interface it made
    // for a widget.
    InstallAccessibleInterfaces();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        boxes_.DefaultErrorBox(activeWindow(), QString::fromStdString(FailureMessage(failure)));
        return true;
    }
}

}  // namespace qsez
