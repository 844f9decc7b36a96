// Calendar files, the day-entry store and the special days of the main window.
#include "tvmain.h"

#include "ui_tvmain.h"

#include "datumclass.h"
#include "dtavolin.h"
#include "kalcheck.h"
#include "kaldatmod.h"
#include "meldung.h"
#include "optionclass.h"
#include "sqlite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <limits>
#include <sqlite3.h>

namespace {
QString dbMessage(const QSqlQuery &q) {
    return TSqlite::ErrorText(q.lastError());
}

void run(QSqlQuery &q, const QString &sql) {
    if (!q.exec(sql)) throw TavolinError(dbMessage(q));
}

// Keeps the window painted while a long check or index build runs on the GUI thread. The
// dialog is modal and user input waits until it is gone, so nobody acts on a half-opened
// calendar.
class TBusyWindow {
public:
    TBusyWindow(QWidget *parent, const QString &title) : m_parent(parent), m_title(title) {
        m_clock.start();
    }
    ~TBusyWindow() {
        if (m_db) TKalenderCheck::SetProgress(m_db, nullptr);
        delete m_dialog;
    }
    TBusyWindow(const TBusyWindow &) = delete;
    TBusyWindow &operator=(const TBusyWindow &) = delete;

    void setText(const QString &text) {
        m_text = text;
        if (m_dialog) m_dialog->setLabelText(text);
    }
    // Statements run on `db` from now on keep the window painted.
    void watch(QSqlDatabase &db) {
        const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
        if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return;
        m_db = *static_cast<sqlite3 *const *>(v.constData());
        if (m_db) TKalenderCheck::SetProgress(m_db, &m_tick);
    }
    const std::function<void()> &tick() const { return m_tick; }

private:
    void onTick() {
        // a short wait shows nothing; from then on the window is repainted about 20 times a second
        if (m_clock.elapsed() < 300 || (m_dialog && m_lastUpdate.elapsed() < 50)) return;
        if (!m_dialog) {
            m_dialog = new QProgressDialog(m_text, QString(), 0, 0, m_parent);
            m_dialog->setObjectName(QStringLiteral("dlgKalenderPruefen"));
            m_dialog->setWindowTitle(m_title);
            m_dialog->setWindowModality(Qt::WindowModal);
            m_dialog->setMinimumDuration(0);
            m_dialog->setAutoClose(false);
            m_dialog->setAutoReset(false);
            m_dialog->show();
        }
        m_lastUpdate.start();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    QWidget *m_parent;
    QString m_title;
    QPointer<QProgressDialog> m_dialog;
    QString m_text;
    QElapsedTimer m_clock;
    QElapsedTimer m_lastUpdate;
    sqlite3 *m_db = nullptr;
    std::function<void()> m_tick = [this] { onTick(); };
};

// The open dialog adds ".db" to a name typed without one. A calendar made with exactly the
// name typed ("Tagebuch") is opened by that name when no "Tagebuch.db" exists beside it.
class TKalenderOeffnenDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override {
        setDefaultSuffix(QStringLiteral("db"));
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !QFileInfo::exists(files.first()) &&
            files.first().endsWith(QLatin1String(".db"))) {
            const QFileInfo bare(files.first().chopped(3));
            if (bare.isFile()) setDefaultSuffix(QString());
        }
        QFileDialog::accept();
    }
};

QString withSeparator(QString dir) {
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}
} // namespace

QString TtvMainForm::DateKey() const {
    return TOptionClass::SqlDate(dtval->KalDatum());
}

// --- calendar lifecycle ---

