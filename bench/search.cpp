// The search dialog's text search on the large diary, next to the sqlite3 shell on the same file,
// in two pairs that do the same work:
// - the LIKE alone: the program's LIKE (full case folding, stored pairs read back) counting the
//   hits, beside the shell's SELECT COUNT(*) with SQLite's own LIKE (A-Z folded, umlauts not);
// - the whole search as "Suchen" runs it (the hits' keys in date and category order, then the
//   first rows of the grid), beside the shell's SELECT of the keys with the same ORDER BY, its
//   rows written to /dev/null. The goal compares this whole search with the shell's count.
// Then the longest time the dialog's event loop does not turn during a search, a bulk delete and a
// bulk category change, beside the time the same statements take in plain SQLite on the GUI
// thread.
#include "benchcontext.h"

#include "dlgsearchdb.h"
#include "tavolinapp.h"
#include "tvmain.h"

#include "optionclass.h"
#include "suchabfrage.h"
#include "suchliste.h"
#include "tavolinerror.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

const QString kConnection = QStringLiteral("tavolin_bench_search");

// Seconds the shell reports for the statement itself (its ".timer"), median of three runs:
// wall-clock time, and CPU time (user + sys), which a busy machine disturbs less.
struct TShellTime {
    double real = 0;
    double cpu = 0;
};

TShellTime shellSeconds(const QString &file, const QString &sql, QString *error,
                        bool discardRows = false) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        *error = QStringLiteral("sqlite3 shell not found");
        return {};
    }
    std::vector<double> reals, cpus;
    const QRegularExpression timer(
        QStringLiteral("Run Time: real ([0-9.]+) user ([0-9.]+) sys ([0-9.]+)"));
    for (int i = 0; i < 3; ++i) {
        QProcess p;
        // the shell times only statements it reads, not those given as an argument
        // rows to /dev/null: the timer line still reaches the output read here
        QStringList args{QStringLiteral("-readonly"), QStringLiteral("-cmd"),
                         QStringLiteral(".timer on")};
        if (discardRows) args << QStringLiteral("-cmd") << QStringLiteral(".output /dev/null");
        p.start(shell, args << file);
        p.write(sql.toUtf8() + '\n');
        p.closeWriteChannel();
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            *error = QString::fromLocal8Bit(p.readAllStandardError());
            return {};
        }
        const auto m = timer.match(QString::fromLocal8Bit(p.readAllStandardOutput()));
        if (!m.hasMatch()) {
            *error = QStringLiteral("no timing in the shell's output");
            return {};
        }
        reals.push_back(m.captured(1).toDouble());
        cpus.push_back(m.captured(2).toDouble() + m.captured(3).toDouble());
    }
    std::sort(reals.begin(), reals.end());
    std::sort(cpus.begin(), cpus.end());
    return {reals[1], cpus[1]};
}

