// The diary as a book (text, Markdown, HTML beside reading the same rows with SQLite's own
// interface; PDF in pages a second) and the spell-check marks in a memo of a megabyte (typing
// and loading beside the same memo without the checker).
#include "benchcontext.h"

#include "buchexport.h"
#include "datumclass.h"
#include "kaldatmod.h"
#include "optionclass.h"
#include "rechtschreibmarker.h"
#include "rechtschreibung.h"
#include "tavolinapp.h"
#include "tvmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <ctime>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

// Counts what is written and keeps nothing: the rendering without the disk.
class NullDevice : public QIODevice {
public:
    NullDevice() { open(QIODevice::WriteOnly); }
    qint64 bytes = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override {
        bytes += len;
        return len;
    }
};

QString workDir() {
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        const QString base = QFileInfo(BenchContext().diary.file).absolutePath();
        dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tavolin-buch-XXXXXX"));
    }
    return dir->path();
}

TBuchAuswahl wholeDiary(TBuchFormat format) {
    TBuchAuswahl a;
    a.Von = BenchContext().diary.firstDay;
    a.Bis = BenchContext().diary.lastDay;
    a.Feiertage = true;
    a.Format = format;
    return a;
}

// Wall time and the CPU time of this thread (the machine may be busy with other work: the CPU
// time leaves out the waits for a core).
struct Uhr {
    QElapsedTimer wall;
    double cpu0 = 0;
    static double cpuNow() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }
    Uhr() {
        wall.start();
        cpu0 = cpuNow();
    }
    double wallS() const { return double(wall.nsecsElapsed()) / 1e9; }
    double cpuS() const { return cpuNow() - cpu0; }
};

// The least of the runs: the one the rest of the machine disturbed least.
struct Bestes {
    double wall = 1e300, cpu = 1e300;
    void add(const Uhr &u) {
        wall = std::min(wall, u.wallS());
        cpu = std::min(cpu, u.cpuS());
    }
};

// Adds up every byte: the least a writer that looks at each character of a text does.
quint64 touchEvery(const unsigned char *p, int n) {
    quint64 sum = 0;
    for (int i = 0; i < n; ++i)
        sum += p[i];
    return sum;
}

// The floor: the statement the export runs (the same columns of the same rows in the same
// order) with SQLite's own interface on a connection of its own with SQLite's defaults, and
// every byte of the date and the text touched. False when the file cannot be opened.
bool floorRead(const TBuchAuswahl &a, qint64 &rows, Bestes &best) {
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(BenchContext().diary.file.toUtf8().constData(), &h, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return false;
    }
    const Uhr clock;
    sqlite3_stmt *st = nullptr;
    const char sql[] = "SELECT DATUM, KATEGORIE, EREIGNIS FROM TAGEBUCH WHERE DATUM BETWEEN ?1 "
                       "AND ?2 ORDER BY DATUM, TAGINDEX";
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    const QByteArray von = a.Von.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    const QByteArray bis = a.Bis.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    sqlite3_bind_text(st, 1, von.constData(), int(von.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, bis.constData(), int(bis.size()), SQLITE_TRANSIENT);
    rows = 0;
    quint64 sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += touchEvery(sqlite3_column_text(st, 0), sqlite3_column_bytes(st, 0));
        sum += quint64(sqlite3_column_int64(st, 1));
        sum += touchEvery(sqlite3_column_text(st, 2), sqlite3_column_bytes(st, 2));
        ++rows;
    }
    benchmark::DoNotOptimize(sum);
    best.add(clock);
    sqlite3_finalize(st);
    sqlite3_close(h);
    return true;
}

