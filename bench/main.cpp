// Benchmark driver: generates (or reuses) a large calendar file, starts the real program
// object offscreen and times the main window's interactive actions on that file.
//
// Environment:
//   TAVOLIN_BENCH_ENTRIES          diary entries to generate (default 300000)
//   TAVOLIN_BENCH_YEARS            spread the entries over this many years instead of 1-5 a day
//   TAVOLIN_BENCH_FILE             calendar file to use; reused when it exists, else generated
//                                  there and kept (default: a temporary file, removed at the end)
//   TAVOLIN_BENCH_INDEX_VARIANT=1  a second run on a copy with the lookup indexes made again
//   TAVOLIN_BENCH_FIGURES=1        the figures of figures.cpp (medians, p99, SQLite's floor)
//                                  instead of the Google Benchmark run
#include "benchcontext.h"

#include "optionclass.h"
#include "tavolinapp.h"
#include "tavolinerror.h"
#include "tvmain.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>

namespace {

TBenchContext g_ctx;
int g_boxes = 0;
QString g_lastBox;

int envInt(const char *name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

// An error box would wait for a click forever; close it at once and let the benchmark fail.
void closeModal() {
    QWidget *w = QApplication::activeModalWidget();
    // the progress window of a dump export or import belongs to the work being timed
    if (!w || qobject_cast<QProgressDialog *>(w)) return;
    ++g_boxes;
    const auto *box = qobject_cast<QMessageBox *>(w);
    g_lastBox = box ? box->text() : w->windowTitle();
    std::fprintf(stderr, "tavolin_bench: closed an unexpected window: %s\n", qPrintable(g_lastBox));
    if (auto *dlg = qobject_cast<QDialog *>(w))
        dlg->done(0);
    else
        w->close();
}

// The offscreen platform warns about every window size hint; that noise hides real warnings.
QtMessageHandler g_previousHandler = nullptr;

void messageFilter(QtMsgType type, const QMessageLogContext &context, const QString &msg) {
    if (msg.contains(QLatin1String("propagateSizeHints"))) return;
    if (g_previousHandler)
        g_previousHandler(type, context, msg);
    else
        std::fprintf(stderr, "%s\n", qPrintable(msg));
}

void execOn(QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) throw TavolinError(sql + QStringLiteral(": ") + q.lastError().text());
}

// A copy of the calendar with the indexes a day or special-day lookup would need.
QString buildIndexedCopy(const QString &file, double &seconds) {
    QElapsedTimer clock;
    clock.start();
    const QFileInfo fi(file);
    const QString target = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() +
                           QStringLiteral("-datumindex.") + fi.suffix();
    QFile::remove(target);
    if (!QFile::copy(file, target)) throw TavolinError(QStringLiteral("cannot copy to ") + target);
    const QString connName = QStringLiteral("tavolin_bench_indexer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
        db.setDatabaseName(target);
        if (!db.open()) throw TavolinError(db.lastError().text());
        execOn(db, QStringLiteral(
                       "CREATE INDEX IF NOT EXISTS TAGDATUM ON TAGEBUCH (DATUM, KATEGORIE);"));
        execOn(db,
               QStringLiteral("CREATE INDEX IF NOT EXISTS TAGKATEGORIE ON TAGEBUCH (KATEGORIE);"));
        db.close();
    }
    QSqlDatabase::removeDatabase(connName);
    seconds = double(clock.elapsed()) / 1000.0;
    return target;
}

void describe(const TDiaryInfo &d, bool generated) {
    std::fprintf(
        stderr,
        "tavolin_bench: %s %s\n  %d entries on %d days, %s .. %s, %d special days, %.1f MB%s\n",
        generated ? "generated" : "reusing", qPrintable(d.file), d.entries, d.days,
        qPrintable(d.firstDay.toString(Qt::ISODate)), qPrintable(d.lastDay.toString(Qt::ISODate)),
        d.specialDays, double(d.fileBytes) / 1e6,
        generated ? qPrintable(QStringLiteral(", in %1 s").arg(d.seconds, 0, 'f', 1)) : "");
    benchmark::AddCustomContext("diary_entries", std::to_string(d.entries));
    benchmark::AddCustomContext("diary_days", std::to_string(d.days));
    benchmark::AddCustomContext("diary_special_days", std::to_string(d.specialDays));
    benchmark::AddCustomContext(
        "diary_span",
        (d.firstDay.toString(Qt::ISODate) + QStringLiteral("..") + d.lastDay.toString(Qt::ISODate))
            .toStdString());
    benchmark::AddCustomContext("diary_mbytes", std::to_string(d.fileBytes / 1000000));
}

} // namespace

