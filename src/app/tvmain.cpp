#include "tvmain.h"

#include "ui_tvmain.h"

#include "commandicons.h"
#include "datumclass.h"
#include "dtavolin.h"
#include "dumpfile.h"
#include "kalcheck.h"
#include "kaldatmod.h"
#include "meldung.h"
#include "optionclass.h"
#include "sqlite.h"

#include "rechtschreibmarker.h"
#include "solo.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>

#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScopeGuard>

#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <unistd.h>

namespace {
// Own hints of action-bound buttons; QToolButton re-reads the action's hint on every change.
const char *const kOwnHint = "tavolinOwnHint";
// The size a button of fixed size has in the form.
const char *const kDesignedSize = "tavolinDesignedSize";
} // namespace

TtvMainForm::TtvMainForm(TOptionClass &options, TDatumClass &datum, TKalender &kalender,
                         QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TtvMainForm>()), m_options(options),
      m_datum(datum), m_kalender(kalender), m_store(kalender.Tagebuch()) {
    FormCreate();
}

TtvMainForm::~TtvMainForm() = default;

void TtvMainForm::FormCreate() {
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose, false);

    // 1. default bounds, fitted to a small screen (or a large one at a high scale)
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(FirstStartBounds(screen->availableGeometry()));
    else
        setGeometry(50, 50, 1221, 744);

    // 2. the month calendar, at the top of the navigation group
    dtval = new TDTavolin(ui->gb_Kalender);
    dtval->setObjectName(QStringLiteral("dtval"));
    dtval->setFixedSize(241, 208);
    ui->lay_Kalender->insertWidget(0, dtval, 0, Qt::AlignHCenter);
    dtval->setMondayFirst(true);
    connect(dtval, &TDTavolin::OnChange, this, &TtvMainForm::dtvalChange);
    // asked inside the calendar's own button and key handlers, outside any command
    dtval->setMarkSource([this](const QDate &first, const QDate &last) {
        QSet<QDate> days;
        TMeldung::Guard([&] { days = LoadMarkedDays(first, last); });
        return days;
    });
    dtval->setDayMarkSource([this](const QDate &first, const QDate &last) {
        QHash<QDate, TDayMark> marks;
        TMeldung::Guard([&] { marks = LoadDayMarks(first, last); });
        return marks;
    });

    // the note's scroll area is see-through, so the note sits on the group box as before
    ui->sca_Feiertag->viewport()->setAutoFillBackground(false);
    ui->lab_Feiertag->setAutoFillBackground(false);

    // 3. holiday note red (ApplyFarben) and bold; memo font 16 px
    QFont bold = ui->lab_Feiertag->font();
    bold.setBold(true);
    ui->lab_Feiertag->setFont(bold);
    QFont memoFont = ui->mem_Tageseintrag->font();
    memoFont.setPixelSize(16);
    ui->mem_Tageseintrag->setFont(memoFont);
    ui->mem_Tageseintrag->setReadOnly(true);

    // 6. calendar colours
    dtval->setDateColor(QColor(250, 248, 163));
    dtval->setDateFontColor(QColor(0, 0, 255));
    dtval->setWeekEndColor(QColor(254, 230, 218));
    dtval->setWeekEndFontColor(QColor(255, 0, 0));
    dtval->setHeaderColor(QColor(180, 226, 146));
    dtval->setHeaderFontColor(QColor(0, 0, 0));

    // commands: icons, buttons bound to actions, handlers
    struct Cmd {
        QAction *action;
        int icon;
        void (TtvMainForm::*handler)();
    };
    const Cmd cmds[] = {
        {ui->acliOpenDB, 0, &TtvMainForm::acliOpenDBExecute},
        {ui->acliCloseDB, 1, &TtvMainForm::acliCloseDBExecute},
        {ui->acliNewDB, 2, &TtvMainForm::acliNewDBExecute},
        {ui->acliExportDB, 3, &TtvMainForm::acliExportDBExecute},
        {ui->acliImportDB, 4, &TtvMainForm::acliImportDBExecute},
        {ui->acliExit, 5, &TtvMainForm::acliExitExecute},
        {ui->acliFindDB, 6, &TtvMainForm::acliFindDBExecute},
        {ui->acliFeiertage, 7, &TtvMainForm::acliFeiertageExecute},
        {ui->acliKontakte, 8, &TtvMainForm::acliKontakteExecute},
        {ui->acliHilfe, 9, &TtvMainForm::acliHilfeExecute},
        {ui->acliInfo, 10, &TtvMainForm::acliInfoExecute},
        {ui->mms_ExportKontakte, 3, &TtvMainForm::mms_ExportKontakteClick},
        {ui->pum_Kopieren, 20, &TtvMainForm::pum_KopierenClick},
        {ui->pum_Ausschneiden, 21, &TtvMainForm::pum_AusschneidenClick},
        {ui->pum_Einfuegen, 22, &TtvMainForm::pum_EinfuegenClick},
    };
    for (const Cmd &c : cmds) {
        c.action->setIcon(CommandIcon(c.icon));
        connect(c.action, &QAction::triggered, this, c.handler);
    }
    // restoring goes back in time: the refresh arrows of the image list
    ui->acliSicherungen->setIcon(CommandIcon(17));
    connect(ui->acliSicherungen, &QAction::triggered, this, &TtvMainForm::acliSicherungenExecute);
    // shortcuts of the window's actions work wherever the focus is in the window
    addActions({ui->acliOpenDB, ui->acliCloseDB, ui->acliNewDB, ui->acliExportDB, ui->acliImportDB,
                ui->acliExit, ui->acliFindDB, ui->acliFeiertage, ui->acliKontakte, ui->acliHilfe,
                ui->acliInfo});
    // The menu bar would show a top item's icon instead of its title, so the titles stand alone.
    // Menu items are named items of their own that follow their action.
    const auto item = [this](QMenu *menu, const char *name, QAction *action) {
        if (!action) {
            menu->addSeparator()->setObjectName(QLatin1String(name));
            return;
        }
        auto *mi = new QAction(action->icon(), action->text(), menu);
        mi->setObjectName(QLatin1String(name));
        // The window's action owns the key; the item only shows it after a tab. A second
        // binding of the same key would make it ambiguous whenever both match (a menu bar
        // left with the focus after Esc, for one) and then neither fires.
        mi->setToolTip(action->toolTip());
        mi->setStatusTip(action->statusTip());
        const auto follow = [mi, action] {
            mi->setEnabled(action->isEnabled());
            mi->setVisible(action->isVisible());
            const QString keys = action->shortcut().toString(QKeySequence::NativeText);
            mi->setText(keys.isEmpty() ? action->text()
                                       : action->text() + QLatin1Char('\t') + keys);
        };
        follow();
        connect(action, &QAction::changed, mi, follow);
        connect(mi, &QAction::triggered, action, &QAction::trigger);
        menu->addAction(mi);
    };
    item(ui->mm_Datenbank, "mmd_Open", ui->acliOpenDB);
    mmd_Zuletzt = ui->mm_Datenbank->addMenu(CommandIcon(0), tr("Zuletzt geöffnet", "mmd_Zuletzt"));
    mmd_Zuletzt->setObjectName(QStringLiteral("mmd_Zuletzt"));
    mmd_Zuletzt->menuAction()->setObjectName(QStringLiteral("mmd_Zuletzt"));
    connect(mmd_Zuletzt, &QMenu::aboutToShow, this, &TtvMainForm::FillRecentMenu);
    item(ui->mm_Datenbank, "mmd_Close", ui->acliCloseDB);
    item(ui->mm_Datenbank, "mmd_Neu", ui->acliNewDB);
    item(ui->mm_Datenbank, "mmd_Trenner1", nullptr);
    item(ui->mm_Datenbank, "mmd_Export", ui->acliExportDB);
    item(ui->mm_Datenbank, "mmd_Import", ui->acliImportDB);
    SetupImport();
    ui->mm_Datenbank->addMenu(mmd_ImportierenAus);
    item(ui->mm_Datenbank, "mmd_Sicherungen", ui->acliSicherungen);
    SetupNurLesen();

    acliBuchExport = new QAction(CommandIcon(18),
                                 tr("Tagebuch drucken / exportieren…", "rsbuchexport"), this);
    acliBuchExport->setObjectName(QStringLiteral("acliBuchExport"));
    connect(acliBuchExport, &QAction::triggered, this, &TtvMainForm::acliBuchExportExecute);
    addAction(acliBuchExport);
    item(ui->mm_Datenbank, "mmd_Buch", acliBuchExport);
    item(ui->mm_Datenbank, "mmd_AlsNeuSpeichern", acliAlsNeuSpeichern);
    SetupVerschluesselung();
    item(ui->mm_Datenbank, "mmd_Trenner3", nullptr);
    item(ui->mm_Datenbank, "mmd_Verschluesseln", acliVerschluesseln);
    item(ui->mm_Datenbank, "mmd_PasswortAendern", acliPasswortAendern);
    item(ui->mm_Datenbank, "mmd_Entschluesseln", acliEntschluesseln);
    ui->mm_Datenbank->addMenu(mmd_Sperren);
    item(ui->mm_Datenbank, "mmd_Trenner2", nullptr);
    item(ui->mm_Datenbank, "mmd_Exit", ui->acliExit);
    item(ui->mm_Eintrag, "mms_Suchen", ui->acliFindDB);
    item(ui->mm_Eintrag, "mms_Feiertage", ui->acliFeiertage);
    item(ui->mm_Eintrag, "mms_Kontakte", ui->acliKontakte);
    item(ui->mm_Eintrag, "mms_Trenner1", nullptr);
    ui->mm_Eintrag->addAction(ui->mms_ExportKontakte);
    item(ui->mm_Info, "mmi_Hilfe", ui->acliHilfe);
    item(ui->mm_Info, "mmi_Info", ui->acliInfo);

    struct Bound {
        QToolButton *button;
        QAction *action;
        const char *hint;
    };
    const Bound bound[] = {
        {ui->bbt_DBOpen, ui->acliOpenDB, nullptr},
        {ui->bbt_DBClose, ui->acliCloseDB, QT_TR_NOOP("... dieses Kalenders")},
        {ui->bbt_DBNeu, ui->acliNewDB, nullptr},
        {ui->bbt_DBExport, ui->acliExportDB, QT_TR_NOOP("... dieses Kalenders als SQL-Dump")},
        {ui->bbt_DBImport, ui->acliImportDB, QT_TR_NOOP("... eines Kalenders als SQL-Dump")},
        {ui->bbt_Exit, ui->acliExit, nullptr},
        {ui->bbt_Feiertag, ui->acliFeiertage, nullptr},
        {ui->bbt_Suchen, ui->acliFindDB, QT_TR_NOOP("... in diesem Kalender")},
        {ui->bbt_Kontakte, ui->acliKontakte, nullptr},
    };
    for (const Bound &b : bound) {
        b.button->setDefaultAction(b.action);
        if (b.hint) {
            b.button->setProperty(kOwnHint, tr(b.hint));
            b.button->setToolTip(tr(b.hint));
        }
    }
    struct Entry {
        QToolButton *button;
        int icon;
        void (TtvMainForm::*handler)();
    };
    const Entry entries[] = {
        {ui->bbt_PrevEntry, 11, &TtvMainForm::bbt_PrevEntryClick},
        {ui->bbt_NextEntry, 12, &TtvMainForm::bbt_NextEntryClick},
        {ui->bbt_AddEntry, 2, &TtvMainForm::bbt_AddEntryClick},
        {ui->bbt_SaveEntry, 13, &TtvMainForm::bbt_SaveEntryClick},
        {ui->bbt_DelEntry, 14, &TtvMainForm::bbt_DelEntryClick},
    };
    for (const Entry &e : entries) {
        e.button->setIcon(CommandIcon(e.icon));
        connect(e.button, &QToolButton::clicked, this, e.handler);
    }

    pu_PopUpMenu = new QMenu(this);
    pu_PopUpMenu->setObjectName(QStringLiteral("pu_PopUpMenu"));
    pu_PopUpMenu->addActions({ui->pum_Kopieren, ui->pum_Ausschneiden, ui->pum_Einfuegen});
    connect(ui->mem_Tageseintrag, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { TMeldung::Guard([this, p] { ShowMemoMenu(p); }); });
    connect(ui->mem_Tageseintrag, &QPlainTextEdit::textChanged, this,
            &TtvMainForm::mem_TageseintragChange);
    ui->mem_Tageseintrag->installEventFilter(this);
    ui->mem_Tageseintrag->viewport()->installEventFilter(this);
    // choosing another category is an edit of the entry, like typing
    connect(ui->chb_Kategorie, &QComboBox::currentIndexChanged, this, [this] {
        if (m_rows.empty() || m_options.KalNurLesen()) return;
        m_categoryPicked = true;
        MarkModified();
    });
    // A line of a megabyte without blanks would be laid out for seconds at word bounds.
    ui->mem_Tageseintrag->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_autoSave = new QTimer(this);
    m_autoSave->setObjectName(QStringLiteral("tmrAutoSave"));
    m_autoSave->setSingleShot(true);
    m_autoSave->setInterval(AutoSaveDelayMs);
    connect(m_autoSave, &QTimer::timeout, this,
            [this] { TMeldung::Guard([this] { SaveMemo(SaveReason::Pause); }); });
    m_pruefung = new TKalenderPruefung(this);
    connect(m_pruefung, &TKalenderPruefung::Finished, this, &TtvMainForm::CalendarChecked);
    m_checkRestart = new QTimer(this);
    m_checkRestart->setObjectName(QStringLiteral("tmrPruefungNeustart"));
    m_checkRestart->setSingleShot(true);
    m_checkRestart->setInterval(CheckRestartDelayMs);
    connect(m_checkRestart, &QTimer::timeout, this, [this] { TMeldung::Guard([this] { RestartCheck(); }); });

    // 7. no entry yet
    m_DayEntryNo = 0;
    m_DayEntryCount = 0;

    // 8. settings start-up
    QString roaming;
    try {
        roaming = m_options.AppRoaming();
    } catch (const TavolinError &e) {
        TMeldung::ShowError(e.message());
    }
    QString folder = roaming;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    m_options.setPrgConfFile(folder + m_options.ProgKonfigName());
    // Without a settings folder nothing is read or written (never into the root folder).
    xmlMainForm.setFileName(roaming.isEmpty() ? QString() : m_options.PrgConfFile());
    try {
        xmlMainForm.Restore();
        xmlMainForm.RestoreGeometry(this);
    } catch (const TavolinError &e) {
        TMeldung::ShowError(tr("Fehler beim Laden der Einstellungen:", "err_load_opts") +
                                QLatin1Char('\n') + e.message());
    }
    LoadOptions();
    SetupRechtschreibung();
    // memo, category box and calendar in the colours the settings ask for
    SetupSystemFarben();
    SetupStartSeite();
    SetupRueckblick();
    SperrenLaden();

    // 9., 10.
    setWindowTitle(m_options.ProgShrtName());
    // the window icon follows the first paint (paintEvent): on X11 it is drawn at four sizes
    // from its SVG when the window is created, which would hold up the first show
    ui->bbt_DBOpen->setFocus();

    // 11. the wake-up channel: event driven on the GUI thread, no polling timer needed
    SoloServer = new TSoloServer(this);
    SoloServer->setObjectName(QStringLiteral("SoloServer"));
    connect(SoloServer, &TSoloServer::messageReceived, this, &TtvMainForm::SoloServerMessage);
    // listening before the first show: a second start never finds the channel missing
    StartSoloServer();
    ShowStatus(false);
}