void BM_Buch(benchmark::State &state, TBuchFormat format) {
    const std::string error = EnsureOpen(kProgramSchema);
    if (!error.empty()) return state.SkipWithError(error.c_str());
    TDatumClass datum;
    const TBuchAuswahl a = wholeDiary(format);
    Bestes ours, file, floor;
    qint64 bytes = 0, rows = 0;
    for (auto _ : state) {
        if (!floorRead(a, rows, floor))
            return state.SkipWithError("cannot open the diary with SQLite");
        TBuchExport buch(Options(), datum, BenchContext().app->dataModule()->kalConn());
        buch.setKalenderName(QStringLiteral("bench"));
        NullDevice out;
        const Uhr clock;
        try {
            buch.Schreibe(out, a);
        } catch (const TavolinError &e) {
            return state.SkipWithError(qPrintable(e.message()));
        }
        state.SetIterationTime(clock.wallS());
        ours.add(clock);
        bytes = out.bytes;
        // the same to a file, flushed to the disk when it takes its name
        const QString target = workDir() + QStringLiteral("/buch.out");
        QFile::remove(target);
        const Uhr fileClock;
        try {
            buch.Exportiere(target, a);
        } catch (const TavolinError &e) {
            return state.SkipWithError(qPrintable(e.message()));
        }
        file.add(fileClock);
        QFile::remove(target);
    }
    state.counters["tavolin_s"] = ours.wall;
    state.counters["file_s"] = file.wall;
    state.counters["sqlite_read_s"] = floor.wall;
    state.counters["ratio"] = ours.wall / floor.wall;
    state.counters["file_ratio"] = file.wall / floor.wall;
    state.counters["tavolin_cpu_s"] = ours.cpu;
    state.counters["sqlite_read_cpu_s"] = floor.cpu;
    state.counters["cpu_ratio"] = ours.cpu / floor.cpu;
    state.counters["rows"] = double(rows);
    state.counters["out_MB"] = double(bytes) / 1e6;
}

// PDF pages a second over the first days of the diary (about 2 000 entries).
void BM_BuchPdf(benchmark::State &state) {
    const std::string error = EnsureOpen(kProgramSchema);
    if (!error.empty()) return state.SkipWithError(error.c_str());
    TDatumClass datum;
    TBuchAuswahl a = wholeDiary(TBuchFormat::Pdf);
    a.Bis = std::min(a.Bis, a.Von.addDays(700));
    Bestes ours, floor;
    int pages = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        TBuchExport buch(Options(), datum, BenchContext().app->dataModule()->kalConn());
        NullDevice out;
        QPdfWriter writer(&out);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        const Uhr clock;
        try {
            pages = buch.Drucke(writer, a);
        } catch (const TavolinError &e) {
            return state.SkipWithError(qPrintable(e.message()));
        }
        state.SetIterationTime(clock.wallS());
        ours.add(clock);
        if (!floorRead(a, rows, floor))
            return state.SkipWithError("cannot open the diary with SQLite");
    }
    state.counters["pages"] = pages;
    state.counters["rows"] = double(rows);
    state.counters["pages_per_s"] = pages / ours.wall;
    state.counters["pages_per_cpu_s"] = pages / ours.cpu;
    state.counters["tavolin_s"] = ours.wall;
    state.counters["sqlite_read_s"] = floor.wall;
}

// --- spell-check in a memo of a megabyte ---

QString megabyteText() {
    static const char *const words[] = {
        "Heute",   "war",    "ein",     "schöner",   "Tag",      "mit",     "viel",
        "Sonne",   "und",    "wenig",   "Arbeit",    "Garten",   "Wetter",  "Freunde",
        "Tagebuh", "Fehlre", "Straße",  "Grüße",     "abends",   "morgens", "gelesen",
        "Buch",    "Kaffee", "geht's",  "Nachricht", "Besuch",   "Zeitung", "spazieren",
        "Wald",    "Regen",  "Schnee",  "Urlaub",    "Bahnhof",  "Termin",  "Arzt"};
    QString text;
    text.reserve(1 << 20);
    quint32 seed = 20221214u;
    int col = 0;
    while (text.size() < (1 << 20)) {
        seed = seed * 1664525u + 1013904223u;
        const QString w = QString::fromUtf8(words[(seed >> 8) % std::size(words)]);
        text += w;
        col += int(w.size()) + 1;
        if (col > 70) {
            text += QLatin1Char('\n');
            col = 0;
        } else {
            text += QLatin1Char(' ');
        }
    }
    return text;
}

