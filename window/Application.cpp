#include "Application.h"

#include <exception>

#include "FieldConversion.h"

namespace qsez {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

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
