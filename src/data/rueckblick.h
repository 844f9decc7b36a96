#pragma once

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <vector>

#include "tavolinerror.h"

struct sqlite3;

// Looking back over the diary without a window: the entries of the same day in earlier years,
// a year's entries and words day by day, and the diary in figures. Every function reads
// through the SQLite connection it is given, on the thread that owns it; a worker passes a
// connection of its own (TRueckblickVerbindung). Errors are thrown as TavolinError.
namespace TRueckblick {

// Words and characters of one text.
//
// The rule: a word is a run of characters between white space (spaces, tabs, line breaks,
// no-break and other Unicode spaces) that holds at least one letter or digit. So
// "Karl-Heinz", "geht's", "3,5", "2024" and "https://example.org/a-b?c=d" are one word each;
// a dash or a quotation mark standing alone is none. A stored line break (backslash + n)
// separates words as a typed one does; a stored doubled backslash is one backslash.
// Characters are the Unicode characters of the text as typed, spaces included, line breaks
// not.
struct TZaehlung {
    qint64 Woerter = 0;
    qint64 Zeichen = 0;
};
// The text as stored in EREIGNIS, as UTF-8.
TZaehlung ZaehleGespeichert(QByteArrayView stored);
// A text as the user typed it.
TZaehlung ZaehleText(const QString &typed);

// --- on this day ---

// One entry of the same day and month in an earlier year.
struct TFrueher {
    qint64 Index = 0;
    QDate Datum;
    int Kategorie = 0;
};
// The entries of `date`'s day and month in every earlier year, newest first, then by category
// and key. 29 February looks back to 29 February only; a stored date that is no day of the
// calendar is left out. Served by the month-day index.
std::vector<TFrueher> AnDiesemTag(sqlite3 *db, const QDate &date);
// How many entries AnDiesemTag gives, counted in the index alone.
qint64 AnDiesemTagAnzahl(sqlite3 *db, const QDate &date);
// `anzahl` of them (all for a negative one) from the `von`-th on (0 = the newest), in the same
// order: a window shows its rows without reading all of them.
std::vector<TFrueher> AnDiesemTag(sqlite3 *db, const QDate &date, qint64 von, qint64 anzahl);
// The first line of each entry (the first one with text), at most `laenge` characters; in
// the order of the keys given, empty for an entry that is gone.
QStringList ErsteZeilen(sqlite3 *db, const std::vector<qint64> &keys, int laenge = 120);

// The category names by number (1 = the first), from the calendar's own list.
QStringList Kategorien(sqlite3 *db);

// --- a year at a glance ---

struct TTagZahl {
    int Eintraege = 0;
    qint64 Woerter = 0;
};
struct TJahr {
    int Jahr = 0;
    // day of the year - 1
    std::vector<TTagZahl> Tage;
    bool WoerterGezaehlt = false;
    qint64 MaxWoerter = 0;
    int MaxEintraege = 0;
    const TTagZahl &Tag(const QDate &d) const { return Tage.at(std::size_t(d.dayOfYear() - 1)); }
};
// The entries of each day of the year (one statement on the date index); no words yet.
TJahr JahrEintraege(sqlite3 *db, int jahr);
// Adds the words of each day, reading the year's texts. `weiter` is asked now and then; false
// stops the count (the words stay uncounted).
void JahrWoerter(sqlite3 *db, TJahr &jahr, const std::function<bool()> &weiter = {});

// --- the diary in figures ---

struct TSumme {
    qint64 Eintraege = 0;
    qint64 Woerter = 0;
    qint64 Zeichen = 0;
};
struct TStatistik {
    TSumme Gesamt;
    std::map<int, TSumme> JeJahr;        // year -> sums
    std::map<int, qint64> JeKategorie;   // category number as stored -> entries
    std::map<int, qint64> JeMonat;       // year * 12 + month - 1 -> entries
    std::array<qint64, 7> JeWochentag{}; // Monday first -> entries
    qint64 Tage = 0;                     // days with entries
    qint64 OhneDatum = 0;                // entries whose date is no day of 1..9999
    int LaengsteSerie = 0;               // consecutive days with entries
    QDate LaengsteVon;                   // its first day (the earliest of equal runs)
    int AktuelleSerie = 0;               // the run ending today, or yesterday
    QDate AktuellVon;
    // Monday = 1 .. Sunday = 7, the day with the most entries (the earlier on a tie); 0 for an
    // empty diary.
    int LiebsterWochentag = 0;
    QStringList Kategorien; // names by number
};

// Steers a long count beside the window: progress in thousandths and the request to stop.
class TSteuerung {
public:
    void Abbrechen() { m_abbrechen.store(true); }
    bool Abgebrochen() const { return m_abbrechen.load(); }
    int Promille() const { return m_promille.load(std::memory_order_relaxed); }
    void setPromille(int v) { m_promille.store(v, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_abbrechen{false};
    std::atomic<int> m_promille{0};
};

// Thrown when a TSteuerung was told to stop.
class TAbbruch : public TavolinError {
public:
    TAbbruch() : TavolinError(QStringLiteral("abgebrochen")) {}
};

// Every figure in one pass over the table. `heute` ends the current run.
TStatistik Statistik(sqlite3 *db, const QDate &heute, TSteuerung *steuerung = nullptr);

} // namespace TRueckblick

// A read-only connection of its own to a calendar file, for work on another thread; closed
// with the object.
class TRueckblickVerbindung {
    Q_DECLARE_TR_FUNCTIONS(TRueckblickVerbindung)

public:
    explicit TRueckblickVerbindung(const QString &file);
    ~TRueckblickVerbindung();
    TRueckblickVerbindung(const TRueckblickVerbindung &) = delete;
    TRueckblickVerbindung &operator=(const TRueckblickVerbindung &) = delete;
    sqlite3 *db() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};
