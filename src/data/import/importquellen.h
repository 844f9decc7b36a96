#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Entries from other diaries, read into memory without touching any calendar. Knows no
// windows. Every reader throws TavolinError when the file or folder is not what it claims (a
// JSON that is no Day One export, a zip without a journal, a folder without a single dated
// file) and TAbbruch when the progress callback says stop. What it cannot read of an
// otherwise sound source (a bad date, a file that is no UTF-8, an unknown key) is no error:
// it lands in TImportDaten::Probleme and the rest is read on.

// One entry as the calendar will store it.
struct TImportEintrag {
    QDate Datum;        // a day of the years 1583 to 9999
    // The category number as TAGEBUCH.KATEGORIE stores it: CATINDEX of CATEGORY, 1-based
    // (1 = the first category, "Arbeit"; the last one holds the special days). A combo box
    // shows it at position Kategorie - 1.
    int Kategorie = 1;
    QString Text;       // as written: line breaks as '\n', NUL already removed, not escaped
    QString Wo;         // where it came from, for messages: "Journal.json, Eintrag 3"
};

// Something a source held that could not be taken over.
struct TImportProblem {
    QString Wo;    // file, with line or entry number where known
    QString Warum; // German, one sentence
    int Jahr = 0;  // the year it belongs to, 0 when none is known
};

// What a reader brought.
struct TImportDaten {
    std::vector<TImportEintrag> Eintraege; // in the source's order
    std::vector<TImportProblem> Probleme;
    // Photos, videos, sound and PDF attachments the source mentions; the calendar holds text
    // only.
    qint64 MedienNichtUebernommen = 0;
};

// The kinds of source the import reads.
enum class TImportArt {
    Tavolin,     // another calendar file of this program (conflict copy, backup, second machine)
    DayOne,      // a Day One export: Journal.json, or a zip with one or more *.json journals
    Jrnl,        // `jrnl --format json`
    Textordner,  // a folder of *.txt / *.md files whose names begin with YYYY-MM-DD
    RedNotebook, // a RedNotebook data folder of month files YYYY-MM.txt
};

namespace TImportQuellen {

// done and total in the reader's own units (bytes, files); returns false to stop.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// The kind a path most likely is, from its type and first bytes: an SQLite file is Tavolin,
// a .zip is DayOne, a JSON file DayOne or Jrnl by its content, a folder with YYYY-MM.txt
// files RedNotebook, any other folder Textordner. Throws TavolinError when the path is none
// of them (missing, a FIFO, a text file).
TImportArt Erkennen(const QString &pfad);

// The readers. `kategorien` are the calendar's category names in CATINDEX order (a tag or
// category equal to one of them, case ignored, gives that category; otherwise the first).
TImportDaten DayOne(const QString &pfad, const QStringList &kategorien,
                    const Progress &progress = {});
TImportDaten Jrnl(const QString &pfad, const QStringList &kategorien,
                  const Progress &progress = {});
TImportDaten Textordner(const QString &ordner, const Progress &progress = {});
TImportDaten RedNotebook(const QString &ordner, const QStringList &kategorien,
                         const Progress &progress = {});

// One of the above by kind; Tavolin is no reader here (TImport attaches such a file).
TImportDaten Lesen(TImportArt art, const QString &pfad, const QStringList &kategorien,
                   const Progress &progress = {});

// The category number (1-based) for a tag or category name, case ignored; 1 when none
// matches.
int KategorieZu(const QStringList &namen, const QStringList &kategorien);

} // namespace TImportQuellen
