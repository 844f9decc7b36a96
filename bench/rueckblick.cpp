// Looking back on a large diary: what "An diesem Tag" adds to a day change, the year overview
// beside SQLite's own per-day count of the year, and the statistics beside the same aggregates
// run as SQL by SQLite alone. Each figure is printed with its floor from the same run.
#include "benchcontext.h"
#include "figurestats.h"

#include "dlgjahr.h"
#include "dlgstatistik.h"
#include "dtavolin.h"
#include "optionclass.h"
#include "rueckblick.h"
#include "tvmain.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <sqlite3.h>

namespace {

const QDate &sampleDay(std::size_t i) {
    const auto &days = BenchContext().days;
    return days[(i * 7919) % days.size()];
}

QString openFile() {
    return Options().DatenbankVerz() + Options().DatenbankName();
}

// Runs each statement to its last row on its own connection; seconds.
double sqliteSeconds(sqlite3 *db, const std::vector<QByteArray> &sqls, qint64 *rows = nullptr) {
    QElapsedTimer t;
    t.start();
    for (const QByteArray &sql : sqls) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) return -1;
        while (sqlite3_step(st) == SQLITE_ROW)
            if (rows) ++*rows;
        sqlite3_finalize(st);
    }
    return double(t.nsecsElapsed()) / 1e9;
}

// CPU time of the calling thread in milliseconds: on a loaded machine the wall time of a day
// change also holds the time other processes had the cores.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

QByteArray sqlDay(const QDate &d) {
    return TOptionClass::SqlDate(d).toUtf8();
}

// Per iteration two day changes through the calendar (click to drawn window), one with the
// panel shown and one without, in turns; the panel's share is the difference of the medians,
// of the wall time and of the GUI thread's CPU time.
void BM_AnDiesemTag(benchmark::State &state) {
    const std::string error = EnsureOpen(kProgramSchema);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto *panel = Form().findChild<QAction *>(QStringLiteral("mms_AnDiesemTag"));
    if (!panel) {
        state.SkipWithError("no action mms_AnDiesemTag");
        return;
    }
    const int boxes = UnexpectedBoxes();
    std::vector<double> mit, ohne, nurAbfrage, mitCpu, ohneCpu;
    qint64 treffer = 0;
    std::size_t i = 0;
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(openFile()).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::size_t runde = 0;
    for (auto _ : state) {
        double s = 0;
        ++runde;
        for (int an = 0; an < 2; ++an) {
            // taking turns at going first
            const bool on = (an == 0) == (runde % 2 == 0);
            panel->setChecked(on);
            QCoreApplication::processEvents();
            const QDate day = sampleDay(i++);
            const double c0 = threadCpuMs();
            const auto t0 = figures::Clock::now();
            Form().dtval->setKalDatum(day);
            Form().repaint();
            QCoreApplication::processEvents();
            const double ms = figures::msSince(t0);
            (on ? mitCpu : ohneCpu).push_back(threadCpuMs() - c0);
            (on ? mit : ohne).push_back(ms);
            s += ms / 1000;
            if (on) {
                const auto t1 = figures::Clock::now();
                treffer += qint64(TRueckblick::AnDiesemTag(raw, day).size());
                nurAbfrage.push_back(figures::msSince(t1));
            }
        }
        state.SetIterationTime(s);
    }
    sqlite3_close(raw);
    panel->setChecked(false);
    const figures::Stats a = figures::stats(mit), b = figures::stats(ohne),
                         q = figures::stats(nurAbfrage), ac = figures::stats(mitCpu),
                         bc = figures::stats(ohneCpu);
    state.counters["with_panel_median_ms"] = a.median;
    state.counters["without_panel_median_ms"] = b.median;
    state.counters["added_ms"] = a.median - b.median;
    state.counters["ratio_to_day_change"] = b.median > 0 ? a.median / b.median : 0;
    state.counters["lookup_only_median_ms"] = q.median;
    state.counters["with_panel_cpu_median_ms"] = ac.median;
    state.counters["without_panel_cpu_median_ms"] = bc.median;
    state.counters["added_cpu_ms"] = ac.median - bc.median;
    state.counters["entries_shown_avg"] =
        nurAbfrage.empty() ? 0 : double(treffer) / double(nurAbfrage.size());
    std::printf("FIGURE rueckblick day_change_with_panel_median_ms %.3f without %.3f added %.3f "
                "ratio %.3f (budget: +2 ms)\n",
                a.median, b.median, a.median - b.median, b.median > 0 ? a.median / b.median : 0);
    std::printf(
        "FIGURE rueckblick day_change_gui_thread_cpu_with_panel_median_ms %.3f without %.3f "
        "added %.3f\n",
        ac.median, bc.median, ac.median - bc.median);
    if (UnexpectedBoxes() != boxes) state.SkipWithError("a message box popped up");
}

