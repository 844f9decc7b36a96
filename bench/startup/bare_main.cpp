// A bare Qt window of the same size as the program's, as the start-up yardstick.
#include "firstshow.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[]) {
    StartupStep("loaded");
    QApplication app(argc, argv);
    StartupStep("application");
    TFirstShow first;
    app.installEventFilter(&first);
    QMainWindow window;
    window.setGeometry(50, 50, 1221, 744);
    StartupStep("windows");
    window.show();
    StartupStep("show");
    return QApplication::exec();
}