QRect TtvMainForm::FirstStartBounds(const QRect &available) {
    const QRect inner = available.adjusted(FrameLeft, FrameTop, -FrameRight, -FrameBottom);
    const int width = std::min(1221, inner.width());
    const int height = std::min(744, inner.height());
    // 50, 50 where the window fits there, else as far up and left as it must go
    const int left = std::clamp(available.left() + 50, inner.left(),
                                std::max(inner.left(), inner.right() + 1 - width));
    const int top = std::clamp(available.top() + 50, inner.top(),
                               std::max(inner.top(), inner.bottom() + 1 - height));
    return QRect(left, top, width, height);
}

QString TtvMainForm::SoloServerName(const QString &serverId) {
    const QString folder = SoloFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Tavolin.") + serverId;
}

void TtvMainForm::StartSoloServer() {
    const QString name = SoloServerName();
    if (SoloServer->isListening() || name.isEmpty()) return;
    SoloServer->listen(name);
}

void TtvMainForm::SoloServerMessage() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void TtvMainForm::paintEvent(QPaintEvent *event) {
    QMainWindow::paintEvent(event);
    if (m_iconRequested) return;
    m_iconRequested = true;
    QTimer::singleShot(0, this, [this] { setWindowIcon(ProgramIcon()); });
}

