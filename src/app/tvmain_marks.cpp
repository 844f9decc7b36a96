// The days marked in the month calendar: days with entries, holidays, special days and
// contacts' birthdays.
#include "meldung.h"
#include "tvmain.h"

#include "datumclass.h"
#include "dtavolin.h"
#include "optionclass.h"

#include <QTimer>
#include <utility>

QSet<QDate> TtvMainForm::LoadMarkedDays(const QDate &first, const QDate &last) {
    QSet<QDate> days;
    if (!m_options.isDBOpen() || !m_store.IsOpen()) return days;
    // runs inside the calendar's month change, so nothing may escape from here
    try {
        days = m_store.MarkedDays(first, last);
        m_marksFailed = false;
    } catch (const TavolinError &e) {
        // told once, not on every month the user turns to
        const QString prefix = tr("Fehler beim Lesen der Tage mit Einträgen:", "err_load_marks");
        if (m_openErrors) {
            ReportLoadError(prefix, e);
        } else if (!m_marksFailed) {
            // the calendar turned to another month; its day change comes next and tells
            // this with its own failure in one box
            m_marksPending = prefix + QLatin1Char('\n') + e.message();
            QTimer::singleShot(0, this, [this] {
                if (!m_marksPending.isEmpty())
                    TMeldung::ShowError(std::exchange(m_marksPending, QString()));
            });
        }
        m_marksFailed = true;
    }
    return days;
}

void TtvMainForm::RefreshMarkedDays() {
    if (dtval) dtval->RefreshMarks();
}

bool TtvMainForm::LoadBirthdays() {
    m_birthdays.clear();
    if (!m_options.isDBOpen() || !m_store.IsOpen()) return false;
    try {
        m_birthdays.Setzen(m_store.Birthdays());
        return !m_birthdays.isEmpty();
    } catch (const TavolinError &e) {
        m_birthdays.clear();
        ReportLoadError(tr("Fehler beim Laden der Geburtstage:", "err_geburtstage"), e);
        return false;
    }
}

QStringList TtvMainForm::BirthdayLines(const QDate &date) const {
    return m_birthdays.Zeilen(date);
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
