// The baseline process for the window's start-up: a Qt Widgets application
// with one empty fixed-size top-level window of the main window's size, shown.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(365, 475);
    window.show();
    return QApplication::exec();
}