void TtvMainForm::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    TMeldung::Guard([this] { FormShow(); });
}

void TtvMainForm::FitButtons() {
    for (QToolButton *b : findChildren<QToolButton *>()) {
        // the designed size, as the form gives it, is kept as the least
        QVariant designed = b->property(kDesignedSize);
        if (!designed.isValid()) {
            if (b->minimumSize() != b->maximumSize()) continue;
            designed = b->minimumSize();
            b->setProperty(kDesignedSize, designed);
        }
        b->setFixedSize(designed.toSize().expandedTo(b->sizeHint()));
    }
}

void TtvMainForm::FormShow() {
    m_options.setAktJahr(dtval->KalDatum().year());
    StartSoloServer();
    ui->acliExit->setText(tr("Beenden", "rsbeenden")); // the button and mmd_Exit follow
    FitButtons();
    ShowStatus(m_options.isDBOpen());
    if (!m_shownOnce) {
        m_shownOnce = true;
        // the note of the start date, before any calendar is open
        ShowHolidayNote(HolidayNote(dtval->KalDatum()));
    }
}

void TtvMainForm::closeEvent(QCloseEvent *event) {
    // a save that failed in any way leaves the choice to the user
    bool saved = false;
    TMeldung::Guard([this, &saved] { saved = SaveMemo(SaveReason::Close); });
    if (!saved && TMeldung::ShowQuestion(
                      tr("Der geänderte Text konnte nicht gespeichert werden und geht beim Beenden "
                         "verloren.\nTrotzdem beenden?",
                         "do_beenden_ungespeichert")) != TMeldung::Wahl::Ja) {
        event->ignore();
        return;
    }
    m_MemoModified = false;
    // each step runs also when the one before failed: the window closes in any case
    TMeldung::Guard([this] { FinishCheck(); });
    TMeldung::Guard([this] { SicherungBeimSchliessen(); });
    TMeldung::Guard([this] { CloseCalendar(); });
    TMeldung::Guard([this] {
        SaveOptions();
        xmlMainForm.StoreGeometry(this);
        try {
            xmlMainForm.Save();
        } catch (const TavolinError &e) {
            throw TavolinError(tr("Fehler beim Speichern der Einstellungen:", "err_save_opts") +
                               QLatin1Char('\n') + e.message());
        }
    });
    SoloServer->close();
    event->accept();
}

