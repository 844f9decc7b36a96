// Export and import of the bench diary as an SQL dump, each timed beside the sqlite3 shell on
// the same file: `sqlite3 FILE .dump`, and reading that dump into a new file with the shell.
#include "benchcontext.h"

#include "optionclass.h"
#include "tvmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Folder for the dumps and imported files of this run, beside the diary.
QString workDir() {
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        const QString base = QFileInfo(BenchContext().diary.file).absolutePath();
        dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tavolin-dump-XXXXXX"));
    }
    return dir->path();
}

struct Timing {
    double wall = 0;
    double cpu = 0;
    Timing &operator+=(const Timing &o) {
        wall += o.wall;
        cpu += o.cpu;
        return *this;
    }
};

double processCpu() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double childrenCpu() {
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    return double(ru.ru_utime.tv_sec) + double(ru.ru_utime.tv_usec) / 1e6 +
           double(ru.ru_stime.tv_sec) + double(ru.ru_stime.tv_usec) / 1e6;
}

// Times a call of the program's own routine.
template <typename F> Timing timed(F &&f, bool &ok) {
    QElapsedTimer clock;
    const double cpu = processCpu();
    clock.start();
    ok = f();
    return {double(clock.nsecsElapsed()) / 1e9, processCpu() - cpu};
}

// Runs the shell and, when it writes a file, flushes that file to the disk as the program's
// export does before it reports success. wall < 0: the shell failed.
Timing runShell(const QStringList &args, const QString &input, const QString &output) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) return {-1, 0};
    QProcess p;
    if (!input.isEmpty()) p.setStandardInputFile(input);
    if (!output.isEmpty()) p.setStandardOutputFile(output);
    QElapsedTimer clock;
    const double cpu = childrenCpu();
    clock.start();
    p.start(shell, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {-1, 0};
    if (!output.isEmpty()) {
        QFile f(output);
        if (!f.open(QIODevice::ReadWrite) || ::fsync(f.handle()) != 0) return {-1, 0};
    }
    return {double(clock.nsecsElapsed()) / 1e9, childrenCpu() - cpu};
}

void report(benchmark::State &state, const Timing &ours, const Timing &shell, qint64 bytes) {
    const double n = double(state.iterations());
    state.counters["tavolin_s"] = ours.wall / n;
    state.counters["sqlite3_s"] = shell.wall / n;
    state.counters["ratio"] = shell.wall > 0 ? ours.wall / shell.wall : 0;
    state.counters["cpu_ratio"] = shell.cpu > 0 ? ours.cpu / shell.cpu : 0;
    state.counters["dump_MB"] = double(bytes) / 1e6;
}

// "Export" after its dialog: ExportKalender on the open diary.
void BM_DumpExport(benchmark::State &state) {
    const std::string error = EnsureOpen(kProgramSchema);
    if (!error.empty()) return state.SkipWithError(error.c_str());
    const int boxes = UnexpectedBoxes();
    const QString ours = workDir() + QStringLiteral("/export.sql");
    const QString theirs = workDir() + QStringLiteral("/export-shell.sql");
    Timing oursTotal, shellTotal;
    for (auto _ : state) {
        QFile::remove(ours);
        bool ok = false;
        const Timing t = timed([&] { return Form().ExportKalender(ours); }, ok);
        if (!ok || UnexpectedBoxes() != boxes) return state.SkipWithError("export failed");
        state.SetIterationTime(t.wall);
        oursTotal += t;
        const Timing shell =
            runShell({BenchContext().diary.file, QStringLiteral(".dump")}, {}, theirs);
        if (shell.wall < 0) return state.SkipWithError("sqlite3 .dump failed (package sqlite3?)");
        shellTotal += shell;
    }
    report(state, oursTotal, shellTotal, QFileInfo(ours).size());
}

// "Import" after its dialog: ImportDump of the program's dump into a new calendar, against
// the shell reading its own dump of the same diary into a new file.
void BM_DumpImport(benchmark::State &state) {
    const std::string error = EnsureOpen(kProgramSchema);
    if (!error.empty()) return state.SkipWithError(error.c_str());
    const int boxes = UnexpectedBoxes();
    const QString dir = workDir();
    const QString ours = dir + QStringLiteral("/import.sql");
    const QString theirs = dir + QStringLiteral("/import-shell.sql");
    if (!QFileInfo::exists(ours) && !Form().ExportKalender(ours))
        return state.SkipWithError("export failed");
    if (!QFileInfo::exists(theirs) &&
        runShell({BenchContext().diary.file, QStringLiteral(".dump")}, {}, theirs).wall < 0)
        return state.SkipWithError("sqlite3 .dump failed (package sqlite3?)");
    const QString target = QStringLiteral("importiert.db");
    const QString shellTarget = dir + QStringLiteral("/importiert-shell.db");
    Timing oursTotal, shellTotal;
    for (auto _ : state) {
        // a new calendar, as "Neu" makes it, receives the dump
        Form().CloseCalendar();
        BenchContext().openVariant = -1;
        QFile::remove(dir + QLatin1Char('/') + target);
        Options().setDatenbankVerz(dir + QLatin1Char('/'));
        Options().setDatenbankName(target);
        Options().setisDBOpen(Form().CreateCalendar());
        if (!Options().isDBOpen()) return state.SkipWithError("new calendar failed");
        bool ok = false;
        const Timing t = timed([&] { return Form().ImportDump(ours); }, ok);
        if (!ok || UnexpectedBoxes() != boxes) return state.SkipWithError("import failed");
        state.SetIterationTime(t.wall);
        oursTotal += t;
        Form().CloseCalendar();

        QFile::remove(shellTarget);
        const Timing shell = runShell({shellTarget}, theirs, {});
        if (shell.wall < 0) return state.SkipWithError("sqlite3 reading the dump failed");
        shellTotal += shell;
    }
    report(state, oursTotal, shellTotal, QFileInfo(ours).size());
    QFile::remove(dir + QLatin1Char('/') + target);
    QFile::remove(shellTarget);
}

} // namespace

void RegisterDumpBenchmarks() {
    benchmark::RegisterBenchmark("DumpExport", BM_DumpExport)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("DumpImport", BM_DumpImport)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
}