TBenchContext &BenchContext() {
    return g_ctx;
}
TtvMainForm &Form() {
    return *g_ctx.app->mainForm();
}
TOptionClass &Options() {
    return g_ctx.app->options();
}
int UnexpectedBoxes() {
    return g_boxes;
}
QString LastBoxText() {
    return g_lastBox;
}

std::string EnsureOpen(int variant) {
    const QString file = variant == kWithDatumIndex ? g_ctx.indexedFile : g_ctx.diary.file;
    if (file.isEmpty()) return "variant not prepared";
    if (g_ctx.openVariant == variant && Options().isDBOpen()) return {};
    const QFileInfo fi(file);
    Form().CommitPendingEdit();
    Options().setDatenbankVerz(fi.absolutePath() + QLatin1Char('/'));
    Options().setDatenbankName(fi.fileName());
    Options().setisDBOpen(Form().OpenCalendar());
    Form().OpenSequence(0, true);
    Form().ShowStatus(Options().isDBOpen());
    if (!Options().isDBOpen()) {
        g_ctx.openVariant = -1;
        return "cannot open " + file.toStdString();
    }
    g_ctx.openVariant = variant;
    return {};
}

int main(int argc, char **argv) {
    // settings, the single-instance socket and the generated file stay out of the user's folders
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/tavolin-bench-XXXXXX"));
    if (!tmp.isValid()) {
        std::fprintf(stderr, "tavolin_bench: no temporary folder\n");
        return 1;
    }
    QDir(tmp.path()).mkpath(QStringLiteral("config"));
    QDir(tmp.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(tmp.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", tmp.filePath(QStringLiteral("runtime")).toLocal8Bit());

    g_previousHandler = qInstallMessageHandler(messageFilter);
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, &closeModal);
    watcher.start(20);

    auto tavolin = std::make_unique<TTavolinApp>();
    g_ctx.app = tavolin.get();
    tavolin->mainForm()->show();
    QCoreApplication::processEvents();

    int rc = 0;
    try {
        if (qEnvironmentVariable("TAVOLIN_BENCH_FIGURES") == QLatin1String("startup")) {
            rc = RunFigures();
            throw TBenchDone();
        }
        TDiaryParams params;
        params.entries = envInt("TAVOLIN_BENCH_ENTRIES", params.entries);
        params.years = envInt("TAVOLIN_BENCH_YEARS", 0);
        if (params.entries < 1)
            throw TavolinError(QStringLiteral("TAVOLIN_BENCH_ENTRIES must be at least 1"));
        const QString wanted = qEnvironmentVariable("TAVOLIN_BENCH_FILE");
        const QString file =
            wanted.isEmpty() ? tmp.filePath(QStringLiteral("grosser-kalender.db")) : wanted;
        const bool reuse = !wanted.isEmpty() && QFileInfo::exists(wanted);
        g_ctx.diary = reuse ? InspectDiary(file)
                            : GenerateDiary(*tavolin->mainForm(), tavolin->options(), file, params);
        describe(g_ctx.diary, !reuse);
        if (g_boxes > 0)
            throw TavolinError(QStringLiteral("creating the calendar showed a message box"));

        std::mt19937 rng(4711u);
        const int span = static_cast<int>(g_ctx.diary.firstDay.daysTo(g_ctx.diary.lastDay));
        for (int i = 0; i < 512; ++i)
            g_ctx.days.push_back(
                g_ctx.diary.firstDay.addDays(std::uniform_int_distribution<int>(0, span)(rng)));

        if (!qEnvironmentVariableIsEmpty("TAVOLIN_BENCH_FIGURES")) {
            rc = RunFigures();
            throw TBenchDone();
        }
        // the program makes the lookup indexes itself now; the copy only shows the same again
        const bool withIndex = envInt("TAVOLIN_BENCH_INDEX_VARIANT", 0) != 0;
        if (withIndex) {
            g_ctx.indexedFile = buildIndexedCopy(g_ctx.diary.file, g_ctx.indexSeconds);
            std::fprintf(stderr, "tavolin_bench: indexed copy %s built in %.1f s\n",
                         qPrintable(g_ctx.indexedFile), g_ctx.indexSeconds);
        }

        RegisterInteractiveBenchmarks(kProgramSchema);
        if (withIndex) RegisterInteractiveBenchmarks(kWithDatumIndex);
        RegisterDumpBenchmarks();
        RegisterWriterToolBenchmarks();
        benchmark::RunSpecifiedBenchmarks();
    } catch (const TBenchDone &) {
    } catch (const TavolinError &e) {
        std::fprintf(stderr, "tavolin_bench: %s\n", qPrintable(e.message()));
        rc = 1;
    }
    benchmark::Shutdown();

    tavolin->mainForm()->CloseCalendar();
    g_ctx.app = nullptr;
    tavolin.reset();
    if (!g_ctx.indexedFile.isEmpty()) QFile::remove(g_ctx.indexedFile);
    return rc;
}