// CPU time of the calling thread, in seconds.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A search as "Suchen" runs it with only the text criterion: the hits' keys on a connection of
// its own, then the first rows of the grid.
void BM_SearchText(benchmark::State &state, const char *needle) {
    const QString file = BenchContext().diary.file;
    const QString text = QString::fromUtf8(needle);
    TSuchKriterien k;
    k.Ereignis = true;
    k.Text = text;
    const TSuchBedingung b = TSuchAbfrage::BuildWhere(Options(), k);
    qint64 hits = 0;
    double ours = 0;
    double oursCpu = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(file);
        try {
            if (!db.open()) throw TavolinError(QStringLiteral("cannot open ") + file);
            TSuchListe list;
            QElapsedTimer clock;
            clock.start();
            const double cpuStart = threadCpuSeconds();
            for (auto _ : state) {
                TSuchSteuerung steuerung;
                list.Open(db, TSuchArbeit::Treffer(file, Options(), b, steuerung), Options());
                hits = list.RecordCount();
                benchmark::DoNotOptimize(list.rowCount());
                list.Close();
            }
            ours = static_cast<double>(clock.nsecsElapsed()) / 1e9 / static_cast<double>(state.iterations());
            oursCpu = (threadCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
        } catch (const TavolinError &e) {
            state.SkipWithError(e.message().toStdString().c_str());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnection);
    if (ours == 0) return;

    // the LIKE alone: the same count with the program's LIKE on a connection of SQLite's own
    double likeCpu = 0;
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK) {
            try {
                TSuchAbfrage::RegisterUnicodeLike(db);
                sqlite3_stmt *st = nullptr;
                const QByteArray pattern = TSuchAbfrage::LikePattern(text).toUtf8();
                if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM TAGEBUCH WHERE EREIGNIS LIKE ?1",
                                       -1, &st, nullptr) == SQLITE_OK) {
                    sqlite3_bind_text(st, 1, pattern.constData(), static_cast<int>(pattern.size()),
                                      SQLITE_TRANSIENT);
                    const double start = threadCpuSeconds();
                    if (sqlite3_step(st) == SQLITE_ROW) likeCpu = threadCpuSeconds() - start;
                }
                sqlite3_finalize(st);
            } catch (const TavolinError &) {
            }
        }
        sqlite3_close(db);
    }

    // the same in the shell, with SQLite's own LIKE: the count, and the sorted keys
    QString error;
    const QString literal = TOptionClass::QuotedStr(TSuchAbfrage::LikePattern(text));
    const TShellTime shell =
        shellSeconds(file,
                     QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH WHERE EREIGNIS LIKE ") +
                         literal + QLatin1Char(';'),
                     &error);
    const TShellTime sorted = shellSeconds(
        file,
        QStringLiteral("SELECT TAGINDEX FROM TAGEBUCH WHERE EREIGNIS LIKE ") + literal +
            QStringLiteral(" ORDER BY +DATUM, +KATEGORIE;"),
        &error, true);
    state.counters["hits"] = static_cast<double>(hits);
    if (shell.real <= 0) {
        state.SetLabel(("no shell timing: " + error).toStdString());
        return;
    }
    state.counters["shell_ms"] = shell.real * 1000;
    state.counters["ratio_to_shell"] = ours / shell.real;
    if (shell.cpu > 0) {
        state.counters["cpu_ms"] = oursCpu * 1000;
        state.counters["shell_cpu_ms"] = shell.cpu * 1000;
        state.counters["cpu_ratio_to_shell"] = oursCpu / shell.cpu;
        if (likeCpu > 0) {
            state.counters["like_cpu_ms"] = likeCpu * 1000;
            state.counters["like_cpu_ratio"] = likeCpu / shell.cpu;
        }
    }
    if (sorted.cpu > 0) {
        state.counters["sorted_shell_cpu_ms"] = sorted.cpu * 1000;
        state.counters["cpu_ratio_to_sorted"] = oursCpu / sorted.cpu;
    }
}

void BM_SearchUmlaut(benchmark::State &state) {
    BM_SearchText(state, "ärger");
}
void BM_SearchAscii(benchmark::State &state) {
    BM_SearchText(state, "garten");
}
// Only the special days name her: the hits are rare, so the first rows need the whole scan.
void BM_SearchRare(benchmark::State &state) {
    BM_SearchText(state, "özlem");
}
// Full case folding: ss also finds ß.
void BM_SearchSharpS(benchmark::State &state) {
    BM_SearchText(state, "strasse");
}

// --- the longest time the event loop does not turn, in the real dialog ---

