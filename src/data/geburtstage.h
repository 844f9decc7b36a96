#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

class TOptionClass;

// A contact's birthday: the name as shown ("Vorname Name") and the day of birth.
struct TGeburtstag {
    QString Name;
    QDate Geboren;
};

// The contacts' birthdays of a calendar by month and day, and the note lines they give a
// date: the main window's note and the book export take them from here, so both agree.
class TGeburtstage {
    Q_DECLARE_TR_FUNCTIONS(TGeburtstage)

public:
    // The contacts with a birthday, read through db; throws TavolinError.
    static std::vector<TGeburtstag> Lese(const QSqlDatabase &db, const TOptionClass &options);

    void Setzen(const std::vector<TGeburtstag> &geburtstage);
    void clear() { m_tage.clear(); }
    bool isEmpty() const { return m_tage.isEmpty(); }

    // "Geburtstag: Anna Muster (1980, 44 Jahre)" for each contact born on this month and day
    // in an earlier year, in the order read.
    QStringList Zeilen(const QDate &date) const;

private:
    struct Eintrag {
        QString Name;
        int Jahr = 0;
    };
    QHash<int, QList<Eintrag>> m_tage; // month * 100 + day
};