void TtvMainForm::LoadOptions() {
    const QString dir = xmlMainForm.ReadString(QStringLiteral("kalDirname"));
    const QString name = xmlMainForm.ReadString(QStringLiteral("kalDatname"));
    const QString dump = xmlMainForm.ReadString(QStringLiteral("dmpDirName"));
    const QString lib = xmlMainForm.ReadString(QStringLiteral("libSqlite"));
    m_options.setDatenbankVerz(dir);
    m_options.setDatenbankName(name);
    m_options.setExportVerz(dump);
    m_options.setDruckVerz(xmlMainForm.ReadString(QStringLiteral("druckDirName")));
    if (!lib.isEmpty()) m_options.setsqlitelib(lib);
    m_recent.clear();
    for (int i = 1; i <= MaxRecent; ++i) {
        const QString path = xmlMainForm.ReadString(QStringLiteral("zuletzt%1").arg(i));
        if (!path.isEmpty() && !m_recent.contains(path)) m_recent << path;
    }
}

void TtvMainForm::SaveOptions() {
    xmlMainForm.WriteString(QStringLiteral("libSqlite"), m_options.sqlitelib());
    // a copy looked at is not the calendar the next start offers: the one it came from is
    const bool kopie = m_options.KalNurLesen() && !m_vorNurLesen.isEmpty();
    const QFileInfo vorher(m_vorNurLesen);
    xmlMainForm.WriteString(QStringLiteral("kalDirname"),
                            kopie ? vorher.absolutePath() + QLatin1Char('/')
                                  : m_options.DatenbankVerz());
    xmlMainForm.WriteString(QStringLiteral("kalDatname"),
                            kopie ? vorher.fileName() : m_options.DatenbankName());
    xmlMainForm.WriteString(QStringLiteral("dmpDirName"), m_options.ExportVerz());
    xmlMainForm.WriteString(QStringLiteral("druckDirName"), m_options.DruckVerz());
    for (int i = 1; i <= MaxRecent; ++i)
        xmlMainForm.WriteString(QStringLiteral("zuletzt%1").arg(i), m_recent.value(i - 1));
}

