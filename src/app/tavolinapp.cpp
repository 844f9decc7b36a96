#include "tavolinapp.h"

#include "datumclass.h"
#include "dlgsearchdb.h"
#include "kaldatmod.h"
#include "optionclass.h"
#include "tvmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocalSocket>
#include <QTranslator>

TTavolinApp::TTavolinApp()
    : m_options(std::make_unique<TOptionClass>()), m_datum(std::make_unique<TDatumClass>()) {
    m_mainForm = std::make_unique<TtvMainForm>(*m_options, *m_datum);
    // the dialogs join here, in their order, as they arrive
    m_dlgSuchen = std::make_unique<TDlgSuchen>(*m_options, m_mainForm->xmlMainForm.FileName());
    m_kdmod = std::make_unique<Tkdmod>();
    m_kdmod->setOptions(m_options.get());
    m_mainForm->setDataModule(m_kdmod.get());
    m_dlgSuchen->setDataModule(m_kdmod.get());
    connect(m_mainForm.get(), &TtvMainForm::findRequested, m_dlgSuchen.get(),
            [this] { m_dlgSuchen->Execute(*m_mainForm); });
}

TTavolinApp::~TTavolinApp() {
    // windows first: they may still close the calendar through the data module
    m_mainForm.reset();
    m_dlgSuchen.reset();
    m_kdmod.reset();
}

bool IsAlreadyRunning(const QString &serverId, const QString &message) {
    QLocalSocket client;
    client.connectToServer(TtvMainForm::SoloServerName(serverId));
    if (!client.waitForConnected(500)) return false;
    client.write(message.toUtf8());
    client.flush();
    client.waitForBytesWritten(500);
    client.disconnectFromServer();
    return true;
}

void InstallTranslator(const QStringList &arguments) {
    QString lang;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if ((a == QLatin1String("-l") || a == QLatin1String("--lang")) && i + 1 < arguments.size())
            lang = arguments.at(i + 1);
        else if (a.startsWith(QLatin1String("--lang=")))
            lang = a.mid(7);
    }
    if (lang.isEmpty()) lang = qEnvironmentVariable("LANG");
    // de_DE.UTF-8 -> de_DE, then de
    lang = lang.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    // Qt's own dialog and button texts follow the language; German when none is set
    const QString qtLang =
        (lang.isEmpty() || lang == QLatin1String("C") || lang == QLatin1String("POSIX"))
            ? QStringLiteral("de")
            : lang;
    auto *qtTranslator = new QTranslator(QCoreApplication::instance());
    if (qtTranslator->load(QStringLiteral("qtbase_") + qtLang,
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTranslator);
    else
        delete qtTranslator;
    if (lang.isEmpty()) return;
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList folders = {appDir + QStringLiteral("/languages"),
                                 appDir + QStringLiteral("/locale"),
                                 QStringLiteral(TAVOLIN_DATADIR "/languages")};
    const QStringList names = {lang, lang.section(QLatin1Char('_'), 0, 0)};
    for (const QString &name : names) {
        for (const QString &folder : folders) {
            auto *translator = new QTranslator(QCoreApplication::instance());
            if (translator->load(QStringLiteral("tavolin_") + name, folder)) {
                QCoreApplication::installTranslator(translator);
                return;
            }
            delete translator;
        }
    }
}
