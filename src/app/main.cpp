#include "tavolinapp.h"
#include "tvmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (IsAlreadyRunning(QStringLiteral("SoloServer"), QStringLiteral("Nur einmal starten möglich!")))
        return 0;
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    InstallTranslator(QApplication::arguments());
    TTavolinApp tavolin;
    tavolin.mainForm()->show();
    return QApplication::exec();
}