bool TtvMainForm::OpenCalendar() {
    bool result = false;
    if (m_options.isDBOpen()) CloseCalendar();
    QSqlDatabase db = m_kdmod->kalConn();
    try {
        Tkdmod::Connect(db, m_options.DatenbankVerz() + m_options.DatenbankName(), false);
        m_kalKennung = Tkdmod::Kennung(db.databaseName());
        result = db.isOpen();
        if (result) {
            QSqlQuery q(db);
            run(q, QStringLiteral("PRAGMA user_version;"));
            const qint64 userVersion = q.next() ? q.value(0).toLongLong() : -1;
            q.finish();
            run(q, QStringLiteral("PRAGMA application_id;"));
            const qint64 appId = q.next() ? q.value(0).toLongLong() : -1;
            q.finish();
            if (appId != m_options.ProgrammID() || userVersion != m_options.NutzerID())
                throw TavolinError(
                    tr("Der Kalender stammt nicht von Tavolin.", "err_wrong_dbversion"));
            CheckCalendar(db);
        }
    } catch (const TavolinError &e) {
        QString message = e.message();
        if (message.contains(QLatin1String("malformed")) ||
            message.contains(QLatin1String("not a database")))
            message = DamagedText(message);
        TMeldung::ShowError(tr("Fehler beim Öffnen des Kalenders:", "err_open_kalender") +
                                QLatin1Char('\n') + message);
        if (db.isOpen()) CloseCalendar();
        result = false;
    }
    return result;
}

bool TtvMainForm::CreateCalendar() {
    bool result = false;
    QSqlDatabase db = m_kdmod->kalConn();
    try {
        Tkdmod::Connect(db, m_options.DatenbankVerz() + m_options.DatenbankName(), true);
        m_kalKennung = Tkdmod::Kennung(db.databaseName());
        QSqlQuery q(db);
        QStringList statements = {
            m_options.NutzerPragma(), m_options.ProgramPragma(), m_options.SQLTagDrop(),
            m_options.SQLKatDrop(),   m_options.SQLKonDrop(),    m_options.SQLTagCreate(),
            m_options.SQLKatCreate(), m_options.SQLKonCreate(),  m_options.SQLTagIndex(),
            m_options.SQLKatIndex(),  m_options.SQLKonIndex()};
        statements += m_options.SQLKatInsert();
        statements += m_options.SQLTagLookupIndexes();
        for (const QString &sql : statements)
            run(q, sql); // autocommit: each statement is committed at once
        result = true;
    } catch (const TavolinError &e) {
        TMeldung::ShowError(tr("Fehler beim Anlegen eines neuen Kalenders:", "err_new_kal") +
                                QLatin1Char('\n') + e.message());
        // never leave a half-made calendar connected
        Tkdmod::Disconnect(db);
    }
    return result;
}

// Refuses what the program could not work with, before anything is written: a calendar
// without the program's tables, one that cannot be written, a damaged one. Large files are
// checked whole after the window shows, on their own connection.
void TtvMainForm::CheckCalendar(QSqlDatabase db) {
    const QString fileName = db.databaseName();
    const QString missing = TKalenderCheck::MissingSchema(db);
    if (!missing.isEmpty())
        throw TavolinError(
            tr("Dem Kalender fehlt „%1“. Er wurde nicht geöffnet, die Datei wurde nicht verändert.")
                .arg(missing));
    QSqlQuery q(db);
    bool indexesMissing = false;
    run(q, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                          "('TAGDATUM', 'TAGKATEGORIE');"));
    indexesMissing = !q.next() || q.value(0).toInt() < m_options.SQLTagLookupIndexes().size();
    q.finish();
    const bool checkNow = m_checkedFile != fileName &&
                          (indexesMissing || QFileInfo(fileName).size() <= m_wholeCheckLimit);
    // an older calendar on its first open: seconds of checking and indexing on a large diary
    std::unique_ptr<TBusyWindow> busy;
    if (indexesMissing) busy = std::make_unique<TBusyWindow>(this, m_options.ProgShrtName());
    if (checkNow) {
        if (busy) busy->setText(tr("Der Kalender wird geprüft …", "rskalenderpruefen"));
        const TKalenderCheck::Result result =
            TKalenderCheck::Run(fileName, busy ? busy->tick() : std::function<void()>());
        if (!result.damage.isEmpty()) throw TavolinError(DamagedText(result.damage));
        if (result.finished) m_checkedFile = fileName;
        if (result.badDates.count > 0) {
            const TKalenderCheck::BadDates bad = result.badDates;
            // told once the calendar shows, not in the middle of opening it
            QTimer::singleShot(0, this, [this, bad] { ReportBadDates(bad.count, bad.firstIndex); });
        }
    }
    // Every change is written at once; a calendar we cannot write to would lose work. A
    // real write rolled back proves the file and its folder (for the journal) are writable.
    if (!QFileInfo(fileName).isWritable())
        throw TavolinError(tr("Die Datei ist schreibgeschützt."));
    try {
        run(q, QStringLiteral("BEGIN IMMEDIATE;"));
        const bool written = q.exec(m_options.NutzerPragma());
        const QString why = dbMessage(q);
        q.exec(QStringLiteral("ROLLBACK;"));
        if (!written) throw TavolinError(why);
    } catch (const TavolinError &e) {
        if (e.message().contains(QLatin1String("locked"))) throw;
        throw TavolinError(tr("Die Datei ist schreibgeschützt."));
    }
    // Without these a day load reads the whole diary; older calendars get them once, and
    // only now that the file is known to be sound and writable.
    if (indexesMissing) {
        busy->setText(tr("Suchindizes werden angelegt …", "rsindizesanlegen"));
        busy->watch(db);
        for (const QString &sql : m_options.SQLTagLookupIndexes())
            run(q, sql);
    }
    busy.reset();
    if (m_checkedFile != fileName && !checkNow) {
        m_checkOwed = fileName;
        m_pruefung->Start(fileName);
    }
}

