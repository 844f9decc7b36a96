#include "tavolinapp.h"

#include "datumclass.h"
#include "dlgcontacts.h"
#include "dlgfeiertag.h"
#include "dlgproginfo.h"
#include "dlgsearchdb.h"
#include "kaldatmod.h"
#include "optionclass.h"
#include "tvmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocalSocket>
#include <QTabWidget>
#include <QTranslator>

TTavolinApp::TTavolinApp()
    : m_options(std::make_unique<TOptionClass>()), m_datum(std::make_unique<TDatumClass>()) {
    m_mainForm = std::make_unique<TtvMainForm>(*m_options, *m_datum);
    // the dialogs join here, in their order, as they arrive
    m_dlgFTage = std::make_unique<TDlgFTage>(*m_options, *m_datum, m_mainForm.get());
    connect(m_mainForm.get(), &TtvMainForm::feiertageRequested, this, [this] {
        m_dlgFTage->exec();
        // the entry shown before is shown again
        m_mainForm->LoadDayEntries(m_options->TagAktIndex());
    });
    m_dlgProgramInfo = std::make_unique<TdlgProgramInfo>(*m_options, m_mainForm.get());
    const auto showProgramInfo = [this](int page) {
        m_dlgProgramInfo->pcProgInfo()->setCurrentIndex(page);
        m_dlgProgramInfo->exec();
    };
    connect(m_mainForm.get(), &TtvMainForm::hilfeRequested, this,
            [showProgramInfo] { showProgramInfo(1); });
    connect(m_mainForm.get(), &TtvMainForm::infoRequested, this,
            [showProgramInfo] { showProgramInfo(0); });
    m_dlgSuchen = std::make_unique<TDlgSuchen>(*m_options, m_mainForm->xmlMainForm.FileName());
    m_dlgKontakte = std::make_unique<TdlgKontakte>(*m_options, m_mainForm->xmlMainForm.FileName());
    m_kdmod = std::make_unique<Tkdmod>();
    m_kdmod->setOptions(m_options.get());
    m_mainForm->setDataModule(m_kdmod.get());
    m_dlgSuchen->setDataModule(m_kdmod.get());
    m_dlgKontakte->setDataModule(m_kdmod.get());

    connect(m_mainForm.get(), &TtvMainForm::findRequested, m_dlgSuchen.get(),
            [this] { m_dlgSuchen->Execute(*m_mainForm); });

    // The contacts dialog works on the calendar file through its own connection: the main
    // window lets go of the file while it is shown and reads everything again afterwards.
    connect(m_mainForm.get(), &TtvMainForm::kontakteRequested, this, [this] {
        m_mainForm->CloseCalendar();
        m_dlgKontakte->exec();
        m_options->setisDBOpen(m_mainForm->OpenCalendar());
        m_mainForm->OpenSequence(m_options->TagAktIndex(), true);
    });
}

TTavolinApp::~TTavolinApp() {
    // windows first: they may still close the calendar through the data module;
    // the dialogs before the main window, their parent
    m_dlgKontakte.reset();
    m_dlgSuchen.reset();
    m_dlgProgramInfo.reset();
    m_dlgFTage.reset();
    m_mainForm.reset();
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
