// Backups of the main window's calendar; the copying itself is TSicherung's.
#include "tvmain.h"

#include "kaldatmod.h"
#include "optionclass.h"
#include "sicherung.h"

#include <QApplication>
#include <QFileInfo>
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
        TOptionClass::ShowError(TSicherung::FehlerText(e.message()));
    }
}

bool TtvMainForm::SicherungVorAenderung(const QString &trotzdem) {
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        TSicherung().Sichern(m_kdmod ? m_kdmod->kalConn() : QSqlDatabase(),
                             m_options.DatenbankVerz() + m_options.DatenbankName());
        return true;
    } catch (const TavolinError &e) {
        return TOptionClass::ShowQuestion(TSicherung::FehlerText(e.message()) +
                                          QStringLiteral("\n\n") + trotzdem) == 6;
    }
}