// Records the longest gap between two turns of the GUI thread's event loop, and how much of it
// the thread stood ready but waited for a processor (the kernel's run delay of the thread).
class TStallMeter {
public:
    TStallMeter() {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
    }
    void start() {
        m_worst = 0;
        m_worstWaiting = 0;
        m_clock.start();
        m_last = 0;
        m_lastDelay = runDelay();
        m_timer.start();
    }
    double stopMs() {
        turn();
        m_timer.stop();
        return static_cast<double>(m_worst) / 1e6;
    }
    // Of the longest gap, the time the thread waited for a processor; -1 when unknown.
    double waitingMs() const { return m_worstWaiting < 0 ? -1 : static_cast<double>(m_worstWaiting) / 1e6; }

private:
    // Nanoseconds this thread has waited on a run queue so far; -1 when the kernel tells none.
    static qint64 runDelay() {
        std::FILE *f = std::fopen("/proc/thread-self/schedstat", "r");
        if (!f) return -1;
        unsigned long long onCpu = 0, waited = 0;
        const bool ok = std::fscanf(f, "%llu %llu", &onCpu, &waited) == 2;
        std::fclose(f);
        return ok ? static_cast<qint64>(waited) : -1;
    }
    void turn() {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 delay = runDelay();
        if (now - m_last > m_worst) {
            m_worst = now - m_last;
            m_worstWaiting = (delay < 0 || m_lastDelay < 0) ? -1 : delay - m_lastDelay;
        }
        m_last = now;
        m_lastDelay = delay;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
    qint64 m_lastDelay = 0;
    qint64 m_worstWaiting = 0;
};

// Answers the dialog's questions with Yes, as the user does who starts a bulk change: each
// question is clicked as soon as it shows.
class TYesSayer : public QObject {
public:
    TYesSayer() { qApp->installEventFilter(this); }
    ~TYesSayer() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show && box->button(QMessageBox::Yes))
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Yes)->click(); });
        return false;
    }
};

// Plain SQLite on the GUI thread: the hits of the same condition with SQLite's own LIKE, or
// the same keyed change in one transaction; the window would stand still that long.
double plainSeconds(const QString &file, const QString &sql, const std::vector<qint64> &keys,
                    bool change, QString *error) {
    sqlite3 *db = nullptr;
    QElapsedTimer clock;
    clock.start();
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return 0;
    }
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    bool ok = sqlite3_prepare_v2(db, utf8.constData(), -1, &st, nullptr) == SQLITE_OK;
    if (ok && change) {
        sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        for (qint64 key : keys) {
            sqlite3_bind_int64(st, 1, key);
            ok = ok && sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
        ok = ok && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    } else if (ok) {
        std::vector<qint64> found;
        int rc = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            found.push_back(sqlite3_column_int64(st, 0));
        ok = rc == SQLITE_DONE;
    }
    if (!ok) *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok ? static_cast<double>(clock.nsecsElapsed()) / 1e9 : 0;
}

enum TStallAction { kStallSearch, kStallDelete, kStallCategory };

