#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <mutex>
#include <vector>

#include "abbruch.h"
#include "tavolinerror.h"

struct sqlite3;

class TOptionClass;

// What the user asked for in the search dialog, free of any widget.
struct TSuchKriterien {
    enum TDatumVergleich { Kleiner, Gleich, Groesser, VonBis };

    bool Datum = false;
    bool Kategorie = false;
    bool Ereignis = false;
    TDatumVergleich Vergleich = Kleiner;
    QDate Von;
    QDate Bis;
    int KategoriePos = -1; // selected position in the category list, -1 for none
    QString Text;
};

// One search: the condition and its bound values.
struct TSuchBedingung {
    QString Where;      // empty when no criterion applies
    QVariantList Werte; // values for the ? slots of Where, in order
};

// Builds the search statements and installs the case-insensitive LIKE on a connection.
class TSuchAbfrage {
    Q_DECLARE_TR_FUNCTIONS(TSuchAbfrage)

public:
    // The text criterion as it stands in the condition: the pattern is a bound value.
    static QString TextBedingung(const TOptionClass &options);
    static TSuchBedingung BuildWhere(const TOptionClass &options, const TSuchKriterien &k);

    // '%' + text + '%': the text may stand anywhere; a % in it stands for any run of
    // characters, a _ for any one character.
    static QString LikePattern(const QString &text);

    // Replaces SQLite's like() on this open connection with one for the entries' texts: it
    // compares with the text as the user typed it (stored backslash pairs read back, so a typed
    // backslash-n never matches a line break) in Unicode full case folding (ß = ss = ẞ, a
    // ligature = its letters). Throws TavolinError when the connection is no SQLite one.
    static void RegisterUnicodeLike(const QSqlDatabase &db);

    // The same on a connection of SQLite's own interface.
    static void RegisterUnicodeLike(sqlite3 *db);
};

// Steers one piece of search work that runs beside the GUI thread: how far it is, and the
// request to stop. Every member may be called from either thread.
class TSuchSteuerung {
public:
    // Ends the work at SQLite's next look at its interrupt flag.
    void Abbrechen();
    bool Abgebrochen() const { return m_abbrechen.load(); }
    // Progress in thousandths.
    int Promille() const { return m_promille.load(std::memory_order_relaxed); }
    void setPromille(int v) { m_promille.store(v, std::memory_order_relaxed); }

    // The worker's connection, for the interrupt; nullptr when it has closed it.
    void Verbinde(sqlite3 *db);

private:
    std::mutex m_mutex;
    sqlite3 *m_db = nullptr;
    std::atomic<bool> m_abbrechen{false};
    std::atomic<int> m_promille{0};
};

// The search's work, each on a connection of its own to the calendar file, so it may run on
// any thread. Errors are thrown as TavolinError, a stop through the TSuchSteuerung as
// TAbbruch.
namespace TSuchArbeit {
// The hits' TAGINDEX in the order of the hit list, read on a read-only connection.
std::vector<qint64> Treffer(const QString &file, const TOptionClass &options,
                            const TSuchBedingung &b, TSuchSteuerung &steuerung);
// Deletes these entries, in one transaction; returns the number deleted.
qint64 Loeschen(const QString &file, const TOptionClass &options, const std::vector<qint64> &keys,
                TSuchSteuerung &steuerung);
// Gives these entries the category number, in one transaction; returns the number changed.
qint64 KategorieSetzen(const QString &file, const TOptionClass &options,
                       const std::vector<qint64> &keys, int category, TSuchSteuerung &steuerung);
} // namespace TSuchArbeit

