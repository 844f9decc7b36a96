// The search dialog's text search on the large diary, next to the sqlite3 shell's raw LIKE scan
// of the same file. The dialog's search is the count of the hits plus the first rows of the
// grid; the shell only counts, with SQLite's own LIKE (A-Z folded, umlauts not).
#include "benchcontext.h"

#include "optionclass.h"
#include "suchabfrage.h"
#include "suchliste.h"
#include "tavolinerror.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

const QString kConnection = QStringLiteral("tavolin_bench_search");

// Seconds the shell reports for the statement itself (its ".timer"), median of three runs.
double shellSeconds(const QString &file, const QString &sql, QString *error) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        *error = QStringLiteral("sqlite3 shell not found");
        return 0;
    }
    std::vector<double> runs;
    const QRegularExpression realTime(QStringLiteral("Run Time: real ([0-9.]+)"));
    for (int i = 0; i < 3; ++i) {
        QProcess p;
        // the shell times only statements it reads, not those given as an argument
        p.start(shell, {QStringLiteral("-readonly"), QStringLiteral("-cmd"),
                        QStringLiteral(".timer on"), file});
        p.write(sql.toUtf8() + '\n');
        p.closeWriteChannel();
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            *error = QString::fromLocal8Bit(p.readAllStandardError());
            return 0;
        }
        const auto m = realTime.match(QString::fromLocal8Bit(p.readAllStandardOutput()));
        if (!m.hasMatch()) {
            *error = QStringLiteral("no timing in the shell's output");
            return 0;
        }
        runs.push_back(m.captured(1).toDouble());
    }
    std::sort(runs.begin(), runs.end());
    return runs[1];
}

// A search as "Suchen" runs it with only the text criterion: COUNT(*) and the first rows.
void BM_SearchText(benchmark::State &state, const char *needle) {
    const QString file = BenchContext().diary.file;
    const QString text = QString::fromUtf8(needle);
    TSuchKriterien k;
    k.Ereignis = true;
    k.Text = text;
    const TSuchBedingung b = TSuchAbfrage::BuildWhere(Options(), k);
    qint64 hits = 0;
    double ours = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(file);
        try {
            if (!db.open()) throw TavolinError(QStringLiteral("cannot open ") + file);
            TSuchAbfrage::RegisterUnicodeLike(db);
            TSuchListe list;
            QElapsedTimer clock;
            clock.start();
            for (auto _ : state) {
                list.Open(db, b, Options());
                hits = list.RecordCount();
                benchmark::DoNotOptimize(list.rowCount());
                list.Close();
            }
            ours = clock.nsecsElapsed() / 1e9 / static_cast<double>(state.iterations());
        } catch (const TavolinError &e) {
            state.SkipWithError(e.message().toStdString().c_str());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnection);
    if (ours == 0) return;

    // the same scan in the shell, with SQLite's own LIKE
    QString error;
    QString literal = TOptionClass::QuotedStr(QLatin1Char('%') + text + QLatin1Char('%'));
    const double shell =
        shellSeconds(file,
                     QStringLiteral("SELECT COUNT(*) FROM TAGEBUCH WHERE EREIGNIS LIKE ") +
                         literal + QLatin1Char(';'),
                     &error);
    state.counters["hits"] = static_cast<double>(hits);
    if (shell <= 0) {
        state.SetLabel(("no shell timing: " + error).toStdString());
        return;
    }
    state.counters["shell_ms"] = shell * 1000;
    state.counters["ratio_to_shell"] = ours / shell;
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

} // namespace

BENCHMARK(BM_SearchUmlaut)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchAscii)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchRare)->Unit(benchmark::kMillisecond)->UseRealTime();