// --- handler plumbing ---

void TtvMainForm::Command(const std::function<void()> &body) {
    TMeldung::Guard([this, &body] { OneBox(body); });
    ShowStatus(m_options.isDBOpen());
}

void TtvMainForm::ShowStatus(bool open) {
    // a backup copy looked at: shown, searched, exported, never written
    const bool nurLesen = open && m_options.KalNurLesen();
    const bool schreiben = open && !nurLesen;
    QString name = tr("nicht geöffnet", "rsnichtgeffnet");
    qint64 index = 0;
    int count = 0;
    if (open) {
        name = m_options.DatenbankName();
        if (m_options.TagMaxIndex() != 0) {
            index = m_options.TagAktIndex();
            count = m_options.TagSaetze();
        }
    }
    QString calName =
        TOptionClass::Format(tr("Kalender: %s, %d Einträge.", "rskalendereint"), {name, count});
    if (nurLesen) calName += QLatin1Char(' ') + tr("Sicherung, nur lesen.", "rsnurlesen_status");
    if (open && m_kalender.Verschluesselt())
        calName += QLatin1Char(' ') + tr("Verschlüsselt.", "rsverschluesselt_status");
    ui->lab_CalName->setText(calName);
    ui->lab_AktKalEintrag->setText(
        TOptionClass::Format(tr("Eintrag %d von %d, Index: %d", "rseintragvonin"),
                             {m_DayEntryNo, m_DayEntryCount, index}));
    setWindowTitle(nurLesen ? tr("%1 — %2 (Sicherung, nur lesen)", "titel_nurlesen")
                                  .arg(m_options.ProgShrtName(), name)
                            : m_options.ProgShrtName());
    lab_NurLesen->setVisible(nurLesen);
    VerschluesselungZeigen();

    for (QWidget *w : {static_cast<QWidget *>(ui->mem_Tageseintrag),
                       static_cast<QWidget *>(ui->bbt_NextEntry),
                       static_cast<QWidget *>(ui->bbt_PrevEntry)})
        w->setEnabled(open);
    for (QWidget *w :
         {static_cast<QWidget *>(ui->chb_Kategorie), static_cast<QWidget *>(ui->bbt_AddEntry),
          static_cast<QWidget *>(ui->bbt_SaveEntry), static_cast<QWidget *>(ui->bbt_DelEntry)})
        w->setEnabled(schreiben);
    // the text can still be selected and copied
    if (nurLesen) ui->mem_Tageseintrag->setReadOnly(true);
    for (QAction *a : {ui->acliCloseDB, ui->acliExportDB, ui->acliFindDB, ui->acliFeiertage,
                       ui->acliKontakte, ui->mms_ExportKontakte, acliBuchExport})
        a->setEnabled(open);
    // a copy's own copies are no calendar's backups: restoring from them would write the copy
    for (QAction *a : {ui->acliImportDB, ui->acliSicherungen})
        a->setEnabled(schreiben);
    acliAlsNeuSpeichern->setEnabled(nurLesen);
    acliAlsNeuSpeichern->setVisible(nurLesen);
    for (QAction *a : {ui->pum_Ausschneiden, ui->pum_Einfuegen})
        a->setEnabled(!nurLesen);
    for (QAction *a : {ui->acliOpenDB, ui->acliNewDB, ui->acliExit, ui->acliHilfe, ui->acliInfo})
        a->setEnabled(true);
    // the hint names "neu", which only an open calendar offers
    ui->mem_Tageseintrag->setPlaceholderText(
        !open || !m_rows.empty() ? QString()
        : nurLesen ? tr("Kein Eintrag an diesem Tag.", "rskeineintrag_nurlesen")
                   : tr("Kein Eintrag an diesem Tag. Mit „neu“ wird einer angelegt.",
                        "rskeineintrag"));
    for (QToolButton *b : findChildren<QToolButton *>()) {
        const QVariant own = b->property(kOwnHint);
        if (own.isValid()) b->setToolTip(own.toString());
    }
    // no calendar: the start page; text kept from a calendar closed for damage stays in view
    ShowStartSeite(!open && ui->mem_Tageseintrag->document()->isEmpty());
}

