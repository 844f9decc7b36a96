// The program's own start (the steps of src/app/main.cpp), ended once its window is shown.
#include "firstshow.h"

#include "tavolinapp.h"
#include "tvmain.h"

#include <QApplication>
#include <QLocale>
#include <memory>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    TFirstShow first;
    app.installEventFilter(&first);
    auto solo = std::make_unique<TSoloGuard>();
    if (solo->IsAlreadyRunning(QStringLiteral("SoloServer"),
                              QStringLiteral("Nur einmal starten möglich!")))
        return 1;
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    InstallTranslator(QApplication::arguments());
    TTavolinApp tavolin;
    first.setCleanup([&solo, &tavolin] {
        tavolin.mainForm()->SoloServer->close();
        solo.reset();
    });
    tavolin.mainForm()->show();
    return QApplication::exec();
}