struct Memo {
    QPlainTextEdit edit;
    std::unique_ptr<TRechtschreibung> checker;
    TRechtschreibMarker *marker = nullptr;
    explicit Memo(bool withChecker) {
        edit.resize(860, 520);
        QFont f = edit.font();
        f.setPixelSize(16);
        edit.setFont(f);
        edit.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        if (withChecker) {
            checker = std::make_unique<TRechtschreibung>();
            checker->Laden(QStringLiteral("de_DE"));
            marker = new TRechtschreibMarker(&edit, *checker, QStringLiteral("de_DE"));
            marker->setAktiv(true);
        }
        edit.show();
        if (!QTest::qWaitForWindowExposed(&edit)) qWarning("memo not shown");
    }
    // until every posted event (the checker's pass over the screen included) is done
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QTest::qWait(20);
            QCoreApplication::processEvents();
        }
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Loading a day's megabyte text: setPlainText returns (the day is shown) and then the marks
// on screen, beside the same memo without a checker.
void BM_SpellLoad(benchmark::State &state) {
    if (!TRechtschreibung::Verfuegbar()) return state.SkipWithError("built without Nuspell");
    const QString text = megabyteText();
    Memo with(true), without(false);
    std::vector<double> load, marks, bare;
    for (auto _ : state) {
        QElapsedTimer clock;
        with.edit.clear();
        with.settle();
        clock.start();
        with.edit.setPlainText(text);
        const double l = double(clock.nsecsElapsed()) / 1e6;
        with.marker->PruefeSichtbare(); // what the event loop runs right after
        const double m = double(clock.nsecsElapsed()) / 1e6;
        with.settle();
        without.edit.clear();
        without.settle();
        clock.restart();
        without.edit.setPlainText(text);
        const double b = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(l / 1e3);
        load.push_back(l);
        marks.push_back(m);
        bare.push_back(b);
    }
    state.counters["load_ms_p50"] = percentile(load, 0.5);
    state.counters["load_with_marks_ms_p50"] = percentile(marks, 0.5);
    state.counters["bare_memo_ms_p50"] = percentile(bare, 0.5);
    state.counters["ratio"] = percentile(load, 0.5) / std::max(1e-9, percentile(bare, 0.5));
}

// One key typed in the middle of the megabyte text, until the marks are drawn again.
void BM_SpellType(benchmark::State &state) {
    if (!TRechtschreibung::Verfuegbar()) return state.SkipWithError("built without Nuspell");
    const QString text = megabyteText();
    Memo with(true), without(false);
    for (Memo *m : {&with, &without}) {
        m->edit.setPlainText(text);
        QTextCursor c(m->edit.document());
        c.setPosition(int(text.size() / 2));
        m->edit.setTextCursor(c);
        m->edit.centerCursor();
        m->edit.setFocus();
        m->settle();
    }
    std::vector<double> typed, bare;
    const char keys[] = "abcdefgh ";
    int k = 0;
    for (auto _ : state) {
        const char key = keys[k++ % 9];
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(&with.edit, key);
        with.marker->PruefeSichtbare();
        const double t = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        QTest::keyClick(&without.edit, key);
        const double b = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(t / 1e3);
        typed.push_back(t);
        bare.push_back(b);
    }
    state.counters["key_ms_p50"] = percentile(typed, 0.5);
    state.counters["key_ms_p99"] = percentile(typed, 0.99);
    state.counters["bare_key_ms_p50"] = percentile(bare, 0.5);
    state.counters["ratio"] = percentile(typed, 0.5) / std::max(1e-9, percentile(bare, 0.5));
}

} // namespace

void RegisterWriterToolBenchmarks() {
    // TAVOLIN_BENCH_BUCH_RUNS: runs of each book format (default 3; one is enough for a big diary)
    const int runs = std::max(1, qEnvironmentVariableIntValue("TAVOLIN_BENCH_BUCH_RUNS"));
    const int buchRuns = qEnvironmentVariableIsSet("TAVOLIN_BENCH_BUCH_RUNS") ? runs : 3;
    for (const auto &[name, f] : {std::pair{"BuchText", TBuchFormat::Text},
                                  std::pair{"BuchMarkdown", TBuchFormat::Markdown},
                                  std::pair{"BuchHtml", TBuchFormat::Html}})
        benchmark::RegisterBenchmark(name, [f = f](benchmark::State &s) { BM_Buch(s, f); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(buchRuns);
    benchmark::RegisterBenchmark("BuchPdf", BM_BuchPdf)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("SpellLoad1MB", BM_SpellLoad)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(15);
    benchmark::RegisterBenchmark("SpellType1MB", BM_SpellType)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(300);
}
