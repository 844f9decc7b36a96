/*
 * Reads a calendar's SQLite database (tables TAGEBUCH and CATEGORY) to look back over it: entries
 * of the same day in earlier years, the first lines of entries, per-year counts of entries and
 * words, and statistics over all entries. TRueckblickVerbindung opens the connection read-only,
 * and the free functions of TRueckblick take that native connection. Each query goes through
 * TAbfrage, which owns one prepared statement and turns every SQLite failure into a TavolinError.
 * Words and characters are counted on the stored text, where a line break is a backslash and n and
 * a typed backslash is doubled, so typed text is escaped first to count the same way.
 */
#include "rueckblick.h"

#include "dateizugriff.h"
#include "optionclass.h"
#include "sqlite.h"

#include <QChar>
#include <QFile>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace {

// One prepared statement on a native connection; every failure throws with SQLite's words.
class TAbfrage {
public:
    // A null connection throws before anything is prepared; when preparing fails, the statement is
    // finalized and the connection's error text is thrown.
    TAbfrage(sqlite3 *db, const char *sql) : m_db(db) {
        if (!db)
            throw TavolinError(
                TRueckblickVerbindung::tr("Kein Kalender geöffnet.", "rskeinkalender"));
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_st);
            m_st = nullptr;
            throw TavolinError(TSqlite::ErrorText(db));
        }
    }
    // Finalizing in the destructor releases the statement even when a throw leaves the scope;
    // copying is deleted so that only one owner finalizes it.
    ~TAbfrage() { sqlite3_finalize(m_st); }
    TAbfrage(const TAbfrage &) = delete;
    TAbfrage &operator=(const TAbfrage &) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as datum.mid(5) may be
    // destroyed right after the call.
    void text(int slot, const QByteArray &value) {
        if (sqlite3_bind_text(m_st, slot, value.constData(), int(value.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            throw TavolinError(TSqlite::ErrorText(m_db));
    }
    void zahl(int slot, qint64 value) {
        if (sqlite3_bind_int64(m_st, slot, value) != SQLITE_OK)
            throw TavolinError(TSqlite::ErrorText(m_db));
    }
    // True for a row, false at the end; any other result code throws.
    bool next() {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw TavolinError(TSqlite::ErrorText(m_db));
    }
    // Rewinds the statement and drops its bindings, so one prepared statement can serve many keys
    // in turn.
    void reset() {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }
    // The view points into SQLite's own buffer and holds only until the statement steps or is
    // reset; a NULL column gives an empty view.
    QByteArrayView bytes(int col) const {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_st, col));
        return p ? QByteArrayView(p, sqlite3_column_bytes(m_st, col)) : QByteArrayView();
    }
    qint64 int64(int col) const { return sqlite3_column_int64(m_st, col); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
};

// Zero-padded, so that comparing texts follows date order: 5 March 2024 gives "2024-03-05".
QByteArray SqlDatum(const QDate &d) {
    return QByteArray::number(d.year()).rightJustified(4, '0') + '-' +
           QByteArray::number(d.month()).rightJustified(2, '0') + '-' +
           QByteArray::number(d.day()).rightJustified(2, '0');
}

// The value of n decimal digits, or -1 as soon as one is no digit: "07" gives 7, "7a" gives -1.
int Ziffern(const char *p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// A stored date of the form yyyy-mm-dd, invalid for anything else.
QDate Datum(QByteArrayView s) {
    // A year below 1 is rejected here; QDate itself returns an invalid date for month 13 or for 30
    // February.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return {};
    const int y = Ziffern(s.data(), 4), m = Ziffern(s.data() + 5, 2), d = Ziffern(s.data() + 8, 2);
    if (y < 1 || m < 0 || d < 0) return {};
    return QDate(y, m, d);
}

// Character classes of the ASCII range for the word rule.
enum Klasse : unsigned char { kLeer, kWort, kAnderes, kSchraeg };
// Built at compile time: ASCII digits and letters form words, space, 9 to 13 and 28 to 31 are
// white space, and the backslash has its own class for the escapes.
struct TKlassen {
    std::array<Klasse, 128> k{};
    constexpr TKlassen() {
        for (int c = 0; c < 128; ++c) {
            const bool alnum =
                (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            const bool leer = c == ' ' || (c >= 9 && c <= 13) || (c >= 28 && c <= 31);
            k[std::size_t(c)] = alnum ? kWort : leer ? kLeer : kAnderes;
        }
        k[std::size_t('\\')] = kSchraeg;
    }
};
constexpr TKlassen kKlassen;

// One UTF-8 sequence at p (before end): its code point and length; a broken one is U+FFFD.
char32_t Dekodiere(const unsigned char *p, const unsigned char *end, int &laenge) {
    // The lead byte gives the length: F0 to F4 four bytes, E0 to EF three, C2 to DF two. Any other
    // lead byte, or a sequence cut off by end, gives U+FFFD with length 1, so the caller always
    // moves on.
    const unsigned char c = *p;
    int n = 0;
    char32_t cp = 0;
    if (c >= 0xF0 && c < 0xF5) {
        n = 4;
        cp = c & 0x07;
    } else if (c >= 0xE0) {
        n = c < 0xF0 ? 3 : 0;
        cp = c & 0x0F;
    } else if (c >= 0xC2) {
        n = 2;
        cp = c & 0x1F;
    }
    if (n == 0 || end - p < n) {
        laenge = 1;
        return 0xFFFD;
    }
    // Each following byte must be 10xxxxxx and adds six bits: C3 A4 gives (3 << 6) | 0x24 =
    // U+00E4.
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            laenge = 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    laenge = n;
    return cp;
}

} // namespace

namespace TRueckblick {

// A word is a run between white space that holds at least one letter or digit. Each code point is
// a character, but a raw line end is not, and an escape counts once or not at all. Stored `ab\n-`
// gives 3 characters and 1 word: the escaped break ends "ab", and "-" alone is no word.
TZaehlung ZaehleGespeichert(QByteArrayView stored) {
    TZaehlung z;
    const auto *p = reinterpret_cast<const unsigned char *>(stored.data());
    const unsigned char *const end = p + stored.size();
    bool wort = false; // the run since the last white space holds a letter or digit
    // Closes the current run and counts it as a word if it held a letter or digit.
    const auto leer = [&] {
        if (wort) ++z.Woerter;
        wort = false;
    };
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            switch (kKlassen.k[c]) {
            case kWort:
                wort = true;
                ++z.Zeichen;
                break;
            case kLeer:
                // a raw line end does not come from the program, but reads as one
                if (c != '\n' && c != '\r') ++z.Zeichen;
                leer();
                break;
            case kAnderes:
                ++z.Zeichen;
                break;
            case kSchraeg:
                // backslash + n: a line break; a doubled backslash: one typed backslash
                if (p + 1 < end && p[1] == 'n') {
                    ++p;
                    leer();
                } else {
                    // Both bytes of a doubled backslash count as one character; a lone backslash
                    // counts as one too.
                    if (p + 1 < end && p[1] == '\\') ++p;
                    ++z.Zeichen;
                }
                break;
            }
            ++p;
            continue;
        }
        // A non-ASCII sequence counts as one character, broken or not; U+FFFD is neither space nor
        // letter.
        int n = 1;
        const char32_t cp = Dekodiere(p, end, n);
        p += n;
        ++z.Zeichen;
        if (QChar::isSpace(cp))
            leer();
        else if (QChar::isLetterOrNumber(cp))
            wort = true;
    }
    // Counts a word that runs to the end of the text.
    leer();
    return z;
}

// A typed line break becomes the stored escape, so it ends a word without counting as a character.
TZaehlung ZaehleText(const QString &typed) {
    return ZaehleGespeichert(TOptionClass::EscapeLineBreaks(typed).toUtf8());
}

namespace {
// The entries of a day and month in earlier years whose date is a day of the calendar, as the
// index TAGMONATTAG serves them (its expression, so SQLite finds it there): ?1 month-day, ?2
// the day itself. A stored date that is no day (29 February of a common year, a year 0, letters)
// is no row here, so the count and the rows read in parts are the same set. (The lower bound is
// no number: DATUM's numeric affinity would make '0001' the number 1, below every text.)
const std::string kFrueherWo =
    " FROM TAGEBUCH WHERE substr(DATUM, 6, 5) = ?1 AND DATUM >= '0001-01-01' AND DATUM < ?2 "
    "AND DATUM GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
    "AND (?1 <> '02-29' OR (substr(DATUM, 1, 4) % 4 = 0 AND "
    "(substr(DATUM, 1, 4) % 100 <> 0 OR substr(DATUM, 1, 4) % 400 = 0)))";

// 5 March 2024 binds "03-05" and "2024-03-05": rows of 5 March in years before 2024.
void BindeTag(TAbfrage &q, const QDate &date) {
    const QByteArray datum = SqlDatum(date);
    q.text(1, datum.mid(5));
    q.text(2, datum);
}
} // namespace

// Uses the same conditions as the rows of AnDiesemTag, so the count matches the pages read.
qint64 AnDiesemTagAnzahl(sqlite3 *db, const QDate &date) {
    if (!date.isValid()) return 0;
    TAbfrage q(db, ("SELECT COUNT(*)" + kFrueherWo).c_str());
    BindeTag(q, date);
    return q.next() ? q.int64(0) : 0;
}

// An invalid date or anzahl 0 gives an empty list. A negative anzahl binds LIMIT -1, which SQLite
// reads as no limit, and a negative von becomes 0. The order by date, category and index is total,
// so pages neither overlap nor skip rows.
std::vector<TFrueher> AnDiesemTag(sqlite3 *db, const QDate &date, qint64 von, qint64 anzahl) {
    std::vector<TFrueher> result;
    if (!date.isValid() || anzahl == 0) return result;
    TAbfrage q(db, ("SELECT TAGINDEX, DATUM, KATEGORIE" + kFrueherWo +
                    " ORDER BY DATUM DESC, KATEGORIE, TAGINDEX LIMIT ?3 OFFSET ?4")
                       .c_str());
    BindeTag(q, date);
    q.zahl(3, anzahl < 0 ? -1 : anzahl);
    q.zahl(4, std::max<qint64>(von, 0));
    // The reservation is capped so that a large anzahl allocates no more than 4096 slots ahead.
    if (anzahl > 0) result.reserve(std::size_t(std::min<qint64>(anzahl, 4096)));
    while (q.next()) {
        const QDate d = Datum(q.bytes(1));
        // the statement lets only days through; a row is never dropped, so positions hold
        result.push_back(
            TFrueher{q.int64(0), d, int(std::clamp<qint64>(q.int64(2), INT_MIN, INT_MAX))});
    }
    return result;
}

// Every matching entry from the first on.
std::vector<TFrueher> AnDiesemTag(sqlite3 *db, const QDate &date) {
    return AnDiesemTag(db, date, 0, -1);
}

// One string per key, in the order of keys; a key with no row gives an empty string. Only a prefix
// of each entry is read; the first line with text is unescaped and its white space simplified. A
// longer line is cut to laenge - 1 characters plus an ellipsis: with laenge 10, "Heute war ein
// langer Tag" becomes "Heute war…".
QStringList ErsteZeilen(sqlite3 *db, const std::vector<qint64> &keys, int laenge) {
    QStringList lines;
    if (keys.empty()) return lines;
    TAbfrage q(db, "SELECT substr(EREIGNIS, 1, ?2) FROM TAGEBUCH WHERE TAGINDEX = ?1");
    for (qint64 key : keys) {
        q.reset();
        q.zahl(1, key);
        // room for stored line breaks and empty lines before the first one with text
        q.zahl(2, qint64(laenge) * 4 + 16);
        QString line;
        if (q.next()) {
            const QString text = TOptionClass::UnescapeStored(QString::fromUtf8(q.bytes(0)));
            for (const QStringView part : QStringView(text).tokenize(QLatin1Char('\n'))) {
                const QString simple = part.toString().simplified();
                if (simple.isEmpty()) continue;
                line = simple;
                break;
            }
            if (line.size() > laenge) line = line.left(laenge - 1) + QChar(0x2026);
        }
        lines << line;
    }
    return lines;
}

// Entry i holds the name of CATINDEX i + 1, and missing numbers become empty strings: indexes 1
// and 3 give ["A", "", "C"]. Numbers outside 1 to 10000 are skipped, and a repeated index keeps
// its first name because the list is already past it.
QStringList Kategorien(sqlite3 *db) {
    TAbfrage q(db, "SELECT CATINDEX, KATEGORIE FROM CATEGORY ORDER BY CATINDEX");
    QStringList names;
    while (q.next()) {
        const qint64 no = q.int64(0);
        if (no < 1 || no > 10000) continue;
        while (names.size() < no - 1)
            names << QString();
        if (names.size() == no - 1) names << QString::fromUtf8(q.bytes(1));
    }
    return names;
}

// Tage gets one slot per day of the year (365 or 366); a year QDate rejects returns with Tage
// empty. Stored dates that are no day of that year are skipped.
TJahr JahrEintraege(sqlite3 *db, int jahr) {
    TJahr j;
    j.Jahr = jahr;
    const QDate first(jahr, 1, 1);
    if (!first.isValid()) return j;
    j.Tage.resize(std::size_t(first.daysInYear()));
    // what the date index holds alone: no row of the table is read
    TAbfrage q(db, "SELECT DATUM, COUNT(*) FROM TAGEBUCH WHERE DATUM BETWEEN ?1 AND ?2 "
                   "GROUP BY DATUM");
    q.text(1, SqlDatum(first));
    q.text(2, SqlDatum(QDate(jahr, 12, 31)));
    while (q.next()) {
        const QDate d = Datum(q.bytes(0));
        if (!d.isValid() || d.year() != jahr) continue;
        TTagZahl &t = j.Tage[std::size_t(d.dayOfYear() - 1)];
        // Adds without passing INT_MAX.
        t.Eintraege += int(std::min<qint64>(q.int64(1), INT_MAX - t.Eintraege));
        j.MaxEintraege = std::max(j.MaxEintraege, t.Eintraege);
    }
    return j;
}

// Expects Tage to be sized by JahrEintraege. Words are summed into a local vector first, so when
// weiter returns false the earlier counts and WoerterGezaehlt stay as they were.
void JahrWoerter(sqlite3 *db, TJahr &jahr, const std::function<bool()> &weiter) {
    const QDate first(jahr.Jahr, 1, 1);
    if (!first.isValid()) return;
    TAbfrage q(db, "SELECT DATUM, EREIGNIS FROM TAGEBUCH WHERE DATUM BETWEEN ?1 AND ?2");
    q.text(1, SqlDatum(first));
    q.text(2, SqlDatum(QDate(jahr.Jahr, 12, 31)));
    std::vector<qint64> woerter(jahr.Tage.size(), 0);
    int n = 0;
    while (q.next()) {
        // weiter is asked at rows 256, 512 and so on.
        if (weiter && (++n & 255) == 0 && !weiter()) return;
        const QDate d = Datum(q.bytes(0));
        if (!d.isValid() || d.year() != jahr.Jahr) continue;
        woerter[std::size_t(d.dayOfYear() - 1)] += ZaehleGespeichert(q.bytes(1)).Woerter;
    }
    jahr.MaxWoerter = 0;
    for (std::size_t i = 0; i < woerter.size(); ++i) {
        jahr.Tage[i].Woerter = woerter[i];
        jahr.MaxWoerter = std::max(jahr.MaxWoerter, woerter[i]);
    }
    jahr.WoerterGezaehlt = true;
}

// Counts in one pass: totals, by category, year, month (key year * 12 + month - 1, so March 2024
// is 24290) and weekday, entries without a valid date, days written, the longest and the current
// run, and the favourite weekday.
TStatistik Statistik(sqlite3 *db, const QDate &heute, TSteuerung *steuerung) {
    TStatistik s;
    s.Kategorien = Kategorien(db);
    double hoechster = 0;
    {
        TAbfrage max(db, "SELECT MAX(TAGINDEX) FROM TAGEBUCH");
        // Progress is the current row's TAGINDEX against the highest one, kept below 1000 until
        // the pass ends.
        if (max.next()) hoechster = double(max.int64(0));
    }
    // one pass in the table's own order: every figure from the same rows
    TAbfrage q(db, "SELECT DATUM, KATEGORIE, EREIGNIS, TAGINDEX FROM TAGEBUCH");
    const qint64 jd0 = QDate(1, 1, 1).toJulianDay();
    const qint64 jdN = QDate(9999, 12, 31).toJulianDay();
    // One flag per day from 1 January 1 to 31 December 9999, about 3.65 million.
    std::vector<bool> tage(std::size_t(jdN - jd0 + 1), false);
    // The last date text seen: it is parsed again only when a row's text differs.
    char letztes[10] = {};
    qint64 letzterTag = -1; // julian day of `letztes`, -1 for no day
    qint64 n = 0;
    while (q.next()) {
        // Every 4096 rows the caller may cancel, which throws TAbbruch.
        if ((++n & 4095) == 0 && steuerung) {
            if (steuerung->Abgebrochen()) throw TAbbruch();
            if (hoechster > 0)
                steuerung->setPromille(
                    std::clamp(int(double(q.int64(3)) * 1000.0 / hoechster), 0, 999));
        }
        const TZaehlung z = ZaehleGespeichert(q.bytes(2));
        ++s.Gesamt.Eintraege;
        s.Gesamt.Woerter += z.Woerter;
        s.Gesamt.Zeichen += z.Zeichen;
        ++s.JeKategorie[int(std::clamp<qint64>(q.int64(1), INT_MIN, INT_MAX))];
        // rows of one day mostly follow each other
        const QByteArrayView datum = q.bytes(0);
        // A value that is not 10 bytes is always parsed again and clears the cache.
        if (datum.size() != 10 || std::memcmp(datum.data(), letztes, 10) != 0) {
            const QDate d = Datum(datum);
            letzterTag = d.isValid() ? d.toJulianDay() : -1;
            if (datum.size() == 10)
                std::memcpy(letztes, datum.data(), 10);
            else
                std::memset(letztes, 0, 10);
        }
        // Such an entry still counts in the totals and by category.
        if (letzterTag < 0) {
            ++s.OhneDatum;
            continue;
        }
        const QDate d = QDate::fromJulianDay(letzterTag);
        TSumme &jahr = s.JeJahr[d.year()];
        ++jahr.Eintraege;
        jahr.Woerter += z.Woerter;
        jahr.Zeichen += z.Zeichen;
        ++s.JeMonat[d.year() * 12 + d.month() - 1];
        ++s.JeWochentag[std::size_t(d.dayOfWeek() - 1)];
        tage[std::size_t(letzterTag - jd0)] = true;
    }
    if (steuerung) steuerung->setPromille(1000);
    // runs of days
    int lauf = 0;
    for (std::size_t i = 0; i < tage.size(); ++i) {
        if (!tage[i]) {
            lauf = 0;
            continue;
        }
        ++s.Tage;
        ++lauf;
        if (lauf > s.LaengsteSerie) {
            s.LaengsteSerie = lauf;
            s.LaengsteVon = QDate::fromJulianDay(jd0 + qint64(i) - lauf + 1);
        }
    }
    // With entries on 3, 4 and 5 March and none yet on the 6th, today being the 6th gives a run of
    // 3 from 3 March.
    if (heute.isValid() && heute.toJulianDay() >= jd0 && heute.toJulianDay() <= jdN) {
        qint64 tag = heute.toJulianDay() - jd0;
        // a day not yet written does not break the run
        if (!tage[std::size_t(tag)]) --tag;
        int aktuell = 0;
        while (tag >= 0 && tage[std::size_t(tag)]) {
            ++aktuell;
            --tag;
        }
        s.AktuelleSerie = aktuell;
        if (aktuell > 0) s.AktuellVon = QDate::fromJulianDay(jd0 + tag + 1);
    }
    // Weekdays run from 1, Monday, to 7; a tie goes to the earlier day, and with no dated entry
    // LiebsterWochentag keeps its default.
    qint64 best = 0;
    for (int w = 0; w < 7; ++w) {
        if (s.JeWochentag[std::size_t(w)] > best) {
            best = s.JeWochentag[std::size_t(w)];
            s.LiebsterWochentag = w + 1;
        }
    }
    return s;
}

} // namespace TRueckblick

// The error text is taken before closing, because closing frees it. The busy timeout lets a read
// wait up to 5000 ms for a lock before it fails.
TRueckblickVerbindung::TRueckblickVerbindung(const QString &file) {
    if (file.isEmpty()) throw TavolinError(tr("Kein Kalender geöffnet.", "rskeinkalender"));
    if (TDateiZugriff::IsOther(file)) throw TavolinError(TDateiZugriff::NotRegularText(file));
    // the file, or an encrypted calendar's image in memory
    if (TSqlite::Oeffnen(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, &m_db) != SQLITE_OK) {
        const QString message = TSqlite::ErrorText(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw TavolinError(message);
    }
    sqlite3_busy_timeout(m_db, 5000);
}

// Closes the connection opened in the constructor.
TRueckblickVerbindung::~TRueckblickVerbindung() {
    sqlite3_close(m_db);
}
