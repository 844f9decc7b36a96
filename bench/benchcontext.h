#pragma once

#include "diarygen.h"

#include <QDate>
#include <QString>
#include <string>
#include <vector>

class TTavolinApp;
class TtvMainForm;
class TOptionClass;

// The calendar files a benchmark may run on.
enum TBenchVariant {
    // exactly as the program creates it
    kProgramSchema = 0,
    // a copy with extra indexes on DATUM and KATEGORIE, to measure what an index would change
    kWithDatumIndex = 1,
};

// State shared by all benchmarks: the running program object and the generated files.
struct TBenchContext {
    TTavolinApp *app = nullptr;
    TDiaryInfo diary;        // kProgramSchema
    QString indexedFile;     // kWithDatumIndex; empty when that variant is off
    double indexSeconds = 0; // time to build the extra indexes
    std::vector<QDate> days; // sample days inside the diary's span
    int openVariant = -1;
};

TBenchContext &BenchContext();
TtvMainForm &Form();
TOptionClass &Options();

// Opens the variant's file through the main window, the way "Öffnen" does after its dialog.
// Returns an error text, empty on success.
std::string EnsureOpen(int variant);

// Message boxes that popped up during the run; each one was closed at once by a watcher.
int UnexpectedBoxes();
QString LastBoxText();

// Registers every benchmark of the interactive actions for one variant.
void RegisterInteractiveBenchmarks(int variant);

// Registers export and import of the diary as an SQL dump, each beside the sqlite3 shell.
void RegisterDumpBenchmarks();

// Registers the book export (text, Markdown, HTML beside SQLite reading the same rows; PDF
// pages a second) and the spell-check marks in a memo of a megabyte.
void RegisterWriterToolBenchmarks();

// Ends the run after the figures were printed.
struct TBenchDone {};

// Times open, day change, save, add and delete with their medians and p99 beside SQLite's
// floor for the same statements, the journal modes, and start-up; prints them as lines
// "FIGURE ..." on stdout. Returns the exit code.
int RunFigures();
