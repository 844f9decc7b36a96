// The days marked in the month calendar: days with entries, holidays, special days and
// contacts' birthdays.
#include "tvmain.h"

#include "datumclass.h"
#include "dtavolin.h"
#include "kaldatmod.h"
#include "meldung.h"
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
            TMeldung::ShowError(
                tr("Fehler beim Lesen der Tage mit Einträgen:", "err_load_marks") +
                QLatin1Char('\n') + e.message());
        m_marksFailed = true;
    }
    return days;
}

void TtvMainForm::RefreshMarkedDays() {
    if (dtval) dtval->RefreshMarks();
}

bool TtvMainForm::LoadBirthdays() {
    m_birthdays.clear();
    if (!m_options.isDBOpen() || !m_kdmod || !m_kdmod->kalConn().isOpen()) return false;
    try {
        QSqlQuery q(m_kdmod->kalConn());
        q.setForwardOnly(true);
        if (!q.exec(m_options.SQLKonGeburtstage())) {
            const QSqlError e = q.lastError();
            throw TavolinError(TSqlite::ErrorText(e));
        }
        while (q.next()) {
            const QDate born = QDate::fromString(q.value(2).toString(), Qt::ISODate);
            if (!born.isValid()) continue;
            const QString name = q.value(0).toString().trimmed();
            const QString first = q.value(1).toString().trimmed();
            TBirthday b;
            b.Name = first.isEmpty()  ? name
                     : name.isEmpty() ? first
                                      : first + QLatin1Char(' ') + name;
            b.Year = born.year();
            m_birthdays[born.month() * 100 + born.day()].append(b);
        }
        return !m_birthdays.isEmpty();
    } catch (const TavolinError &e) {
        TMeldung::ShowError(tr("Fehler beim Laden der Geburtstage:", "err_geburtstage") +
                                QLatin1Char('\n') + e.message());
        m_birthdays.clear();
        return false;
    }
}

QStringList TtvMainForm::BirthdayLines(const QDate &date) const {
    QStringList lines;
    const auto it = m_birthdays.constFind(date.month() * 100 + date.day());
    if (it == m_birthdays.constEnd()) return lines;
    for (const TBirthday &b : *it) {
        const int age = date.year() - b.Year;
        if (age < 1) continue; // not born yet, or the day of birth itself
        lines << (age == 1
                      ? tr("Geburtstag: %1 (%2, 1 Jahr)", "rsgeburtstag1").arg(b.Name).arg(b.Year)
                      : tr("Geburtstag: %1 (%2, %3 Jahre)", "rsgeburtstag")
                            .arg(b.Name)
                            .arg(b.Year)
                            .arg(age));
    }
    return lines;
}

QHash<QDate, TDayMark> TtvMainForm::LoadDayMarks(const QDate &first, const QDate &last) const {
    QHash<QDate, TDayMark> marks;
    // runs inside the calendar's month change, so nothing may escape from here
    try {
        // the holidays of the shown years, computed once per year, not per day
        QHash<QDate, QList<int>> holidays;
        for (int y = first.year(); y <= last.year(); ++y) {
            for (int h = 0; h < TDatumClass::FeiertagCount; ++h) {
                const QDate d = m_datum.HolidayDate(y, h);
                if (d >= first && d <= last) holidays[d] << h;
            }
        }
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            const QList<int> &onDay = holidays.value(d);
            TDayMark m;
            m.Tip = NoteOf(d, onDay);
            if (m.Tip.isEmpty()) continue;
            m.Holiday = std::any_of(onDay.begin(), onDay.end(), TDatumClass::IsPublicHoliday);
            m.Special =
                (m_options.FTageLoaded() && !m_options.FTageOfDay(d.month(), d.day()).isEmpty()) ||
                !BirthdayLines(d).isEmpty();
            marks.insert(d, m);
        }
    } catch (const TavolinError &) {
        // years outside the calendar's range carry no marks
    }
    return marks;
}
