#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

#include "geburtstage.h"
#include "kaldatmod.h"

class TOptionClass;

// One diary row of a day, as read from TAGEBUCH.
struct TDayEntry {
    qint64 TagIndex = 0;
    QString Datum; // as stored: yyyy-mm-dd
    int Kategorie = 0;
    bool KategorieKnown = false; // a category the list offers (not NULL, not out of range)
    QString Ereignis;
};

// The diary of the open calendar file, read and written through the data module's kal
// connection: opening with its checks, creating, the day's entries, categories, special days,
// marked days and birthdays. The calendar object (TKalender) owns the one of the open
// calendar and hands it its path. Errors are thrown as TavolinError; nothing here shows a
// window.
class TTagebuchStore {
    Q_DECLARE_TR_FUNCTIONS(TTagebuchStore)

public:
    explicit TTagebuchStore(TOptionClass &options);
    TTagebuchStore(const TTagebuchStore &) = delete;
    TTagebuchStore &operator=(const TTagebuchStore &) = delete;

    void setDataModule(Tkdmod *kdmod) { m_kdmod = kdmod; }

    // Connects to an existing file and checks that it is one of the program's calendars;
    // on any failure nothing stays connected. `nurLesen`: a read-only connection, nothing
    // is ever written to the file.
    void Open(const QString &fileName, bool nurLesen = false);
    // Makes a new calendar with the default categories and the lookup indexes; on a failure
    // nothing stays connected.
    void Create(const QString &fileName);
    void Close();
    bool IsOpen() const;
    QSqlDatabase Connection() const;
    // The file as connected, empty when none is.
    QString FileName() const;
    // The file an encrypted calendar's memory image is saved to: its writability is what
    // CheckWritable looks at. Open and Create forget it.
    void setDatei(const QString &datei) { m_datei = datei; }

    // Open checks beyond the header. Each throws with words for the user.
    void CheckSchema() const;
    // A real write rolled back: the file and its folder (for the journal) can be written.
    void CheckWritable() const;
    bool LookupIndexesMissing() const;
    void CreateLookupIndexes();

    QStringList Categories() const;
    // MAX(TAGINDEX), 0 for an empty diary.
    qint64 MaxIndex() const;
    qint64 Count() const;

    // The entries of one day in the order of SQLTagEntries. `known` categories are 1 up to the
    // number of categories loaded.
    std::vector<TDayEntry> LoadDay(const QDate &date) const;
    // A new entry "Kalendereintrag" of category 1 on the day, with the index after the
    // highest one known; returns that index.
    qint64 Insert(const QDate &date);
    // Writes the text into the row with that index; `category` 0 keeps the stored one.
    void Update(qint64 index, const QString &text, int category);
    void Delete(qint64 index);

    // The special days (entries of the last category) as "YYYY-MM-DD: text (year)" lines, the
    // year being the one of loading.
    QStringList SpecialDays() const;
    // The days with entries between two dates, both included.
    QSet<QDate> MarkedDays(const QDate &first, const QDate &last) const;
    std::vector<TGeburtstag> Birthdays() const;

private:
    // A change the user made; the calendar counts as changed from now on.
    int Change(const QString &sql);
    // After a change: an encrypted calendar writes its file now. Throws TavolinError.
    void Sichern();
    void RequireOpen() const;

    TOptionClass &m_options;
    QPointer<Tkdmod> m_kdmod;
    QString m_datei;
};
