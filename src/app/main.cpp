#include "tavolinapp.h"
#include "tvmain.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    // held until the process ends; the main window listens before it is shown
    TSoloGuard solo;
    if (solo.IsAlreadyRunning(QStringLiteral("SoloServer"),
                              QStringLiteral("Nur einmal starten möglich!")))
        return 0;
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    // a German program: without a locale of its own the day and month names are German too
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    InstallTranslator(QApplication::arguments());
    TTavolinApp tavolin;
    tavolin.mainForm()->show();
    return QApplication::exec();
}
