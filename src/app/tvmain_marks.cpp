// The days with entries, marked in the month calendar.
#include "tvmain.h"

#include "dtavolin.h"
#include "kaldatmod.h"
#include "optionclass.h"
#include "sqlite.h"

#include <QSqlError>
#include <QSqlQuery>

QSet<QDate> TtvMainForm::LoadMarkedDays(const QDate &first, const QDate &last) {
    QSet<QDate> days;
    if (!m_options.isDBOpen() || !m_kdmod || !m_kdmod->kalConn().isOpen()) return days;
    // runs inside the calendar's month change, so nothing may escape from here
    try {
        QSqlQuery q(m_kdmod->kalConn());
        q.setForwardOnly(true);
        const QString sql =
            TOptionClass::Format(m_options.SQLTagMarkedDays(),
                                 {TOptionClass::SqlDate(first), TOptionClass::SqlDate(last)});
        if (!q.exec(sql)) throw TavolinError(TSqlite::ErrorText(q.lastError()));
        while (q.next()) {
            const QDate d = QDate::fromString(q.value(0).toString(), Qt::ISODate);
            if (d.isValid()) days.insert(d);
        }
        m_marksFailed = false;
    } catch (const TavolinError &e) {
        // told once, not on every month the user turns to
        if (!m_marksFailed)
            TOptionClass::ShowError(
                tr("Fehler beim Lesen der Tage mit Einträgen:", "err_load_marks") +
                QLatin1Char('\n') + e.message());
        m_marksFailed = true;
    }
    return days;
}

void TtvMainForm::RefreshMarkedDays() {
    if (dtval) dtval->RefreshMarks();
}
