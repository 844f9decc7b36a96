// The program's own start (the steps of src/app/main.cpp), ended once its window is shown.
#include "firstshow.h"

#include "tavolinapp.h"
#include "tavolinstil.h"
#include "tvmain.h"

#include <QApplication>
#include <QLocale>
#include <memory>

int main(int argc, char *argv[]) {
    StartupStep("loaded");
    QApplication app(argc, argv);
    StartupStep("application");
    TFirstShow first;
    // Installed on the application before any window exists, so the filter sees the first expose
    // of whichever window appears first.
    app.installEventFilter(&first);
    // Held in a unique_ptr so that the cleanup below can destroy the guard early.
    auto solo = std::make_unique<TSoloGuard>();
    if (solo->IsAlreadyRunning(QStringLiteral("SoloServer"),
                               QStringLiteral("Nur einmal starten möglich!")))
        return 1;
    StartupStep("guard");
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    InstallTranslator(QApplication::arguments());
    InstallTavolinStil();
    StartupStep("translator");
    TTavolinApp tavolin;
    StartupStep("windows");
    // Captures by reference: the cleanup runs from a timer inside exec(), while both objects still
    // live, and the process then ends with _Exit, which skips their destructors.
    first.setCleanup([&solo, &tavolin] {
        tavolin.mainForm()->SoloServer->close();
        solo.reset();
    });
    tavolin.mainForm()->show();
    StartupStep("show");
    return QApplication::exec();
}
