// Calendar files: opening with its checks, creating, closing, and the whole-file check.
#include "tvmain.h"

#include "ui_tvmain.h"

#include "kalcheck.h"
#include "kaldatmod.h"
#include "meldung.h"
#include "optionclass.h"
#include "sqlite.h"
#include "verschluesselung.h"
#include "workprogress.h"

#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <functional>

bool TtvMainForm::OpenCalendar() {
    if (m_options.isDBOpen()) CloseCalendar();
    const QString fileName = m_kalender.Pfad();
    m_contentRefused = false;
    try {
        // recognised by its header, whatever the file is called
        if (TVerschluesselung::IstVerschluesselt(fileName)) {
            if (!PasswortOeffnen()) return false;
        } else {
            m_kalender.Oeffnen();
        }
        CheckCalendar();
        // a sync tool's copy beside it is told once, without stopping anyone
        KonfliktkopienSuchen();
        return true;
    } catch (const TavolinError &e) {
        QString message = e.message();
        const bool damaged = e.beschaedigt();
        // the check's own refusal says so already
        if (damaged && !m_contentRefused) message = DamagedText(message);
        const QString text =
            tr("Fehler beim Öffnen des Kalenders:", "err_open_kalender") + QLatin1Char('\n') + message;
        // damaged or unreadable: its copies are the way back, offered in the box
        if (damaged || m_contentRefused || e.art() == TFehlerArt::Unlesbar) {
            if (m_store.IsOpen()) CloseCalendar();
            return SicherungenNachAblehnung(fileName, text);
        }
        TellError(text);
        if (m_store.IsOpen()) CloseCalendar();
        return false;
    }
}

bool TtvMainForm::CreateCalendar(const TPasswort *passwort) {
    try {
        if (passwort)
            m_kalender.Anlegen(*passwort);
        else
            m_kalender.Anlegen();
        return true;
    } catch (const TavolinError &e) {
        TellError(tr("Fehler beim Anlegen eines neuen Kalenders:", "err_new_kal") +
                  QLatin1Char('\n') + e.message());
        return false;
    }
}