bool TtvMainForm::CheckRunning() const {
    return m_pruefung && m_pruefung->isRunning();
}

void TtvMainForm::PauseCheck() {
    if (m_checkOwed.isEmpty()) return;
    // the check's read lock would make the write wait, and fail on a large file
    if (m_pruefung->isRunning()) m_pruefung->Cancel();
    m_checkRestart->start();
}

void TtvMainForm::RestartCheck() {
    if (m_holdCheck > 0 || m_autoSave->isActive()) {
        // still busy: a write is coming
        m_checkRestart->start();
        return;
    }
    const QString open = m_options.DatenbankVerz() + m_options.DatenbankName();
    if (!m_options.isDBOpen() || m_checkOwed.isEmpty() || m_checkOwed != open ||
        m_pruefung->isRunning())
        return;
    m_pruefung->Start(m_checkOwed);
}

void TtvMainForm::FinishCheck() {
    m_checkRestart->stop();
    const QString fileName = m_checkOwed;
    const QString open = m_options.DatenbankVerz() + m_options.DatenbankName();
    if (fileName.isEmpty() || !m_options.isDBOpen() || fileName != open) {
        m_checkOwed.clear();
        return;
    }
    m_pruefung->Cancel();
    TKalenderCheck::Result result;
    {
        TBusyWindow busy(this, m_options.ProgShrtName());
        busy.setText(tr("Der Kalender wird geprüft …", "rskalenderpruefen"));
        result = TKalenderCheck::Run(fileName, busy.tick());
    }
    m_checkOwed.clear();
    if (!result.damage.isEmpty()) {
        TMeldung::ShowError(
            tr("Der Kalender ist beschädigt. Bitte prüfen Sie eine Sicherungskopie.\n(SQLite: %1)",
               "err_beschaedigt_beim_schliessen")
                .arg(result.damage));
        return;
    }
    if (result.finished) m_checkedFile = fileName;
    if (result.badDates.count > 0)
        ReportBadDates(result.badDates.count, result.badDates.firstIndex);
}

QString TtvMainForm::DamagedText(const QString &detail) const {
    return tr("Der Kalender ist beschädigt. Er wurde nicht zum Schreiben geöffnet, die Datei "
              "wurde nicht verändert.\n(SQLite: %1)")
        .arg(detail);
}

void TtvMainForm::CalendarChecked(const QString &fileName, const TKalenderCheck::Result &result) {
    Guard([&] {
        const QString open = m_options.DatenbankVerz() + m_options.DatenbankName();
        if (!m_options.isDBOpen() || QFileInfo(open) != QFileInfo(fileName)) return;
        // an interrupted check is owed still; it starts again at the next pause
        if (!result.finished) return;
        if (fileName == m_checkOwed) m_checkOwed.clear();
        if (!result.damage.isEmpty()) {
            CloseForDamage(result.damage);
            return;
        }
        if (result.finished) m_checkedFile = fileName;
        if (result.badDates.count > 0)
            ReportBadDates(result.badDates.count, result.badDates.firstIndex);
    });
}

