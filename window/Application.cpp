#include "Application.h"

#include "Accessibility.h"
#include "FieldConversion.h"
#include "FieldFailure.h"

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
        ShowFailure(activeWindow(), failure);
        return true;
    }
}

void Application::ShowFailure(QWidget* parent, const std::exception& failure)
{
    // Under another application object (the print tests' plain one) the
    // box comes without the title.
    auto* application = dynamic_cast<Application*>(QCoreApplication::instance());
    MessageBoxes untitled;
    MessageBoxes& boxes = application ? application->boxes_ : untitled;
    // A failure about a field names the field for assistive technology, and
    // the focus goes back to it.
    const auto* aboutField = dynamic_cast<const FieldFailure*>(&failure);
    boxes.DefaultErrorBox(parent, QString::fromStdString(FailureMessage(failure)),
                          aboutField ? aboutField->Subject() : QString());
    if (aboutField && aboutField->Field()) aboutField->Field()->setFocus(Qt::OtherFocusReason);
}

}  // namespace qsez