// Where the panel's share of a day change goes, step by step on the same sample days (panel
// shown, CPU time of the GUI thread): the count, the first part of keys with its first lines
// (on a read-only connection of its own, as the panel reads them), the day change without its
// paint, the panel's first paint (its shown rows read then), and the same paint again (drawing
// alone: frame, rows, scroll bar).
void BM_AnDiesemTagSchritte(benchmark::State &state) {
    const std::string error = EnsureOpen(kProgramSchema);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto *panel = Form().findChild<QAction *>(QStringLiteral("mms_AnDiesemTag"));
    auto *box = Form().findChild<QWidget *>(QStringLiteral("gb_AnDiesemTag"));
    if (!panel || !box) {
        state.SkipWithError("no panel");
        return;
    }
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(openFile()).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    panel->setChecked(true);
    QCoreApplication::processEvents();
    std::vector<double> zahl, teil, wechsel, malen, nochmal;
    std::size_t i = 0;
    for (auto _ : state) {
        const QDate day = sampleDay(i++);
        double c = threadCpuMs();
        benchmark::DoNotOptimize(TRueckblick::AnDiesemTagAnzahl(raw, day));
        zahl.push_back(threadCpuMs() - c);
        c = threadCpuMs();
        std::vector<qint64> keys;
        for (const TRueckblick::TFrueher &f : TRueckblick::AnDiesemTag(raw, day, 0, 20))
            keys.push_back(f.Index);
        benchmark::DoNotOptimize(TRueckblick::ErsteZeilen(raw, keys).size());
        teil.push_back(threadCpuMs() - c);
        c = threadCpuMs();
        Form().dtval->setKalDatum(day);
        wechsel.push_back(threadCpuMs() - c);
        c = threadCpuMs();
        box->repaint();
        malen.push_back(threadCpuMs() - c);
        c = threadCpuMs();
        box->repaint();
        nochmal.push_back(threadCpuMs() - c);
        Form().repaint();
        QCoreApplication::processEvents();
        state.SetIterationTime(malen.back() / 1000);
    }
    sqlite3_close(raw);
    panel->setChecked(false);
    state.counters["count_cpu_ms"] = figures::stats(zahl).median;
    state.counters["first_20_rows_cpu_ms"] = figures::stats(teil).median;
    state.counters["day_change_unpainted_cpu_ms"] = figures::stats(wechsel).median;
    state.counters["panel_first_paint_cpu_ms"] = figures::stats(malen).median;
    state.counters["panel_repaint_cpu_ms"] = figures::stats(nochmal).median;
}

