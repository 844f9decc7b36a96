#include "tavolinapp.h"

#include "datumclass.h"
#include "dlgcontacts.h"
#include "dlgfeiertag.h"
#include "dlgproginfo.h"
#include "dlgsearchdb.h"
#include "dtavolin.h"
#include "kaldatmod.h"
#include "kalender.h"
#include "optionclass.h"
#include "tvmain.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTabWidget>
#include <QTranslator>

TTavolinApp::TTavolinApp()
    : m_options(std::make_unique<TOptionClass>()), m_datum(std::make_unique<TDatumClass>()),
      m_kalender(std::make_unique<TKalender>(*m_options)) {
    m_mainForm = std::make_unique<TtvMainForm>(*m_options, *m_datum, *m_kalender);
    m_kdmod = std::make_unique<Tkdmod>();
    m_kdmod->setOptions(m_options.get());
    m_kalender->setDataModule(m_kdmod.get());

    connect(m_mainForm.get(), &TtvMainForm::feiertageRequested, this, [this] {
        dlgFTage()->exec();
        // the entry shown before is shown again
        m_mainForm->LoadDayEntries(m_options->TagAktIndex());
    });
    const auto showProgramInfo = [this](int page) {
        dlgProgramInfo()->pcProgInfo()->setCurrentIndex(page);
        dlgProgramInfo()->exec();
    };
    connect(m_mainForm.get(), &TtvMainForm::hilfeRequested, this,
            [showProgramInfo] { showProgramInfo(1); });
    connect(m_mainForm.get(), &TtvMainForm::infoRequested, this,
            [showProgramInfo] { showProgramInfo(0); });
    // the start page's link: the page on how the program is used
    connect(m_mainForm.get(), &TtvMainForm::bedienungRequested, this, [this] {
        QTabWidget *pages = dlgProgramInfo()->pcProgInfo();
        if (QWidget *page = pages->findChild<QWidget *>(QStringLiteral("tsBedienung")))
            pages->setCurrentWidget(page);
        dlgProgramInfo()->exec();
    });

    connect(m_mainForm.get(), &TtvMainForm::findRequested, this, [this] {
        TDlgSuchen *dlg = dlgSuchen();
        m_mainForm->CloseCalendar();
        const std::optional<TSuchTreffer> hit = dlg->Execute(m_mainForm.get());
        if (hit) m_mainForm->dtval->setKalDatum(hit->Datum);
        m_options->setisDBOpen(m_mainForm->OpenCalendar());
        m_mainForm->OpenSequence(hit ? hit->Index : 0, true);
    });

    // The contacts dialog works on the calendar file through its own connection: the main
    // window lets go of the file while it is shown and reads everything again afterwards.
    connect(m_mainForm.get(), &TtvMainForm::kontakteRequested, this, [this] {
        TdlgKontakte *dlg = dlgKontakte();
        m_mainForm->CloseCalendar();
        dlg->exec();
        m_options->setisDBOpen(m_mainForm->OpenCalendar());
        m_mainForm->OpenSequence(m_options->TagAktIndex(), true);
    });
}

TTavolinApp::~TTavolinApp() {
    // windows first: they may still close the calendar through the data module;
    // the dialogs before the main window, the parent of some
    m_dlgKontakte.reset();
    m_dlgSuchen.reset();
    m_dlgProgramInfo.reset();
    m_dlgFTage.reset();
    m_mainForm.reset();
    m_kdmod.reset();
    m_kalender.reset();
}

// The dialogs read the settings file name the main window settled at its creation.
TDlgFTage *TTavolinApp::dlgFTage() const {
    if (!m_dlgFTage)
        m_dlgFTage = std::make_unique<TDlgFTage>(*m_options, *m_datum, m_mainForm.get());
    return m_dlgFTage.get();
}

TdlgProgramInfo *TTavolinApp::dlgProgramInfo() const {
    if (!m_dlgProgramInfo)
        m_dlgProgramInfo = std::make_unique<TdlgProgramInfo>(*m_options, m_mainForm.get());
    return m_dlgProgramInfo.get();
}

TDlgSuchen *TTavolinApp::dlgSuchen() const {
    if (!m_dlgSuchen) {
        m_dlgSuchen = std::make_unique<TDlgSuchen>(*m_options, *m_kalender,
                                                   m_mainForm->xmlMainForm.FileName());
    }
    return m_dlgSuchen.get();
}

TdlgKontakte *TTavolinApp::dlgKontakte() const {
    if (!m_dlgKontakte) {
        m_dlgKontakte = std::make_unique<TdlgKontakte>(*m_options, *m_kalender,
                                                       m_mainForm->xmlMainForm.FileName());
    }
    return m_dlgKontakte.get();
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
                                 // an installed copy, wherever its prefix went
                                 appDir + QStringLiteral("/" TAVOLIN_DATADIR_FROM_BIN "/languages"),
                                 QStringLiteral(TAVOLIN_DATADIR "/languages")};
    const QStringList names = {lang, lang.section(QLatin1Char('_'), 0, 0)};
    for (const QString &name : names) {
        for (const QString &folder : folders) {
            auto *translator = new QTranslator(QCoreApplication::instance());
            if (translator->load(QStringLiteral("tavolin_") + name, folder)) {
                QCoreApplication::installTranslator(translator);
                // day and month names of the calendar follow the chosen language
                const QLocale chosen(lang);
                if (chosen.language() != QLocale::C) QLocale::setDefault(chosen);
                return;
            }
            delete translator;
        }
    }
}