bool TtvMainForm::DamageFound(const QString &message) {
    if (!message.contains(QLatin1String("database disk image is malformed")) &&
        !message.contains(QLatin1String("file is not a database")))
        return false;
    // every later read of the same damage stays quiet: the calendar is closed already
    if (m_options.isDBOpen()) CloseForDamage(message);
    return true;
}

void TtvMainForm::CloseForDamage(const QString &detail) {
    // the text in the memo stays, so the user can still copy it
    CloseCalendar();
    ShowStatus(false);
    TMeldung::ShowError(tr("Der Kalender ist beschädigt und wurde geschlossen, damit nichts "
                               "mehr hineingeschrieben wird.\n(SQLite: %1)")
                                .arg(detail));
}

void TtvMainForm::ReportBadDates(qint64 count, qint64 firstIndex) {
    TMeldung::ShowInfo(tr("Einträge ohne gültiges Datum: %1. Sie erscheinen an keinem Tag; "
                              "der erste hat den Index %2.",
                              "rsungueltigesdatum")
                               .arg(count)
                               .arg(firstIndex));
}

void TtvMainForm::CloseCalendar() {
    if (m_pruefung) m_pruefung->Cancel();
    m_rows.clear();
    m_current = 0;
    if (m_kdmod) Tkdmod::Disconnect(m_kdmod->kalConn());
    m_kalKennung = TDateiKennung();
    m_options.setisDBOpen(false);
    m_options.setTagLoaded(false);
    m_options.setTagSaetze(0);
    m_options.setTagMaxIndex(0);
    m_options.setTagAktIndex(0);
    m_options.setFTageLoaded(false);
    m_options.setKatLoaded(false);
    m_options.setKatMaxIndex(0);
    m_DayEntryNo = 0;
    m_DayEntryCount = 0;
    m_marksFailed = false;
    m_birthdays.clear();
    RefreshMarkedDays();
}

bool TtvMainForm::LoadCategories() {
    if (!m_options.isDBOpen()) return false;
    try {
        QSqlQuery q(m_kdmod->kalConn());
        q.setForwardOnly(true);
        run(q, m_options.SelectStar() + m_options.KatTabName());
        QStringList names;
        while (q.next())
            names << q.value(m_options.KatColKategorie()).toString();
        m_options.setKategorie(names);
        const QSignalBlocker quiet(ui->chb_Kategorie); // the program's change is no edit
        ui->chb_Kategorie->clear();
        m_options.setKatMaxIndex(static_cast<int>(names.size()));
        ui->chb_Kategorie->addItems(names);
        ui->chb_Kategorie->setCurrentIndex(0);
        return true;
    } catch (const TavolinError &e) {
        if (!DamageFound(e.message()))
            TMeldung::ShowError(tr("Fehler beim Laden der Kategorie:", "err_load_category") +
                                    QLatin1Char('\n') + e.message());
        return false;
    }
}

qint64 TtvMainForm::ReadMaxIndex() {
    QSqlQuery q(m_kdmod->kalConn());
    q.setForwardOnly(true);
    run(q, m_options.SQLTagMaxIdx());
    const QString maxText = q.next() ? q.value(QStringLiteral("maxIndex")).toString() : QString();
    return maxText.isEmpty() ? 0 : maxText.toLongLong();
}

bool TtvMainForm::LoadMaxIndex() {
    if (!m_options.isDBOpen()) return false;
    try {
        m_options.setTagMaxIndex(ReadMaxIndex());
        // counted in SQL: a large diary must not be fetched row by row
        QSqlQuery q(m_kdmod->kalConn());
        q.setForwardOnly(true);
        run(q, QStringLiteral("SELECT COUNT(*) FROM ") + m_options.TagTabName());
        const int count = q.next() ? q.value(0).toInt() : 0;
        // an emptied diary counts 0, not the number it had before
        m_options.setTagSaetze(count);
        return count > 0;
    } catch (const TavolinError &e) {
        if (!DamageFound(e.message()))
            TMeldung::ShowError(m_options.ErrMaxIdx() + QLatin1Char('\n') + e.message());
        return false;
    }
}