// --- commands whose windows come with their own modules ---

void TtvMainForm::acliExitExecute() {
    close();
}

// Hands a command to the window that serves it; the calendar is left in a clean state first.
void TtvMainForm::Delegate(void (TtvMainForm::*request)(), bool commitFirst) {
    const auto run = [this, request, commitFirst] {
        if (commitFirst && !CommitPendingEdit()) return;
        if (isSignalConnected(QMetaMethod::fromSignal(request)))
            emit(this->*request)();
        else
            TMeldung::ShowInfo(m_options.NotYetProgrammed());
    };
    if (commitFirst)
        Command(run);
    else
        TMeldung::Guard(run);
}

void TtvMainForm::acliExportDBExecute() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        ExportCommand(TDumpKind::Kalender);
    });
}
void TtvMainForm::acliImportDBExecute() {
    Command([this] {
        if (m_options.KalNurLesen() || !CommitPendingEdit()) return;
        // The import owns the connection until it ends: the background check stops now, may
        // not start again while the import turns the event loop, and resumes after a pause.
        PauseCheck();
        ++m_holdCheck;
        const auto release = qScopeGuard([this] {
            --m_holdCheck;
            if (!m_checkOwed.isEmpty()) m_checkRestart->start();
        });
        ImportCommand();
    });
}
void TtvMainForm::mms_ExportKontakteClick() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        ExportCommand(TDumpKind::KontakteFeiertage);
    });
}
void TtvMainForm::acliFindDBExecute() {
    Delegate(&TtvMainForm::findRequested, true);
}
void TtvMainForm::acliFeiertageExecute() {
    Delegate(&TtvMainForm::feiertageRequested, true);
}
void TtvMainForm::acliKontakteExecute() {
    Delegate(&TtvMainForm::kontakteRequested, true);
}
void TtvMainForm::acliHilfeExecute() {
    Delegate(&TtvMainForm::hilfeRequested, false);
}
void TtvMainForm::acliInfoExecute() {
    Delegate(&TtvMainForm::infoRequested, false);
}
