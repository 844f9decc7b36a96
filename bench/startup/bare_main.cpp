// A bare Qt window of the same size as the program's, as the start-up yardstick. With --text it
// shows the least any window of the program shows: its menu bar and one line of text, so that
// what text alone costs (fontconfig, FreeType, HarfBuzz, a font engine) is measured apart.
#include "firstshow.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[]) {
    StartupStep("loaded");
    QApplication app(argc, argv);
    StartupStep("application");
    TFirstShow first;
    app.installEventFilter(&first);
    QMainWindow window;
    if (QApplication::arguments().contains(QStringLiteral("--text"))) {
        for (const char *menu : {"&Datenbank", "&Eintrag", "&Info"})
            window.menuBar()->addMenu(QString::fromUtf8(menu));
        window.setCentralWidget(new QLabel(QStringLiteral("Kalender: nicht geöffnet, 0 Einträge.")));
    }
    window.setGeometry(50, 50, 1221, 744);
    StartupStep("windows");
    window.show();
    StartupStep("show");
    return QApplication::exec();
}