// Per iteration one year: the overview's per-day entries (the statement the dialog runs on the
// open connection) and the dialog opened and drawn, then its words, beside SQLite's own
// per-day count of the same year.
void BM_Jahresuebersicht(benchmark::State &state) {
    const std::string error = EnsureOpen(kProgramSchema);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const QString file = openFile();
    sqlite3 *ours = nullptr, *floor = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &ours, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(QFile::encodeName(file).constData(), &floor, SQLITE_OPEN_READONLY, nullptr);
    std::vector<double> zahlen, offen, woerter, sqlite;
    std::size_t i = 0;
    for (auto _ : state) {
        const QDate day = sampleDay(i++);
        const int year = day.year();
        const std::vector<QByteArray> sql = {
            "SELECT DATUM, COUNT(*) FROM TAGEBUCH WHERE DATUM BETWEEN " +
            sqlDay(QDate(year, 1, 1)) + " AND " + sqlDay(QDate(year, 12, 31)) + " GROUP BY DATUM"};
        const bool sqliteFirst = i % 2 == 0;
        if (sqliteFirst) sqlite.push_back(sqliteSeconds(floor, sql) * 1000);
        auto t0 = figures::Clock::now();
        const TRueckblick::TJahr j = TRueckblick::JahrEintraege(ours, year);
        zahlen.push_back(figures::msSince(t0));
        benchmark::DoNotOptimize(j.MaxEintraege);
        if (!sqliteFirst) sqlite.push_back(sqliteSeconds(floor, sql) * 1000);
        // the whole dialog: made, the year read, shown and drawn; then its words counted beside
        t0 = figures::Clock::now();
        TDlgJahr dlg(Options(), &Form());
        dlg.setQuelle(ours, file);
        dlg.ZeigeJahr(day);
        dlg.show();
        dlg.repaint();
        QCoreApplication::processEvents();
        offen.push_back(figures::msSince(t0));
        while (!dlg.WoerterFertig() && figures::msSince(t0) < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        woerter.push_back(figures::msSince(t0));
        dlg.hide();
        state.SetIterationTime(offen.back() / 1000);
    }
    sqlite3_close(ours);
    sqlite3_close(floor);
    const figures::Stats z = figures::stats(zahlen), o = figures::stats(offen),
                         w = figures::stats(woerter), s = figures::stats(sqlite);
    state.counters["year_counts_median_ms"] = z.median;
    state.counters["dialog_drawn_median_ms"] = o.median;
    state.counters["words_done_median_ms"] = w.median;
    state.counters["sqlite_year_counts_median_ms"] = s.median;
    state.counters["ratio_counts"] = s.median > 0 ? z.median / s.median : 0;
    state.counters["ratio_dialog"] = s.median > 0 ? o.median / s.median : 0;
    state.counters["ratio_words"] = s.median > 0 ? w.median / s.median : 0;
    std::printf("FIGURE rueckblick year_counts_median_ms %.3f dialog_drawn %.3f words_done %.3f "
                "sqlite_year_counts %.3f ratios %.2f %.2f %.2f (budget: 1.5)\n",
                z.median, o.median, w.median, s.median, z.median / s.median, o.median / s.median,
                w.median / s.median);
}

// Per iteration the statistics as the dialog counts them (its own connection, beside the
// window), and the same aggregates as SQL by SQLite alone; the longest the window's event
// loop waited while the dialog counted.
void BM_Statistik(benchmark::State &state) {
    const std::string error = EnsureOpen(kProgramSchema);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const QString file = openFile();
    // words in SQL: the runs between spaces, what SQLite can count by itself
    const std::vector<QByteArray> sql = {
        "SELECT substr(DATUM, 1, 4), COUNT(*), SUM(length(EREIGNIS)), "
        "SUM(length(EREIGNIS) - length(replace(EREIGNIS, ' ', '')) + 1) FROM TAGEBUCH GROUP BY 1",
        "SELECT KATEGORIE, COUNT(*) FROM TAGEBUCH GROUP BY 1",
        "SELECT substr(DATUM, 1, 7), COUNT(*) FROM TAGEBUCH GROUP BY 1",
        "SELECT strftime('%w', DATUM), COUNT(*) FROM TAGEBUCH GROUP BY 1",
        "SELECT DISTINCT DATUM FROM TAGEBUCH ORDER BY 1"};
    std::vector<double> ours, floor, stall;
    int i = 0;
    for (auto _ : state) {
        const bool sqliteFirst = i++ % 2 == 0;
        const auto floorRun = [&] {
            sqlite3 *raw = nullptr;
            const auto t0 = figures::Clock::now();
            sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READONLY,
                            nullptr);
            sqliteSeconds(raw, sql);
            sqlite3_close(raw);
            floor.push_back(figures::msSince(t0));
        };
        if (sqliteFirst) floorRun();
        TDlgStatistik dlg;
        dlg.setQuelle(file);
        // the event loop's turns while the dialog counts
        double longest = 0;
        auto last = figures::Clock::now();
        QTimer beat;
        beat.setInterval(5);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            longest = std::max(longest, figures::msSince(last));
            last = figures::Clock::now();
        });
        beat.start();
        const auto t0 = figures::Clock::now();
        last = t0;
        dlg.Berechne();
        ours.push_back(figures::msSince(t0));
        beat.stop();
        stall.push_back(longest);
        benchmark::DoNotOptimize(dlg.Statistik().Gesamt.Woerter);
        if (!sqliteFirst) floorRun();
        state.SetIterationTime(ours.back() / 1000);
    }
    const figures::Stats a = figures::stats(ours), b = figures::stats(floor),
                         c = figures::stats(stall);
    state.counters["statistics_median_ms"] = a.median;
    state.counters["sqlite_aggregates_median_ms"] = b.median;
    state.counters["ratio_to_sqlite"] = b.median > 0 ? a.median / b.median : 0;
    state.counters["longest_stall_ms"] = c.p99;
    std::printf("FIGURE rueckblick statistics_median_ms %.1f sqlite_aggregates %.1f ratio %.2f "
                "longest_stall %.1f (budget: 1.5, 100 ms)\n",
                a.median, b.median, b.median > 0 ? a.median / b.median : 0, c.p99);
}

} // namespace

BENCHMARK(BM_AnDiesemTag)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_AnDiesemTagSchritte)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);
BENCHMARK(BM_Jahresuebersicht)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_Statistik)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
