/*
 * Reads the contacts' birthdays and keeps them keyed by month and day, so the note lines for a
 * date come from one hash lookup. Lese builds each display name and date from the query's rows,
 * Setzen replaces the whole table, and Zeilen formats the entries for a date with the age reached
 * in that year.
 */
#include "geburtstage.h"

#include "optionclass.h"
#include "sqlite.h"

#include <QSqlQuery>
#include <QVariant>

std::vector<TGeburtstag> TGeburtstage::Lese(const QSqlDatabase &db, const TOptionClass &options) {
    std::vector<TGeburtstag> result;
    QSqlQuery q = TSqlite::Run(db, options.SQLKonGeburtstage());
    while (q.next()) {
        const QDate born = QDate::fromString(q.value(2).toString(), Qt::ISODate);
        if (!born.isValid()) continue;
        const QString name = q.value(0).toString().trimmed();
        const QString first = q.value(1).toString().trimmed();
        TGeburtstag b;
        // Example: first name "Anna" and name "Muster" give "Anna Muster"; if either part is empty
        // only the other is used.
        b.Name = first.isEmpty() ? name : name.isEmpty() ? first : first + QLatin1Char(' ') + name;
        b.Geboren = born;
        result.push_back(std::move(b));
    }
    return result;
}

void TGeburtstage::Setzen(const std::vector<TGeburtstag> &geburtstage) {
    m_tage.clear();
    // A birthday on 29 February gets the key 229 and so shows only on dates in leap years.
    for (const TGeburtstag &g : geburtstage)
        m_tage[g.Geboren.month() * 100 + g.Geboren.day()].append({g.Name, g.Geboren.year()});
}

QStringList TGeburtstage::Zeilen(const QDate &date) const {
    QStringList lines;
    const auto it = m_tage.constFind(date.month() * 100 + date.day());
    if (it == m_tage.constEnd()) return lines;
    for (const Eintrag &b : *it) {
        const int age = date.year() - b.Jahr;
        if (age < 1) continue; // not born yet, or the day of birth itself
        lines << (age == 1
                      ? tr("Geburtstag: %1 (%2, 1 Jahr)", "rsgeburtstag1").arg(b.Name).arg(b.Jahr)
                      : tr("Geburtstag: %1 (%2, %3 Jahre)", "rsgeburtstag")
                            .arg(b.Name)
                            .arg(b.Jahr)
                            .arg(age));
    }
    return lines;
}