bool TtvMainForm::EntryCountChanged(int delta) {
    if (!m_options.isDBOpen()) return false;
    // COUNT(*) walks a whole index: on a large diary that is most of an add or a delete
    const qint32 count = std::max(0, m_options.TagSaetze() + delta);
    m_options.setTagSaetze(count);
    if (delta < 0) {
        try {
            m_options.setTagMaxIndex(ReadMaxIndex());
        } catch (const TavolinError &e) {
            if (!DamageFound(e.message()))
                TMeldung::ShowError(m_options.ErrMaxIdx() + QLatin1Char('\n') + e.message());
            return false;
        }
    }
    return count > 0;
}

void TtvMainForm::OpenSequence(qint64 index, bool withSpecialDays) {
    m_options.setKatLoaded(LoadCategories());
    m_options.setMaxIndexLoaded(LoadMaxIndex());
    if (withSpecialDays) m_options.setFTageLoaded(LoadSpecialDays());
    LoadBirthdays();
    m_options.setTagAktIndex(index);
    m_options.setTagLoaded(LoadDayEntries(index));
    ShowHolidayNote(HolidayNote(dtval->KalDatum()));
    RefreshMarkedDays();
}

// --- commands ---

void TtvMainForm::acliOpenDBExecute() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        TKalenderOeffnenDialog dlg(this);
        dlg.setObjectName(QStringLiteral("kalOpenDialog"));
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setWindowTitle(m_options.ProgShrtName() + tr(" öffnen", "do_open_datei"));
        dlg.setNameFilters(TOptionClass::FileDialogFilters(m_options.DatenbankFilter()));
        dlg.setDefaultSuffix(QStringLiteral("db"));
        if (!m_options.DatenbankVerz().isEmpty()) dlg.setDirectory(m_options.DatenbankVerz());
        if (!m_options.DatenbankName().isEmpty()) dlg.selectFile(m_options.DatenbankName());
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
        OpenChosenFile(dlg.selectedFiles().constFirst());
    });
}

void TtvMainForm::OpenChosenFile(const QString &path) {
    const QFileInfo chosen(path);
    FinishCheck();
    SicherungBeimSchliessen();
    m_options.setDatenbankVerz(withSeparator(chosen.absolutePath()));
    m_options.setDatenbankName(chosen.fileName());
    m_options.setisDBOpen(OpenCalendar());
    OpenSequence(0, true);
    if (m_options.isDBOpen()) AddRecentFile(chosen.absoluteFilePath());
}

void TtvMainForm::OpenRecentFile(const QString &path) {
    Command([this, path] {
        if (!CommitPendingEdit()) return;
        OpenChosenFile(path);
    });
}

void TtvMainForm::AddRecentFile(const QString &path) {
    m_recent.removeAll(path);
    m_recent.prepend(path);
    while (m_recent.size() > MaxRecent)
        m_recent.removeLast();
}

void TtvMainForm::RemoveMissingRecentFiles() {
    m_recent.removeIf([](const QString &path) { return !QFileInfo(path).isFile(); });
}

void TtvMainForm::ClearRecentFiles() {
    m_recent.clear();
}

