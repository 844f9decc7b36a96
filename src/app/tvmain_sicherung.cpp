// Backups of the main window's calendar; the copying itself is TSicherung's.
#include "tvmain.h"

#include "verschluesselung.h"

#include "ui_tvmain.h"

#include "commandicons.h"
#include "dateiwahl.h"
#include "kaldatmod.h"
#include "meldung.h"
#include "optionclass.h"
#include "dlgsicherungen.h"
#include "sicherung.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QScopeGuard>
#include <utility>

namespace {
// Formats a copy's time with a fixed day.month.year hours:minutes:seconds pattern of two-digit
// fields (four for the year), so every box and question names a copy the same way whatever the
// system's language.
QString zeitText(const QDateTime &zeit) {
    return QLocale(QLocale::German).toString(zeit, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// The question before restoring a copy of the former common folder, which may be another
// calendar's: what it holds, in words.
QString alterOrtFrage(const TSicherung::Kopie &kopie, const QString &kalender) {
    // The German locale groups the count with dots, so 12345 entries read as 12.345.
    const QLocale de(QLocale::German);
    // The range sentence is used only when there are entries and both its dates are valid;
    // otherwise only the count is named, and a negative count is shown as 0.
    const QString inhalt =
        kopie.eintraege > 0 && kopie.von.isValid() && kopie.bis.isValid()
            ? TtvMainForm::tr("Sie enthält %1 Einträge vom %2 bis zum %3.",
                              "rs_sicherung_altinhalt")
                  .arg(de.toString(kopie.eintraege),
                       kopie.von.toString(QStringLiteral("dd.MM.yyyy")),
                       kopie.bis.toString(QStringLiteral("dd.MM.yyyy")))
            : TtvMainForm::tr("Sie enthält %1 Einträge.", "rs_sicherung_altanzahl")
                  .arg(de.toString(std::max<qint64>(kopie.eintraege, 0)));
    // Built as: where the copy lies and whose it may be, a space, what it holds, a line break,
    // then the question. The calendar's name fills both the first sentence and the question.
    return TtvMainForm::tr("Die Sicherung vom %1 liegt im früheren gemeinsamen Ordner der "
                           "Sicherungen. Sie kann von einem anderen Kalender mit dem Namen „%2“ "
                           "stammen.",
                           "do_wiederherstellen_alterort")
               .arg(zeitText(kopie.zeit), kalender) +
           QLatin1Char(' ') + inhalt + QLatin1Char('\n') +
           TtvMainForm::tr("Den Inhalt von „%1“ trotzdem durch sie ersetzen?",
                           "do_wiederherstellen_alterort_ersetzen")
               .arg(kalender);
}

// A fixed first line with the reason on the next; callers may append a further line saying what
// stayed unchanged.
QString nichtWiederherstellbar(const QString &grund) {
    return TtvMainForm::tr("Die Sicherung kann nicht wiederhergestellt werden:",
                           "err_wiederherstellen") +
           QLatin1Char('\n') + grund;
}
} // namespace

// Backs up the calendar as it is closed. The scope guard clears the changed flag on every way out,
// the early return included, so a calendar opened next does not inherit it.
void TtvMainForm::SicherungBeimSchliessen() {
    // whatever happens, the next calendar starts unchanged
    const auto reset = qScopeGuard([this] { m_options.setKalGeaendert(false); });
    // a copy looked at was not written, and a copy of it is no backup of a calendar
    if (m_options.KalNurLesen() || !m_options.KalGeaendert() ||
        m_options.DatenbankName().isEmpty())
        return;
    // Taken before the try, so a calendar that is no longer open can still be copied from its file
    // by path.
    const QString datei = m_kalender.Pfad();
    try {
        // The guard is made right after the cursor is set, so the cursor is restored exactly once.
        // Because the try block ends before the catch runs, the error box below appears with the
        // normal cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        TSicherung sicherung;
        // the changes are in the file even when a reopen after a dialog failed
        if (m_kalender.IsOpen())
            sicherung.Sichern(m_kalender);
        else if (QFileInfo(datei).isFile())
            sicherung.SichernDatei(datei);
    } catch (const TavolinError &e) {
        // A failed backup is shown, not thrown; the closing goes on either way.
        TMeldung::ShowError(TSicherung::FehlerText(e.message()));
    }
}

// Backs up the open calendar before a change. Returns true when the copy was written. On failure
// the user is asked whether to go on, with `trotzdem` as the question's last line, and true is
// returned only for Ja. `geschuetzt` is passed to the backup as the copy it must keep.
bool TtvMainForm::SicherungVorAenderung(const QString &trotzdem, const QString &geschuetzt,
                                        QString *gemacht) {
    // Cleared first, so a caller sees an empty path whenever no copy was written, including when
    // the user chose to go on after a failure.
    if (gemacht) gemacht->clear();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        TSicherung sicherung;
        sicherung.setGeschuetzt(geschuetzt);
        // The written copy's path, handed back through `gemacht` for the caller's report.
        const QString kopie = sicherung.Sichern(m_kalender);
        if (gemacht) *gemacht = kopie;
        return true;
    } catch (const TavolinError &e) {
        // The backup's error text, a blank line, then the caller's question.
        return TMeldung::ShowQuestion(TSicherung::FehlerText(e.message()) +
                                          QStringLiteral("\n\n") + trotzdem) == TMeldung::Wahl::Ja;
    }
}

// --- the list of copies ---

void TtvMainForm::acliSicherungenExecute() {
    // Does nothing when no calendar is open, when the open one is a copy being viewed, or when a
    // pending edit cannot be committed.
    Command([this] {
        if (!m_options.isDBOpen() || m_options.KalNurLesen() || !CommitPendingEdit()) return;
        const QString datei = m_kalender.Pfad();
        TSicherung sicherung;
        // from the names alone: the dialog checks the copies while it shows
        const QList<TSicherung::Kopie> kopien = sicherung.Liste(datei);
        TDlgSicherungen dlg(m_options.ProgShrtName(), this);
        dlg.setSchluessel(m_kalender.Schluessel());
        dlg.Zeigen(m_options.DatenbankName(), sicherung.KalenderOrdner(datei), kopien);
        // A cancelled dialog, or one closed without choosing an action, leaves everything as it
        // was.
        if (dlg.exec() != QDialog::Accepted || dlg.aktion() == TDlgSicherungen::Aktion::Keine)
            return;
        // Taken out of the dialog before acting: viewing opens the copy read-only, every other
        // action restores it.
        const TSicherung::Kopie kopie = dlg.kopie();
        if (dlg.aktion() == TDlgSicherungen::Aktion::Oeffnen)
            SicherungOeffnen(kopie.pfad);
        else
            SicherungWiederherstellen(kopie);
    });
}

// The copy is shown as a calendar, read-only: looking at a backup never changes it.
void TtvMainForm::SicherungOeffnen(const QString &kopie) {
    // Remembered so that saving the viewed copy as a new calendar can suggest this calendar's
    // folder.
    const QString vorher = m_kalender.Pfad();
    // refused before the open calendar is let go
    const QString grund = TSicherung::NurLesenGrund(kopie);
    // A copy that cannot be viewed is refused here, with the current calendar still open.
    if (!grund.isEmpty()) {
        TMeldung::ShowError(tr("Die Sicherung kann nicht zum Ansehen geöffnet werden:",
                               "err_sicherung_ansehen") +
                            QLatin1Char('\n') + grund);
        return;
    }
    // Order matters: the closing backup reads the current path, so it must run before
    // NurLesenOeffnen points the calendar at the copy.
    FinishCheck();
    SicherungBeimSchliessen();
    NurLesenOeffnen(kopie, vorher);
    OpenSequence(0, true);
}

// Points the calendar at the copy, marks it read-only and unchanged, and keeps the former path. If
// the open fails, the read-only state and the kept path are dropped again. Returns whether a
// calendar is open.
bool TtvMainForm::NurLesenOeffnen(const QString &kopie, const QString &vorher) {
    m_kalender.setPfad(kopie);
    m_options.setKalNurLesen(true);
    m_options.setKalGeaendert(false);
    m_vorNurLesen = vorher;
    m_options.setisDBOpen(OpenCalendar());
    if (!m_options.isDBOpen()) NurLesenBeenden();
    return m_options.isDBOpen();
}

// Ends the read-only state; the calendar's path is left as it is.
void TtvMainForm::NurLesenBeenden() {
    m_options.setKalNurLesen(false);
    m_vorNurLesen.clear();
}

// Makes the bold note shown while a copy is viewed (hidden until then) and the action that saves
// such a copy as a new calendar. The action is added to the window, not to a menu.
void TtvMainForm::SetupNurLesen() {
    lab_NurLesen = new QLabel(
        tr("Sicherung, nur lesen. Zum Bearbeiten: Wiederherstellen oder als neuen Kalender "
           "speichern…",
           "rsnurlesen_hinweis"),
        ui->gb_Tageseintrag);
    lab_NurLesen->setObjectName(QStringLiteral("lab_NurLesen"));
    lab_NurLesen->setWordWrap(true);
    QFont bold = lab_NurLesen->font();
    bold.setBold(true);
    lab_NurLesen->setFont(bold);
    lab_NurLesen->setVisible(false);
    // a copy's long name with the note must not widen the window past the screen
    ui->lab_CalName->setWordWrap(true);
    ui->lab_CalName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Stretch 1 gives the calendar's name the status line's free width, so its text wraps there.
    ui->lay_Status->setStretchFactor(ui->lab_CalName, 1);
    // Appended below the group's existing rows, spanning two columns; with any layout other than a
    // grid the note is not placed.
    if (auto *grid = qobject_cast<QGridLayout *>(ui->gb_Tageseintrag->layout()))
        grid->addWidget(lab_NurLesen, grid->rowCount(), 0, 1, 2);
    acliAlsNeuSpeichern =
        new QAction(CommandIcon(2), tr("Als neuen Kalender speichern…", "rsalsneuspeichern"), this);
    acliAlsNeuSpeichern->setObjectName(QStringLiteral("acliAlsNeuSpeichern"));
    acliAlsNeuSpeichern->setToolTip(tr("Die angesehene Sicherung als eigenen Kalender in eine neue "
                                       "Datei kopieren und diese zum Bearbeiten öffnen",
                                       "tip_alsneuspeichern"));
    connect(acliAlsNeuSpeichern, &QAction::triggered, this,
            &TtvMainForm::acliAlsNeuSpeichernExecute);
    addAction(acliAlsNeuSpeichern);
}

// Only for an open copy being viewed read-only.
void TtvMainForm::acliAlsNeuSpeichernExecute() {
    Command([this] {
        if (!m_options.isDBOpen() || !m_options.KalNurLesen() || !m_kalender.DataModule()) return;
        TDateiWahl wahl;
        wahl.art = TDateiWahl::Art::Speichern;
        wahl.objectName = QStringLiteral("kalSaveDialog");
        wahl.titel =
            m_options.ProgShrtName() + tr(" als neuen Kalender speichern", "do_alsneu_datei");
        wahl.filter = TOptionClass::FileDialogFilters(m_options.DatenbankFilter());
        wahl.endung = QStringLiteral("db");
        // beside the calendar the copy came from, not in the backup folder
        const QFileInfo vorher(m_vorNurLesen);
        // The folder is suggested only when the former calendar's path is known and its folder
        // still exists; otherwise the file dialog chooses.
        if (!m_vorNurLesen.isEmpty() && vorher.absoluteDir().exists())
            wahl.ordner = vorher.absolutePath();
        // The suggested name is the calendar's name with its last suffix replaced, e.g.
        // "mein.kal.sqlite" becomes "mein.kal.db".
        wahl.datei =
            QFileInfo(m_options.DatenbankName()).completeBaseName() + QStringLiteral(".db");
        const QString gewaehlt = wahl.Waehle(this);
        if (gewaehlt.isEmpty()) return;
        // Made absolute so the open and the recent-files entry use the full path.
        const QString ziel = QFileInfo(gewaehlt).absoluteFilePath();
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            // Copied from the open connection of the viewed copy to the chosen file.
            TSicherung::AlsKalenderSpeichern(m_kalender.Verbindung(), ziel);
        } catch (const TavolinError &e) {
            TMeldung::ShowError(tr("Die Sicherung konnte nicht als neuer Kalender gespeichert "
                                   "werden:",
                                   "err_alsneu") +
                                QLatin1Char('\n') + e.message() + QLatin1Char('\n') +
                                tr("Es wurde keine Datei angelegt.", "rs_alsneu_keinedatei"));
            // On failure the viewed copy stays open and read-only.
            return;
        }
        // the new calendar is opened as any other, for writing
        const qint64 index = m_options.TagAktIndex();
        FinishCheck();
        // The read-only state is ended before the new path is opened, so it opens for writing.
        NurLesenBeenden();
        m_kalender.setPfad(ziel);
        m_options.setisDBOpen(OpenCalendar());
        OpenSequence(m_options.isDBOpen() ? index : 0, true);
        // Listed among recent files only when it actually opened.
        if (m_options.isDBOpen()) AddRecentFile(ziel);
    });
}