// One click in the search dialog on a copy of the diary: "Suchen" with a text, or "Löschen" /
// "Kategorie" on every entry (the hits of a search without criterion).
void BM_DialogStall(benchmark::State &state, TStallAction action) {
    const QString source = BenchContext().diary.file;
    const QFileInfo fi(source);
    const QString copy = fi.absolutePath() + QStringLiteral("/stall-") + fi.fileName();
    const QString plainCopy = fi.absolutePath() + QStringLiteral("/stall-plain-") + fi.fileName();
    TDlgSuchen *dlg = BenchContext().app->dlgSuchen();
    // the copies the bulk changes make first go next to the diary, never to the user's folder
    const QString dataHome = fi.absolutePath() + QStringLiteral("/stall-data");
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const auto restore = qScopeGuard([&] {
        QDir(dataHome).removeRecursively();
        if (oldDataHome.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldDataHome);
    });
    double stall = 0, plain = 0, waiting = -1;
    qint64 hits = 0;
    QString error;
    for (auto _ : state) {
        state.PauseTiming();
        Form().CloseCalendar();
        QFile::remove(copy);
        QFile::remove(plainCopy);
        if (!QFile::copy(source, copy) || !QFile::copy(source, plainCopy)) {
            state.SkipWithError("cannot copy the diary");
            return;
        }
        // the categories come with the calendar opened in the main window; opening it points
        // the options at the bench's diary, so the copy is named after that
        if (Options().Kategorie().isEmpty()) {
            const std::string opened = EnsureOpen(kProgramSchema);
            if (!opened.empty()) {
                state.SkipWithError(opened.c_str());
                return;
            }
            Form().CloseCalendar();
        }
        Options().setDatenbankVerz(fi.absolutePath() + QLatin1Char('/'));
        Options().setDatenbankName(QFileInfo(copy).fileName());
        // shown beside the main window, so the bench's box watcher leaves it alone
        dlg->setModal(false);
        dlg->show();
        QCoreApplication::processEvents();
        auto *text = dlg->findChild<QCheckBox *>(QStringLiteral("chbSuEreignis"));
        dlg->findChild<QCheckBox *>(QStringLiteral("chbSuDatum"))->setChecked(false);
        dlg->findChild<QCheckBox *>(QStringLiteral("chbSuKatego"))->setChecked(false);
        text->setChecked(action == kStallSearch);
        dlg->findChild<QLineEdit *>(QStringLiteral("tfEreignis"))
            ->setText(QStringLiteral("garten"));
        if (action != kStallSearch) {
            dlg->btnSuchenClick();
            if (action == kStallCategory) {
                dlg->findChild<QCheckBox *>(QStringLiteral("chbSuKatego"))->setChecked(true);
                dlg->findChild<QComboBox *>(QStringLiteral("cobKategorie"))->setCurrentIndex(4);
            }
        }
        TYesSayer yes;
        TStallMeter meter;
        state.ResumeTiming();
        meter.start();
        switch (action) {
        case kStallSearch:
            dlg->btnSuchenClick();
            break;
        case kStallDelete:
            dlg->btnDeleteClick();
            break;
        case kStallCategory:
            dlg->btnChgKatClick();
            break;
        }
        stall = meter.stopMs();
        waiting = meter.waitingMs();
        state.PauseTiming();
        hits = dlg->HitCount();
        dlg->close();
        dlg->setModal(true);
        QCoreApplication::processEvents();

        // the same statements in plain SQLite on the GUI thread
        TSuchKriterien k;
        k.Ereignis = action == kStallSearch;
        k.Text = QStringLiteral("garten");
        const TSuchBedingung b = TSuchAbfrage::BuildWhere(Options(), k);
        std::vector<qint64> keys;
        if (action != kStallSearch) {
            TSuchSteuerung steuerung;
            keys = TSuchArbeit::Treffer(plainCopy, Options(), b, steuerung);
        }
        QString sql;
        switch (action) {
        case kStallSearch:
            sql = QStringLiteral("SELECT TAGINDEX FROM TAGEBUCH WHERE EREIGNIS LIKE '%garten%' "
                                 "ORDER BY DATUM, KATEGORIE");
            break;
        case kStallDelete:
            sql = QStringLiteral("DELETE FROM TAGEBUCH WHERE TAGINDEX = ?1");
            break;
        case kStallCategory:
            sql = QStringLiteral("UPDATE TAGEBUCH SET KATEGORIE = 5 WHERE TAGINDEX = ?1");
            break;
        }
        plain = plainSeconds(plainCopy, sql, keys, action != kStallSearch, &error) * 1000;
        if (action != kStallSearch) hits = static_cast<qint64>(keys.size());
        QFile::remove(copy);
        QFile::remove(plainCopy);
        state.ResumeTiming();
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["stall_ms"] = stall;
    if (waiting >= 0) state.counters["stall_waiting_for_cpu_ms"] = waiting;
    if (plain <= 0) {
        state.SetLabel(("no plain SQLite timing: " + error).toStdString());
        return;
    }
    state.counters["plain_sqlite_ms"] = plain;
    state.counters["stall_to_plain"] = stall / plain;
}

void BM_StallSearch(benchmark::State &state) {
    BM_DialogStall(state, kStallSearch);
}
void BM_StallDelete(benchmark::State &state) {
    BM_DialogStall(state, kStallDelete);
}
void BM_StallCategory(benchmark::State &state) {
    BM_DialogStall(state, kStallCategory);
}

} // namespace

BENCHMARK(BM_SearchUmlaut)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchAscii)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchRare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchSharpS)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StallSearch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_StallDelete)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_StallCategory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
