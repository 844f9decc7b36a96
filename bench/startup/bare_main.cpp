// A bare Qt window of the same size as the program's, as the start-up yardstick.
#include "firstshow.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    TFirstShow first;
    app.installEventFilter(&first);
    QMainWindow window;
    window.setGeometry(50, 50, 1221, 744);
    window.show();
    return QApplication::exec();
}
