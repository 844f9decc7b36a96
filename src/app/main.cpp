#include "meldung.h"
#include "optionclass.h"
#include "tavolinapp.h"
#include "tavolinstil.h"
#include "tvmain.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    // held until the process ends; the main window listens before it is shown
    TSoloGuard solo;
    if (solo.IsAlreadyRunning(QStringLiteral("SoloServer"),
                              QStringLiteral("Nur einmal starten möglich!"))) {
        if (solo.RunningCopyAnswered()) return 0;
        // a copy holds the calendar but does not react: say so instead of vanishing
        InstallTranslator(QApplication::arguments());
        TMeldung::ShowError(QCoreApplication::translate(
            "TSoloGuard", "Tavolin läuft bereits, antwortet aber nicht.", "rslaeuft_haengt"));
        return 1;
    }
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    // a German program: without a locale of its own the day and month names are German too
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    InstallTranslator(QApplication::arguments());
    InstallTavolinStil();
    TTavolinApp tavolin;
    tavolin.mainForm()->show();
    return QApplication::exec();
}