// Refuses what the program could not work with, before anything is written: a calendar
// without the program's tables, one that cannot be written, a damaged one. Large files are
// checked whole after the window shows, on their own connection.
void TtvMainForm::CheckCalendar() {
    const QString fileName = m_store.FileName();
    try {
        m_store.CheckSchema();
    } catch (const TavolinError &) {
        m_contentRefused = true;
        throw;
    }
    const bool indexesMissing = m_store.LookupIndexesMissing();
    // checked again whenever the file may have changed since (a sync tool, a crash)
    const bool checked = m_checkedFile.Gilt(fileName);
    const bool checkNow =
        !checked && (indexesMissing || QFileInfo(fileName).size() <= m_wholeCheckLimit);
    // an older calendar on its first open: seconds of checking and indexing on a large diary
    std::unique_ptr<TBusyWindow> busy;
    if (indexesMissing)
        busy = std::make_unique<TBusyWindow>(this, QStringLiteral("dlgKalenderPruefen"),
                                             m_options.ProgShrtName());
    if (checkNow) {
        if (busy) busy->setText(tr("Der Kalender wird geprüft …", "rskalenderpruefen"));
        const TKalenderCheck::Stand stand = TKalenderCheck::StandOf(fileName);
        const TKalenderCheck::Result result =
            TKalenderCheck::Run(fileName, busy ? busy->tick() : std::function<void()>());
        if (!result.damage.isEmpty()) {
            m_contentRefused = true;
            throw TavolinError(DamagedText(result.damage), TFehlerArt::Beschaedigt);
        }
        if (result.finished) m_checkedFile.Setzen(fileName, stand);
        if (result.badDates.count > 0) {
            const TKalenderCheck::BadDates bad = result.badDates;
            // told once the calendar shows, not in the middle of opening it
            QTimer::singleShot(0, this, [this, bad] { ReportBadDates(bad.count, bad.firstIndex); });
        }
    }
    // a copy looked at is never written: no write test, no indexes (its day loads are slower)
    const bool nurLesen = m_options.KalNurLesen();
    if (!nurLesen) m_store.CheckWritable();
    // Without these a day load reads the whole diary; older calendars get them once, and
    // only now that the file is known to be sound and writable.
    if (indexesMissing && !nurLesen) {
        busy->setText(tr("Suchindizes werden angelegt …", "rsindizesanlegen"));
        busy->watch(m_store.Connection());
        m_store.CreateLookupIndexes();
    }
    busy.reset();
    if (!checked && !checkNow) {
        m_checkOwed = fileName;
        m_checkOwedStand = TKalenderCheck::StandOf(fileName);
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
    const QString open = m_kalender.Pfad();
    if (!m_options.isDBOpen() || m_checkOwed.isEmpty() || m_checkOwed != open ||
        m_pruefung->isRunning())
        return;
    m_checkOwedStand = TKalenderCheck::StandOf(m_checkOwed);
    m_pruefung->Start(m_checkOwed);
}

void TtvMainForm::FinishCheck() {
    m_checkRestart->stop();
    const QString fileName = m_checkOwed;
    const QString open = m_kalender.Pfad();
    if (fileName.isEmpty() || !m_options.isDBOpen() || fileName != open) {
        m_checkOwed.clear();
        return;
    }
    m_pruefung->Cancel();
    TKalenderCheck::Result result;
    const TKalenderCheck::Stand stand = TKalenderCheck::StandOf(fileName);
    {
        TBusyWindow busy(this, QStringLiteral("dlgKalenderPruefen"), m_options.ProgShrtName());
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
    if (result.finished) m_checkedFile.Setzen(fileName, stand);
    if (result.badDates.count > 0)
        ReportBadDates(result.badDates.count, result.badDates.firstIndex);
}

QString TtvMainForm::DamagedText(const QString &detail) const {
    return tr("Der Kalender ist beschädigt. Er wurde nicht zum Schreiben geöffnet, die Datei "
              "wurde nicht verändert.\n(SQLite: %1)")
        .arg(detail);
}

void TtvMainForm::CalendarChecked(const QString &fileName, const TKalenderCheck::Result &result) {
    TMeldung::Guard([&] {
        const QString open = m_kalender.Pfad();
        if (!m_options.isDBOpen() || QFileInfo(open) != QFileInfo(fileName)) return;
        // an interrupted check is owed still; it starts again at the next pause
        if (!result.finished) return;
        if (fileName == m_checkOwed) m_checkOwed.clear();
        if (!result.damage.isEmpty()) {
            CloseForDamage(result.damage);
            return;
        }
        // the owed check started on this state; writes since then were the program's own
        if (result.finished) m_checkedFile.Setzen(fileName, m_checkOwedStand);
        if (result.badDates.count > 0)
            ReportBadDates(result.badDates.count, result.badDates.firstIndex);
    });
}

bool TtvMainForm::DamageFound(const TavolinError &error) {
    if (!error.beschaedigt()) return false;
    // every later read of the same damage stays quiet: the calendar is closed already
    if (m_options.isDBOpen()) CloseForDamage(error.message());
    return true;
}

void TtvMainForm::CloseForDamage(const QString &detail) {
    // the text in the memo stays, so the user can still copy it
    CloseCalendar();
    ShowStatus(false);
    // told even after another box of the same step: the calendar is gone from the window
    if (m_openErrors) m_openErrors->told = true;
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
    const QString closed = m_store.FileName();
    const TDateiKennung kennung = m_kalender.Kennung();
    m_kalender.Schliessen();
    if (kennung.valid) {
        TKalenderCheck::Stand offen;
        offen.device = kennung.device;
        offen.inode = kennung.inode;
        offen.valid = true;
        m_checkedFile.NachEigenenAenderungen(closed, offen);
    }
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
    AnDiesemTagLaden();
    if (lab_Konflikt) lab_Konflikt->setVisible(false);
}
