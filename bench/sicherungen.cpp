// "Sicherungen…" on a large diary: how soon the list of ten copies shows, and how long the
// checks that fill its rows take beside the GUI thread, next to SQLite's quick_check of one
// copy (what every row costs; the dialog used to run all of them before it showed).
#include "benchcontext.h"

#include "dlgsicherungen.h"
#include "optionclass.h"
#include "sicherung.h"
#include "tvmain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

namespace {

constexpr int kCopies = 10;

// Ten copies of the open diary in its backup folder, under a data folder of the bench's own:
// one file under ten names where the disk allows it, else ten real copies.
QString prepareCopies(QTemporaryDir &data) {
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const QString file = BenchContext().diary.file;
    TSicherung sicherung;
    const QString own = sicherung.KalenderOrdner(file);
    if (!QDir().mkpath(own)) return {};
    for (int i = 0; i < kCopies; ++i) {
        const QString name = own + QLatin1Char('/') + TSicherung::KalenderName(file) +
                             QStringLiteral(" 2024-01-01 10-00-%1-000.db")
                                 .arg(i, 2, 10, QLatin1Char('0'));
        if (::link(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()) != 0 &&
            !QFile::copy(file, name))
            return {};
    }
    return own;
}

double quickCheckMs(const QString &file) {
    QElapsedTimer t;
    t.start();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA quick_check; SELECT COUNT(*) FROM TAGEBUCH;", nullptr, nullptr,
                     nullptr);
    }
    sqlite3_close(db);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_SicherungenDialog(benchmark::State &state) {
    const std::string error = EnsureOpen(kProgramSchema);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    QTemporaryDir data(QDir::tempPath() + QStringLiteral("/tavolin-bench-sicherungen-XXXXXX"));
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QString own = prepareCopies(data);
    if (own.isEmpty()) {
        state.SkipWithError("cannot put ten copies into the backup folder");
        return;
    }
    QAction *action = Form().findChild<QAction *>(QStringLiteral("acliSicherungen"));
    double appear = 0, all = 0, floor = 0;
    int rows = 0;
    for (auto _ : state) {
        // click to the shown and painted list; the dialog is closed at once
        QElapsedTimer t;
        double shown = -1;
        // the list is there once the shown dialog is drawn: its Show, then one drawing of it
        // whole (the offscreen platform paints nothing by itself)
        struct Painted : QObject {
            std::function<void(QWidget *)> seen;
            bool eventFilter(QObject *o, QEvent *e) override {
                if (e->type() == QEvent::Show)
                    if (auto *dlg = qobject_cast<TDlgSicherungen *>(o)) seen(dlg);
                return false;
            }
        } painted;
        painted.seen = [&](QWidget *w) {
            auto *dlg = static_cast<TDlgSicherungen *>(w);
            if (shown >= 0) return;
            dlg->grab();
            shown = double(t.nsecsElapsed()) / 1e6;
            rows = int(dlg->kopien().size());
            QTimer::singleShot(0, dlg, &QDialog::reject);
        };
        qApp->installEventFilter(&painted);
        t.start();
        action->trigger();
        qApp->removeEventFilter(&painted);
        state.SetIterationTime(shown / 1000.0);
        appear += shown;

        // the checks the dialog starts, to their end, on the same worker
        state.PauseTiming();
        TSicherung sicherung;
        const QList<TSicherung::Kopie> kopien = sicherung.Liste(BenchContext().diary.file);
        TKopienPruefung pruefung;
        QEventLoop loop;
        QObject::connect(&pruefung, &TKopienPruefung::Fertig, &loop, &QEventLoop::quit);
        QElapsedTimer w;
        w.start();
        pruefung.Start(kopien);
        loop.exec();
        all += double(w.nsecsElapsed()) / 1e6;
        floor += quickCheckMs(kopien.first().pfad);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["appear_ms"] = appear / n;
    state.counters["all_rows_checked_ms"] = all / n;
    state.counters["sqlite_quick_check_one_copy_ms"] = floor / n;
    state.counters["ratio_appear_to_one_check"] = floor > 0 ? appear / floor : 0;
    state.counters["rows"] = rows;
    state.SetLabel(std::to_string(BenchContext().diary.entries) + " entries, " +
                   std::to_string(kCopies) + " copies");
    qputenv("XDG_DATA_HOME", oldData);
    if (oldData.isEmpty()) qunsetenv("XDG_DATA_HOME");
}

} // namespace

BENCHMARK(BM_SicherungenDialog)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
