// Backups of the main window's calendar; the copying itself is TSicherung's.
#include "tvmain.h"

#include "kaldatmod.h"
#include "meldung.h"
#include "optionclass.h"
#include "dlgsicherungen.h"
#include "sicherung.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

void TtvMainForm::SicherungBeimSchliessen() {
    // whatever happens, the next calendar starts unchanged
    const auto reset = qScopeGuard([this] { m_options.setKalGeaendert(false); });
    if (!m_options.KalGeaendert() || m_options.DatenbankName().isEmpty()) return;
    const QString datei = m_options.DatenbankVerz() + m_options.DatenbankName();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        TSicherung sicherung;
        // the changes are in the file even when a reopen after a dialog failed
        if (m_kdmod && m_kdmod->kalConn().isOpen())
            sicherung.Sichern(m_kdmod->kalConn(), datei);
        else if (QFileInfo(datei).isFile())
            sicherung.SichernDatei(datei);
    } catch (const TavolinError &e) {
        TMeldung::ShowError(TSicherung::FehlerText(e.message()));
    }
}

bool TtvMainForm::SicherungVorAenderung(const QString &trotzdem, const QString &geschuetzt) {
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        TSicherung sicherung;
        sicherung.setGeschuetzt(geschuetzt);
        sicherung.Sichern(m_kdmod ? m_kdmod->kalConn() : QSqlDatabase(),
                             m_options.DatenbankVerz() + m_options.DatenbankName());
        return true;
    } catch (const TavolinError &e) {
        return TMeldung::ShowQuestion(TSicherung::FehlerText(e.message()) +
                                          QStringLiteral("\n\n") + trotzdem) == 6;
    }
}

// --- the list of copies ---

void TtvMainForm::acliSicherungenExecute() {
    Command([this] {
        if (!m_options.isDBOpen() || !CommitPendingEdit()) return;
        const QString datei = m_options.DatenbankVerz() + m_options.DatenbankName();
        TSicherung sicherung;
        QList<TSicherung::Kopie> kopien;
        {
            // every copy is checked whole: on a large diary that takes a moment
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            kopien = sicherung.Verzeichnis(datei);
        }
        TDlgSicherungen dlg(m_options.ProgShrtName(), this);
        dlg.Zeigen(m_options.DatenbankName(), sicherung.KalenderOrdner(datei), kopien);
        if (dlg.exec() != QDialog::Accepted || dlg.aktion() == TDlgSicherungen::Aktion::Keine)
            return;
        const TSicherung::Kopie kopie = dlg.kopie();
        if (dlg.aktion() == TDlgSicherungen::Aktion::Oeffnen)
            SicherungOeffnen(kopie.pfad);
        else
            SicherungWiederherstellen(kopie.pfad, kopie.zeit);
    });
}

// The copy becomes the open calendar, as "Öffnen" would open it.
void TtvMainForm::SicherungOeffnen(const QString &kopie) {
    const QFileInfo info(kopie);
    SicherungBeimSchliessen();
    m_options.setDatenbankVerz(info.absolutePath() + QLatin1Char('/'));
    m_options.setDatenbankName(info.fileName());
    m_options.setisDBOpen(OpenCalendar());
    OpenSequence(0, true);
}

void TtvMainForm::SicherungWiederherstellen(const QString &kopie, const QDateTime &zeit) {
    const QString datei = m_options.DatenbankVerz() + m_options.DatenbankName();
    const QString wann = QLocale(QLocale::German).toString(zeit, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    if (TMeldung::ShowQuestion(
            tr("Den Inhalt von „%1“ durch die Sicherung vom %2 ersetzen?\nDer jetzige Stand wird "
               "vorher gesichert.",
               "do_wiederherstellen")
                .arg(m_options.DatenbankName(), wann)) != 6)
        return;
    // found unusable now, the calendar is not even closed
    const QString grund =
        TSicherung::Tauglich(kopie, m_options.NutzerID(), m_options.ProgrammID());
    if (!grund.isEmpty()) {
        TMeldung::ShowError(tr("Die Sicherung kann nicht wiederhergestellt werden:",
                                   "err_wiederherstellen") +
                                QLatin1Char('\n') + grund);
        return;
    }
    // the current state first; the chosen copy must survive that copy's rotation
    if (!SicherungVorAenderung(tr("Trotzdem wiederherstellen?", "do_trotzdem_wiederherstellen"),
                               kopie))
        return;
    CloseCalendar();
    m_options.setisDBOpen(false);
    QString fehler;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        TSicherung::Wiederherstellen(kopie, datei, m_options.NutzerID(), m_options.ProgrammID());
    } catch (const TavolinError &e) {
        fehler = e.message();
    }
    // the content changed: opening checks it again as a new file
    m_checkedFile.clear();
    m_options.setKalGeaendert(false);
    m_options.setisDBOpen(OpenCalendar());
    OpenSequence(0, true);
    if (!fehler.isEmpty()) {
        TMeldung::ShowError(tr("Die Sicherung kann nicht wiederhergestellt werden:",
                                   "err_wiederherstellen") +
                                QLatin1Char('\n') + fehler + QLatin1Char('\n') +
                                tr("Der Kalender ist unverändert.", "rs_kalender_unveraendert"));
        return;
    }
    TMeldung::ShowInfo(tr("Der Kalender wurde aus der Sicherung vom %1 wiederhergestellt. "
                              "Sein voriger Stand ist die neueste Sicherung.",
                              "erfolg_wiederherstellen")
                               .arg(wann));
}