// The open calendar's content is replaced through SQLite's backup onto the file: the file
// stays the same file (its permissions, links, the recent-files entry), and SQLite's own
// journal makes the step whole.
void TtvMainForm::SicherungWiederherstellen(const TSicherung::Kopie &kopie) {
    // Read before CloseCalendar, which the unencrypted path calls below.
    const QString datei = m_kalender.Pfad();
    const QString wann = zeitText(kopie.zeit);
    const QString frage =
        kopie.alterOrt
            ? alterOrtFrage(kopie, m_options.DatenbankName())
            : tr("Den Inhalt von „%1“ durch die Sicherung vom %2 ersetzen?\nDer jetzige Stand "
                 "wird vorher gesichert.",
                 "do_wiederherstellen")
                  .arg(m_options.DatenbankName(), wann);
    // a copy that may be of another calendar is not taken by a hasty Enter
    const auto vorgabe = kopie.alterOrt ? TMeldung::Vorgabe::Nein : TMeldung::Vorgabe::Ja;
    // Declining leaves the calendar untouched and makes no backup.
    if (TMeldung::ShowQuestion(frage, vorgabe) != TMeldung::Wahl::Ja) return;
    // an encrypted calendar takes its encrypted copy in place, checked with its key
    if (m_kalender.Verschluesselt()) {
        QString vorher;
        if (!SicherungVorAenderung(tr("Trotzdem wiederherstellen?", "do_trotzdem_wiederherstellen"),
                                   kopie.pfad, &vorher))
            return;
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            TSicherung::Wiederherstellen(m_kalender, kopie.pfad);
        } catch (const TavolinError &e) {
            TMeldung::ShowError(nichtWiederherstellbar(e.message()) + QLatin1Char('\n') +
                                tr("Der Kalender ist unverändert.", "rs_kalender_unveraendert"));
            // The backup already taken stays; only the content is unchanged.
            return;
        }
        m_options.setKalGeaendert(false);
        // Reloads the shown day from the restored content.
        OpenSequence(0, true);
        TMeldung::ShowInfo(tr("Der Kalender wurde aus der Sicherung vom %1 wiederhergestellt. Sein "
                              "voriger Stand ist die neueste Sicherung:\n%2",
                              "erfolg_wiederherstellen_vorher")
                               .arg(wann, QDir::toNativeSeparators(vorher)));
        return;
    }
    // checked once, here, and held open until it is written: found unusable now, the
    // calendar is not even closed
    std::unique_ptr<TSicherung::Quelle> quelle;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        quelle = TSicherung::Oeffnen(kopie.pfad, m_options.NutzerID(), m_options.ProgrammID());
    } catch (const TavolinError &e) {
        TMeldung::ShowError(nichtWiederherstellbar(e.message()));
        return;
    }
    // the current state first; the chosen copy must survive that copy's rotation
    QString vorher;
    if (!SicherungVorAenderung(tr("Trotzdem wiederherstellen?", "do_trotzdem_wiederherstellen"),
                               kopie.pfad, &vorher))
        return;
    // Closed before the copy is written onto its file.
    CloseCalendar();
    m_options.setisDBOpen(false);
    // Collected instead of returning at once, so the calendar is reopened whether the write worked
    // or not.
    QString fehler;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        TSicherung::Wiederherstellen(*quelle, datei);
    } catch (const TavolinError &e) {
        fehler = e.message();
    }
    // The copy is let go before the calendar file is opened again.
    quelle.reset();
    // the content changed: opening checks it again as a new file
    m_checkedFile.clear();
    m_options.setKalGeaendert(false);
    // Reopened in either case; the error, if any, is shown only after the window shows the
    // calendar again.
    m_options.setisDBOpen(OpenCalendar());
    OpenSequence(0, true);
    if (!fehler.isEmpty()) {
        TMeldung::ShowError(nichtWiederherstellbar(fehler) + QLatin1Char('\n') +
                            tr("Der Kalender ist unverändert.", "rs_kalender_unveraendert"));
        return;
    }
    // An empty `vorher` means the user went on after the backup of the current state failed.
    TMeldung::ShowInfo(
        vorher.isEmpty()
            ? tr("Der Kalender wurde aus der Sicherung vom %1 wiederhergestellt. Von seinem "
                 "vorigen Stand gibt es keine Sicherung: sie konnte nicht angelegt werden.",
                 "erfolg_wiederherstellen_ohne")
                  .arg(wann)
            : tr("Der Kalender wurde aus der Sicherung vom %1 wiederhergestellt. Sein voriger "
                 "Stand ist die neueste Sicherung:\n%2",
                 "erfolg_wiederherstellen_vorher")
                  .arg(wann, QDir::toNativeSeparators(vorher)));
}