void TtvMainForm::FillRecentMenu() {
    mmd_Zuletzt->clear();
    bool missing = false;
    for (int i = 0; i < m_recent.size(); ++i) {
        const QString path = m_recent.at(i);
        const QFileInfo info(path);
        // "&1 Tagebuch.db  (/home/anna/Kalender)": a key, the name, and where it lies
        QString name = info.fileName();
        QString folder = QDir::toNativeSeparators(info.absolutePath());
        name.replace(QLatin1Char('&'), QLatin1String("&&")); // no key of its own
        folder.replace(QLatin1Char('&'), QLatin1String("&&"));
        QString text = QStringLiteral("&%1 %2  (%3)").arg(i + 1).arg(name, folder);
        QAction *a = mmd_Zuletzt->addAction(text);
        a->setObjectName(QStringLiteral("mmd_Zuletzt%1").arg(i + 1));
        a->setToolTip(path);
        if (!info.isFile()) {
            a->setEnabled(false);
            a->setText(text + QLatin1Char(' ') + tr("– nicht gefunden", "rszuletztfehlt"));
            missing = true;
        }
        connect(a, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
    }
    if (m_recent.isEmpty()) {
        mmd_Zuletzt->addAction(tr("(keine)", "rszuletztleer"))->setEnabled(false);
        return;
    }
    mmd_Zuletzt->addSeparator();
    QAction *removeMissing =
        mmd_Zuletzt->addAction(tr("Fehlende Kalender entfernen", "rszuletztfehlende"));
    removeMissing->setObjectName(QStringLiteral("mmd_ZuletztFehlende"));
    removeMissing->setEnabled(missing);
    connect(removeMissing, &QAction::triggered, this, &TtvMainForm::RemoveMissingRecentFiles);
    QAction *clear = mmd_Zuletzt->addAction(tr("Liste leeren", "rszuletztleeren"));
    clear->setObjectName(QStringLiteral("mmd_ZuletztLeeren"));
    connect(clear, &QAction::triggered, this, &TtvMainForm::ClearRecentFiles);
}

void TtvMainForm::acliNewDBExecute() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        QFileDialog dlg(this);
        dlg.setObjectName(QStringLiteral("kalSaveDialog"));
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setWindowTitle(m_options.ProgShrtName() + tr(" neu anlegen", "do_neu_datei"));
        dlg.setNameFilters(TOptionClass::FileDialogFilters(m_options.DatenbankFilter()));
        if (!m_options.DatenbankVerz().isEmpty()) dlg.setDirectory(m_options.DatenbankVerz());
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
        const QFileInfo chosen(dlg.selectedFiles().constFirst());
        if (chosen.exists())
            throw TavolinError(tr("Dieser Kalender existiert schon!", "err_file_exists"));
        FinishCheck();
        SicherungBeimSchliessen();
        m_options.setDatenbankVerz(withSeparator(chosen.absolutePath()));
        m_options.setDatenbankName(chosen.fileName());
        CloseCalendar();
        m_options.setisDBOpen(CreateCalendar());
        OpenSequence(0, false);
        if (m_options.isDBOpen()) AddRecentFile(chosen.absoluteFilePath());
    });
}

void TtvMainForm::acliCloseDBExecute() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        FinishCheck();
        SicherungBeimSchliessen();
        CloseCalendar();
        {
            const QSignalBlocker quiet(ui->chb_Kategorie);
            ui->chb_Kategorie->setCurrentIndex(0);
        }
        SetMemoText(QString());
    });
}

// --- day-entry store ---

bool TtvMainForm::LoadDayEntries(qint64 index) {
    ui->mem_Tageseintrag->setReadOnly(true);
    SetMemoText(QString());
    {
        const QSignalBlocker quiet(ui->chb_Kategorie);
        ui->chb_Kategorie->setCurrentIndex(0);
    }
    m_DayEntryNo = 0;
    m_rows.clear();
    m_current = 0;
    m_DayEntryCount = 0;
    m_MemoModified = false;
    m_categoryPicked = false;
    m_shownDate = dtval->KalDatum();
    if (!m_options.isDBOpen()) return false;
    try {
        QSqlQuery q(m_kdmod->kalConn());
        q.setForwardOnly(true);
        run(q, TOptionClass::Format(m_options.SQLTagEntries(), {DateKey()}));
        while (q.next()) {
            TDayEntry e;
            e.TagIndex = q.value(m_options.TagColIndex()).toLongLong();
            e.Datum = q.value(m_options.TagColDatum()).toString();
            const QVariant category = q.value(m_options.TagColKategorie());
            bool isNumber = false;
            e.Kategorie = category.isNull() ? 0 : category.toInt(&isNumber);
            e.KategorieKnown =
                isNumber && e.Kategorie >= 1 && e.Kategorie <= m_options.Kategorie().size();
            e.Ereignis = q.value(m_options.TagColEreignis()).toString();
            m_rows.push_back(std::move(e));
        }
        m_DayEntryCount = static_cast<int>(m_rows.size());
        // Text typed on a day without entries would have nowhere to go: it needs "neu" first.
        ui->mem_Tageseintrag->setReadOnly(m_rows.empty());
        if (!m_rows.empty()) {
            if (index == 0) {
                ShowRow(0);
            } else {
                for (std::size_t i = 0; i < m_rows.size(); ++i) {
                    if (m_rows[i].TagIndex == index) {
                        ShowRow(i);
                        break;
                    }
                }
            }
        }
        return true;
    } catch (const TavolinError &e) {
        if (!DamageFound(e.message()))
            TMeldung::ShowError(
                tr("Fehler beim Laden der Tageseinträge:", "err_filter_eintrag") +
                QLatin1Char('\n') + e.message());
        return false;
    }
}

