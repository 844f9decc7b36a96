#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "abbruch.h"
#include "tavolinerror.h"
#include "importquellen.h"

class TOptionClass;
struct sqlite3;

// One year of the preview.
struct TImportJahr {
    int Jahr = 0; // 0: problems that belong to no known year
    qint64 Neu = 0;
    qint64 Vorhanden = 0;
    qint64 Unlesbar = 0;
    QStringList Gruende; // the first few reasons of that year, "Wo: Warum"
};

// What an import would do, before anything is written.
struct TImportVorschau {
    std::vector<TImportJahr> Jahre; // ascending; the year 0 (no year) first when present
    qint64 Neu = 0;                 // entries the calendar lacks (special days included)
    qint64 Vorhanden = 0;           // entries the calendar has already
    qint64 Unlesbar = 0;            // what could not be read
    qint64 NeueBesondereTage = 0;   // of Neu: entries of the last category
    qint64 NeueKontakte = 0;
    qint64 VorhandeneKontakte = 0;
    qint64 MedienNichtUebernommen = 0;
    std::vector<TImportProblem> Probleme; // every problem, in the source's order
};

// What an import or merge did.
struct TImportErgebnis {
    qint64 Eintraege = 0;     // entries added (special days included)
    qint64 BesondereTage = 0; // of those: entries of the last category
    qint64 Kontakte = 0;      // contacts added
    qint64 Vorhanden = 0;     // entries left out as already there
    qint64 Unlesbar = 0;
    qint64 MedienNichtUebernommen = 0;
    QList<QDate> NeueTage;    // days that got new entries, ascending, each once
    QString Sicherung;        // the copy made before, empty when none was made
    // "1.234 Einträge (davon 3 besondere Tage) und 2 Kontakte übernommen, 17 waren schon da …"
    QString Zusammenfassung() const;
};

// Takes entries from another diary into a calendar. Knows no windows.
//
// An entry is "already there" when the calendar holds an entry of the same day and the same
// category whose text is the same after both are normalised: CRLF and CR count as LF, and the
// characters below code 33 at the end (blanks, line breaks, tabs) are ignored, as the program
// cuts them whenever it stores a text; NUL is removed. Anything else (blanks inside, case)
// makes a different text. A contact is the same when last name, first name and birthday are
// equal (an empty one equals only an empty one). Entries of the source that are twice in it
// and not in the calendar are both taken, as the source has them.
//
// Use: Laden (or LadenDaten / LadenKalender), Vorschau, then Importieren once the user agreed.
// Vorschau writes nothing to the calendar (what was read waits in the connection's temporary
// tables). Importieren writes everything in one transaction; an error or a cancel rolls it
// back and the calendar is exactly as it was. Errors are TavolinError, a stop through the
// progress callback TAbbruch.
class TImport {
    Q_DECLARE_TR_FUNCTIONS(TImport)

public:
    // done and total (steps of the whole job); returns false to stop.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    // Makes the backup copy before the calendar is written and returns its path; throws
    // TavolinError when the copy fails (Importieren then writes nothing), TAbbruch to stop.
    using Sichern = std::function<QString()>;

    // `ziel`: the open calendar's connection (the main window's), which must stay open and
    // unused by others until this object is gone.
    TImport(const TOptionClass &options, const QSqlDatabase &ziel);
    // Drops the temporary tables and detaches what was attached.
    ~TImport();
    TImport(const TImport &) = delete;
    TImport &operator=(const TImport &) = delete;

    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Reads the source of that kind (for Tavolin: LadenKalender). Replaces what was loaded.
    void Laden(TImportArt art, const QString &pfad);
    // Entries already read (by TImportQuellen or another reader).
    void LadenDaten(const TImportDaten &daten);
    // Another calendar file of this program, attached read-only: its entries (special days
    // included) and contacts. Refused with a clear message when it is no calendar of the
    // program (header values, tables and columns) or SQLite's quick_check finds it damaged;
    // a file that is the open calendar itself is refused too.
    void LadenKalender(const QString &pfad);

    // Compares what was loaded with the calendar. Writes nothing.
    TImportVorschau Vorschau();

    // Adds what the calendar lacks: `sichern` first (when given), then in one transaction
    // the new entries with indexes after the highest one, the new contacts likewise.
    // Uses the comparison of the last Vorschau (made now when there was none).
    TImportErgebnis Importieren(const Sichern &sichern = {});

    // For a calendar file that a sync tool replaced while it was open: adds what `quelle`
    // (the connection still open on the former file) has and the file `zielDatei` lacks
    // (entries, special days, contacts) to that file, in one transaction, with `sichern`
    // (a copy of zielDatei) first. The source is read as it is now through SQLite's backup,
    // so it may be a file that has been moved or a calendar held in memory.
    static TImportErgebnis Zusammenfuehren(const TOptionClass &options, const QSqlDatabase &quelle,
                                           const QString &zielDatei, const Sichern &sichern = {},
                                           const Progress &progress = {});
    // The same with a source file (a conflict copy), attached read-only and checked as
    // LadenKalender checks.
    static TImportErgebnis Zusammenfuehren(const TOptionClass &options, const QString &quelleDatei,
                                           const QString &zielDatei, const Sichern &sichern = {},
                                           const Progress &progress = {});

    // How many problems each year keeps as reasons in the preview.
    static constexpr int GruendeProJahr = 5;

private:
    friend class TImportFortschritt;
    sqlite3 *Handle() const;
    void Exec(const QString &sql);
    // Drops what was loaded: the temporary tables, the attached source.
    void Verwerfen();
    // The source's problems, from what the entries table holds that the calendar cannot take.
    void UnlesbareZeilen();
    // A copy of the calendar open on `quelle` as the source, through SQLite's backup.
    void LadenKopie(sqlite3 *quelle);
    void Phase(qint64 from, qint64 to);
    void Step(qint64 done) const;
    // Turns a failed statement into TAbbruch when it was stopped, else throws `error`.
    [[noreturn]] void Fehlschlag(const TavolinError &error) const;

    const TOptionClass &m_options;
    QSqlDatabase m_db;
    Progress m_progress;
    std::vector<TImportProblem> m_probleme;
    qint64 m_medien = 0;
    QString m_quelle;         // "quelle.TAGEBUCH": the loaded entries (attached file or memory)
    QString m_quelleKontakte; // empty when the source has no contacts
    bool m_angehaengt = false;
    bool m_verglichen = false;
    TImportVorschau m_vorschau;
    // progress of the running step, in thousandths of the whole job
    qint64 m_von = 0;
    qint64 m_bis = 0;
    qint64 m_ticks = 0;
    mutable bool m_gestoppt = false;
};