// --- a calendar opening refused ---

bool TtvMainForm::SicherungenNachAblehnung(const QString &datei, const QString &text) {
    // The offer is made once for each opening step: when its errors were already told, false is
    // returned at once. Overall true is returned only when a calendar ends up open, a viewed copy
    // or the replaced file.
    if (m_openErrors) {
        if (m_openErrors->told) return false;
        m_openErrors->told = true;
    }
    // a copy looked at has no copies of its own to offer; plain copies from before an
    // encryption are never put over an encrypted file
    if (m_options.KalNurLesen() || TVerschluesselung::IstVerschluesselt(datei)) {
        TMeldung::ShowError(text);
        return false;
    }
    // Listed from the refused file's own path.
    TSicherung sicherung;
    const QList<TSicherung::Kopie> kopien = sicherung.Liste(datei);
    // without a copy there is nothing to offer
    if (kopien.isEmpty()) {
        TMeldung::ShowError(text);
        return false;
    }
    // True only when the user takes the offered button; otherwise the error box was all.
    if (!TMeldung::ShowErrorAngebot(text, tr("Sicherungen anzeigen…", "btn_sicherungen_anzeigen")))
        return false;
    // Only the file name is shown in the dialog and the questions.
    const QString name = QFileInfo(datei).fileName();
    TDlgSicherungen dlg(m_options.ProgShrtName(), this);
    dlg.setAbgelehnt(true);
    dlg.Zeigen(name, sicherung.KalenderOrdner(datei), kopien);
    if (dlg.exec() != QDialog::Accepted || dlg.aktion() == TDlgSicherungen::Aktion::Keine)
        return false;
    const TSicherung::Kopie kopie = dlg.kopie();
    // what follows tells its own failures, each in its own box
    TOpenErrors *const schritt = std::exchange(m_openErrors, nullptr);
    const auto zurueck = qScopeGuard([this, schritt] { m_openErrors = schritt; });
    if (dlg.aktion() == TDlgSicherungen::Aktion::Oeffnen) {
        // Checked as in SicherungOeffnen, before anything is opened.
        const QString grund = TSicherung::NurLesenGrund(kopie.pfad);
        if (!grund.isEmpty()) {
            TMeldung::ShowError(tr("Die Sicherung kann nicht zum Ansehen geöffnet werden:",
                                   "err_sicherung_ansehen") +
                                QLatin1Char('\n') + grund);
            return false;
        }
        // The refused file is kept as the former path, so saving the copy as a new calendar
        // suggests its folder.
        return NurLesenOeffnen(kopie.pfad, datei);
    }
    const QString wann = zeitText(kopie.zeit);
    const QString frage =
        kopie.alterOrt
            ? alterOrtFrage(kopie, name)
            : tr("„%1“ durch die Sicherung vom %2 ersetzen?\nDie jetzige Datei wird vorher im "
                 "Ordner der Sicherungen aufbewahrt.",
                 "do_ersetzen_abgelehnt")
                  .arg(name, wann);
    // a copy that may be of another calendar is not taken by a hasty Enter
    const auto vorgabe = kopie.alterOrt ? TMeldung::Vorgabe::Nein : TMeldung::Vorgabe::Ja;
    if (TMeldung::ShowQuestion(frage, vorgabe) != TMeldung::Wahl::Ja) return false;
    // Filled with what Ersetzen moved aside: the kept file and any journals beside it.
    TSicherung::Ersetzt ersetzt;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // Opened and released inside the try, so the copy is let go before the calendar is opened
        // below.
        const std::unique_ptr<TSicherung::Quelle> quelle =
            TSicherung::Oeffnen(kopie.pfad, m_options.NutzerID(), m_options.ProgrammID());
        ersetzt = sicherung.Ersetzen(*quelle, datei);
    } catch (const TavolinError &e) {
        TMeldung::ShowError(nichtWiederherstellbar(e.message()) + QLatin1Char('\n') +
                            tr("Die Kalenderdatei ist unverändert.",
                               "rs_kalenderdatei_unveraendert"));
        return false;
    }
    QString bericht = tr("Der Kalender wurde aus der Sicherung vom %1 wiederhergestellt.",
                         "erfolg_ersetzen")
                          .arg(wann);
    // Each line of the report is added only when its path is known; several journal files are
    // listed one per line.
    if (!ersetzt.aufbewahrt.isEmpty())
        bericht += QLatin1Char('\n') +
                   tr("Die abgelehnte Datei ist aufbewahrt als\n%1", "erfolg_ersetzen_aufbewahrt")
                       .arg(QDir::toNativeSeparators(ersetzt.aufbewahrt));
    if (!ersetzt.verschoben.isEmpty())
        bericht += QLatin1Char('\n') +
                   tr("Ihr Journal liegt daneben:\n%1", "erfolg_ersetzen_journal")
                       .arg(QDir::toNativeSeparators(ersetzt.verschoben.join(QLatin1Char('\n'))));
    // The replaced content is checked again as a new file when it opens.
    m_checkedFile.clear();
    m_options.setKalGeaendert(false);
    const bool offen = OpenCalendar();
    // The report is shown even when the open fails, since the file was replaced either way; the
    // open's result is returned.
    TMeldung::ShowInfo(bericht);
    return offen;
}