qint64 TtvMainForm::UpdateEntry() {
    if (!m_options.isDBOpen()) return 0;
    try {
        return WriteEntry();
    } catch (const TavolinError &e) {
        if (!DamageFound(e.message()))
            TMeldung::ShowError(
                tr("Fehler beim Ändern des Tageseintrages:", "err_update_eintrag") +
                QLatin1Char('\n') + e.message());
        return 0;
    }
}

qint64 TtvMainForm::WriteEntry() {
    if (m_rows.empty()) return 0;
    PauseCheck();
    if (!m_kdmod || !m_kdmod->kalConn().isOpen()) throw TavolinError(tr("Kein Kalender geöffnet."));
    const TDayEntry &row = m_rows.at(m_current);
    // a NUL or half a surrogate pair carries nothing a user wrote, and SQLite would garble it
    const QString plain = TSqlite::CleanText(MemoText());
    const QString text = TOptionClass::QuotedStr(TOptionClass::EscapeLineBreaks(plain));
    const qint64 index = row.TagIndex;
    const QString indexLit = TOptionClass::QuotedStr(QString::number(index));
    QSqlQuery q(m_kdmod->kalConn());
    if (m_categoryPicked || row.KategorieKnown) {
        const QString category =
            TOptionClass::QuotedStr(QString::number(ui->chb_Kategorie->currentIndex() + 1));
        run(q, TOptionClass::Format(m_options.SQLTagUpdate(), {category, text, indexLit}));
    } else {
        // a category the list does not know stays as stored until the user picks one
        run(q, TOptionClass::Format(
                   QStringLiteral("UPDATE \"TAGEBUCH\" SET EREIGNIS = %s WHERE TAGINDEX = %s;"),
                   {text, indexLit}));
    }
    CheckOneRow(q.numRowsAffected(), index);
    m_options.setKalGeaendert(true);
    return index;
}

void TtvMainForm::CheckOneRow(int changed, qint64 index) {
    if (changed == 1) return;
    if (changed == 0)
        throw TavolinError(
            tr("Der Eintrag mit dem Index %1 steht nicht mehr im Kalender.").arg(index));
    throw TavolinError(tr("Der Index %1 steht %2-mal im Kalender; der Kalender ist beschädigt.")
                           .arg(index)
                           .arg(changed));
}

qint64 TtvMainForm::InsertEntry() {
    try {
        PauseCheck();
        if (!m_kdmod || !m_kdmod->kalConn().isOpen())
            throw TavolinError(tr("Kein Kalender geöffnet."));
        if (m_options.TagMaxIndex() == std::numeric_limits<qint64>::max())
            throw TavolinError(tr("Der Kalender hat keinen freien Index mehr."));
        const qint64 index = m_options.TagMaxIndex() + 1;
        QSqlQuery q(m_kdmod->kalConn());
        run(q, TOptionClass::Format(m_options.SQLTagInsert(),
                                    {QString::number(index), DateKey(), QStringLiteral("1"),
                                     TOptionClass::QuotedStr(QStringLiteral("Kalendereintrag"))}));
        m_options.setTagMaxIndex(index);
        m_options.setKalGeaendert(true);
        return index;
    } catch (const TavolinError &e) {
        if (!DamageFound(e.message()))
            TMeldung::ShowError(
                tr("Fehler beim Einfügen eines neuen Eintrages:", "err_insert_eintrag") +
                QLatin1Char('\n') + e.message());
        return 0;
    }
}

