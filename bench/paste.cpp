// Pasting a line of a megabyte without a blank into the memo: what the user waits for from
// "Einfügen" to the painted window, next to a bare Qt editor taking the same megabyte in lines
// of 1 024 characters, in the same run.
#include "benchcontext.h"

#include "dtavolin.h"
#include "optionclass.h"
#include "tvmain.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

namespace {

QString longLine(qsizetype size) {
    QString line;
    line.reserve(size);
    while (line.size() < size)
        line += QStringLiteral("abcdefghijklmnopqrstuvwxyzäöüß");
    line.truncate(size);
    return line;
}

void BM_PasteLongLine(benchmark::State &state) {
    const std::string error = EnsureOpen(kProgramSchema);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    TtvMainForm &form = Form();
    auto *memo = form.findChild<QPlainTextEdit *>(QStringLiteral("mem_Tageseintrag"));
    // a day with an entry, so the memo takes text
    for (const QDate &d : BenchContext().days) {
        if (form.DayEntryCount() > 0) break;
        form.dtval->setKalDatum(d);
    }
    if (!memo || memo->isReadOnly()) {
        state.SkipWithError("no entry to paste into");
        return;
    }
    const qsizetype size = state.range(0);
    const QString pasted = longLine(size);
    QString inLines = pasted;
    for (qsizetype at = 1024; at < inLines.size(); at += 1025)
        inLines.insert(at, QLatin1Char('\n'));
    QPlainTextEdit bare;
    bare.resize(memo->size());
    bare.show();
    const int boxes = UnexpectedBoxes();
    double ours = 0;
    double qt = 0;
    for (auto _ : state) {
        form.LoadDayEntries(Options().TagAktIndex()); // the entry as stored, untimed
        QApplication::processEvents();
        QApplication::clipboard()->setText(pasted);
        QTextCursor end = memo->textCursor();
        end.movePosition(QTextCursor::End);
        memo->setTextCursor(end);
        QElapsedTimer t;
        t.start();
        form.pum_EinfuegenClick();
        memo->repaint();
        QApplication::processEvents();
        const double s = double(t.nsecsElapsed()) / 1e9;
        ours += s;
        state.SetIterationTime(s);
        if (form.MemoText().size() < size) state.SkipWithError("the text did not arrive");

        bare.clear();
        QApplication::processEvents();
        t.start();
        bare.insertPlainText(inLines);
        bare.repaint();
        QApplication::processEvents();
        qt += double(t.nsecsElapsed()) / 1e9;
    }
    form.LoadDayEntries(Options().TagAktIndex());
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1000;
    state.counters["bare_qt_ms"] = qt / n * 1000;
    state.counters["ratio_to_bare_qt"] = qt > 0 ? ours / qt : 0;
    state.SetLabel(std::to_string(size) + " characters");
    if (UnexpectedBoxes() != boxes) state.SkipWithError("a message box popped up");
}

} // namespace

BENCHMARK(BM_PasteLongLine)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