bool TtvMainForm::DeleteEntry() {
    try {
        PauseCheck();
        if (!m_kdmod || !m_kdmod->kalConn().isOpen())
            throw TavolinError(tr("Kein Kalender geöffnet."));
        const qint64 index = m_rows.empty() ? 0 : m_rows.at(m_current).TagIndex;
        QSqlQuery q(m_kdmod->kalConn());
        run(q, TOptionClass::Format(m_options.SQLTagDelete(),
                                    {TOptionClass::QuotedStr(QString::number(index))}));
        CheckOneRow(q.numRowsAffected(), index);
        m_options.setKalGeaendert(true);
        return true;
    } catch (const TavolinError &e) {
        if (!DamageFound(e.message()))
            TMeldung::ShowError(
                tr("Fehler beim Löschen eines Eintrages:", "err_delete_eintrag") +
                QLatin1Char('\n') + e.message());
        return false;
    }
}

// --- special days and the holiday note ---

bool TtvMainForm::LoadSpecialDays() {
    m_options.setFTageSorted({});
    if (!m_options.isDBOpen()) return false;
    QStringList lines;
    bool result = false;
    try {
        QSqlQuery q(m_kdmod->kalConn());
        q.setForwardOnly(true);
        run(q, TOptionClass::Format(m_options.SQLTagFeiertage(), {m_options.KatMaxIndex()}));
        while (q.next()) {
            // stored as yyyy-mm-dd
            const QString datum = q.value(m_options.TagColDatum()).toString();
            const QString year = datum.mid(0, 4);
            const QString month = datum.mid(5, 2);
            const QString day = datum.mid(8, 2);
            // as typed. Older calendars kept a line end after the text; today's texts end
            // with a word, which must stay whole. A line break inside stays one line.
            QString text =
                TOptionClass::UnescapeStored(q.value(m_options.TagColEreignis()).toString());
            while (!text.isEmpty() && text.back().unicode() < 33)
                text.chop(1);
            for (QChar &c : text)
                if (c == QLatin1Char('\n')) c = QLatin1Char(' ');
            lines << TOptionClass::Format(m_options.PrivateTage(),
                                          {m_options.AktJahr(), month, day, text, year});
        }
        result = !lines.isEmpty();
    } catch (const TavolinError &e) {
        if (!DamageFound(e.message()))
            TMeldung::ShowError(tr("Fehler beim Laden der Feiertage", "err_feiertage") +
                                    QLatin1Char('\n') + e.message());
        result = false;
    }
    m_options.setFTageSorted(lines);
    return result;
}

QString TtvMainForm::HolidayNote(const QDate &date) const {
    QList<int> holidays;
    for (int h = 0; h < TDatumClass::FeiertagCount; ++h)
        if (m_datum.HolidayDate(date.year(), h) == date) holidays << h;
    return NoteOf(date, holidays);
}

QString TtvMainForm::NoteOf(const QDate &date, const QList<int> &holidays) const {
    QStringList note;
    for (int h = 16; h <= 35; ++h)
        if (holidays.contains(h)) note << m_datum.MovableHolidayText(h);
    for (int h = 0; h <= 15; ++h)
        if (holidays.contains(h)) note << m_datum.FixedHolidayText(h).mid(7);
    // the lines' year is that of loading; month and day decide, in list order
    if (m_options.FTageLoaded()) note << m_options.FTageOfDay(date.month(), date.day());
    note << BirthdayLines(date);
    return note.join(QLatin1Char('\n'));
}

bool TtvMainForm::ShownEntryIsSpecial() const {
    const int special = m_options.KatMaxIndex();
    if (special <= 0 || m_rows.empty()) return false;
    const TDayEntry &row = m_rows.at(m_current);
    return (row.KategorieKnown && row.Kategorie == special) ||
           ui->chb_Kategorie->currentIndex() + 1 == special;
}

void TtvMainForm::SpecialDaysChanged() {
    m_options.setFTageLoaded(LoadSpecialDays());
    ShowHolidayNote(HolidayNote(dtval->KalDatum()));
    RefreshMarkedDays();
}

void TtvMainForm::ShowHolidayNote(const QString &note) {
    if (ui->lab_Feiertag->text() != note) ui->lab_Feiertag->setText(note);
}
