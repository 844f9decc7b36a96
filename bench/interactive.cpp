// The main window's interactive actions, timed on a large calendar file.
#include "benchcontext.h"

#include "dtavolin.h"
#include "optionclass.h"
#include "tvmain.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

const char *variantName(int variant) {
    return variant == kWithDatumIndex ? "with_datum_index" : "program_schema";
}

// Common frame of every benchmark: the right file open, and no message box seen while running.
bool prepare(benchmark::State &state, int variant) {
    const std::string error = EnsureOpen(variant);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return false;
    }
    state.SetLabel(std::to_string(Options().TagSaetze()) + " entries");
    return true;
}

void checkBoxes(benchmark::State &state, int boxesBefore) {
    if (UnexpectedBoxes() != boxesBefore) {
        static std::string text;
        text = "message box: " + LastBoxText().toStdString();
        state.SkipWithError(text.c_str());
    }
}

const QDate &sampleDay(std::size_t i) {
    const auto &days = BenchContext().days;
    return days[i % days.size()];
}

// Moves the calendar to a day the way a click in the month grid does, without timing it.
void selectDayUntimed(const QDate &day) {
    if (Form().dtval->KalDatum() == day) Form().dtval->setKalDatum(day.addDays(1));
    Form().dtval->setKalDatum(day);
}

// A click on a day: the calendar fires OnChange, dtvalChange loads the holiday note and the
// day's entries; the pending paint events are part of what the user waits for.
void BM_SelectDay(benchmark::State &state, int variant) {
    if (!prepare(state, variant)) return;
    const int boxes = UnexpectedBoxes();
    std::size_t i = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        QDate day = sampleDay(i++);
        if (Form().dtval->KalDatum() == day) day = sampleDay(i++);
        Form().dtval->setKalDatum(day);
        QCoreApplication::processEvents();
        rows += Form().DayEntryCount();
    }
    state.counters["rows_per_day"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
    checkBoxes(state, boxes);
}

void BM_LoadDayEntries(benchmark::State &state, int variant) {
    if (!prepare(state, variant)) return;
    selectDayUntimed(sampleDay(7));
    const int boxes = UnexpectedBoxes();
    for (auto _ : state)
        benchmark::DoNotOptimize(Form().LoadDayEntries(0));
    state.counters["rows"] = Form().DayEntryCount();
    checkBoxes(state, boxes);
}

void BM_LoadMaxIndex(benchmark::State &state, int variant) {
    if (!prepare(state, variant)) return;
    const int boxes = UnexpectedBoxes();
    for (auto _ : state)
        benchmark::DoNotOptimize(Form().LoadMaxIndex());
    checkBoxes(state, boxes);
}

void BM_LoadSpecialDays(benchmark::State &state, int variant) {
    if (!prepare(state, variant)) return;
    const int boxes = UnexpectedBoxes();
    for (auto _ : state)
        Options().setFTageLoaded(Form().LoadSpecialDays());
    state.counters["special_days"] = static_cast<double>(Options().FTageSorted().size());
    checkBoxes(state, boxes);
}

void BM_HolidayNote(benchmark::State &state, int variant) {
    if (!prepare(state, variant)) return;
    const int boxes = UnexpectedBoxes();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Form().HolidayNote(sampleDay(i++)));
    state.counters["special_days"] = static_cast<double>(Options().FTageSorted().size());
    checkBoxes(state, boxes);
}

// The loading series run after opening and after every closed search or contacts dialog.
void BM_OpenSequence(benchmark::State &state, int variant) {
    if (!prepare(state, variant)) return;
    const int boxes = UnexpectedBoxes();
    for (auto _ : state)
        Form().OpenSequence(0, true);
    checkBoxes(state, boxes);
}

// "Öffnen" after its file dialog: close, connect and check the file, then the loading series.
void BM_OpenCalendar(benchmark::State &state, int variant) {
    if (!prepare(state, variant)) return;
    const int boxes = UnexpectedBoxes();
    for (auto _ : state) {
        Form().CommitPendingEdit();
        Options().setisDBOpen(Form().OpenCalendar());
        Form().OpenSequence(0, true);
        Form().ShowStatus(Options().isDBOpen());
    }
    if (!Options().isDBOpen()) state.SkipWithError("calendar did not open");
    checkBoxes(state, boxes);
}

// "Speichern" (also run when the memo loses the focus after typing): update, then reload the
// day. The shown text is written back unchanged, so the diary stays as generated.
void BM_SaveEntryClick(benchmark::State &state, int variant) {
    if (!prepare(state, variant)) return;
    selectDayUntimed(sampleDay(19));
    if (Form().DayEntryCount() == 0) {
        state.SkipWithError("sample day without entries");
        return;
    }
    const qint64 shown = Options().TagAktIndex();
    const int boxes = UnexpectedBoxes();
    for (auto _ : state)
        Form().bbt_SaveEntryClick();
    if (Options().TagAktIndex() != shown)
        state.SkipWithError("the saved entry is no longer the shown one");
    checkBoxes(state, boxes);
}

// Removes the entry the window shows if it is the one just added; the delete button's body.
bool deleteShown(qint64 expectedIndex) {
    if (Form().DayEntryCount() == 0 || Options().TagAktIndex() != expectedIndex)
        return false; // never delete one of the generated entries
    if (!Form().DeleteEntry()) return false;
    Options().setMaxIndexLoaded(Form().EntryCountChanged(-1));
    Options().setTagAktIndex(0);
    Options().setTagLoaded(Form().LoadDayEntries(0));
    return true;
}

// "neu": the add button's whole handler (insert, max index and count, reload of the day).
void BM_AddEntryClick(benchmark::State &state, int variant) {
    if (!prepare(state, variant)) return;
    selectDayUntimed(sampleDay(11));
    const int boxes = UnexpectedBoxes();
    for (auto _ : state) {
        Form().bbt_AddEntryClick();
        state.PauseTiming();
        const bool removed = deleteShown(Options().TagMaxIndex());
        state.ResumeTiming();
        if (!removed) {
            state.SkipWithError("the added entry was not the shown one");
            break;
        }
    }
    checkBoxes(state, boxes);
}

// "löschen" after the user answered Yes: delete, max index and count, reload of the day.
void BM_DeleteEntryPath(benchmark::State &state, int variant) {
    if (!prepare(state, variant)) return;
    selectDayUntimed(sampleDay(13));
    const int boxes = UnexpectedBoxes();
    for (auto _ : state) {
        state.PauseTiming();
        Form().bbt_AddEntryClick();
        const qint64 added = Options().TagMaxIndex();
        state.ResumeTiming();
        if (!deleteShown(added)) {
            state.SkipWithError("the added entry was not the shown one");
            break;
        }
    }
    checkBoxes(state, boxes);
}

// "neu" then "löschen": InsertEntry, LoadMaxIndex, the day reload that makes the new entry
// the current one, DeleteEntry, LoadMaxIndex and the final reload.
void BM_NewDeleteCycle(benchmark::State &state, int variant) {
    if (!prepare(state, variant)) return;
    selectDayUntimed(sampleDay(17));
    const int boxes = UnexpectedBoxes();
    for (auto _ : state) {
        const qint64 index = Form().InsertEntry();
        Options().setMaxIndexLoaded(index == 0 ? Form().LoadMaxIndex()
                                               : Form().EntryCountChanged(+1));
        if (index == 0) {
            state.SkipWithError("InsertEntry failed");
            break;
        }
        Options().setTagAktIndex(index);
        Options().setTagLoaded(Form().LoadDayEntries(index));
        if (!deleteShown(index)) {
            state.SkipWithError("the added entry was not the shown one");
            break;
        }
    }
    checkBoxes(state, boxes);
}

void add(const char *name, void (*fn)(benchmark::State &, int), int variant,
         benchmark::TimeUnit unit) {
    const std::string full = std::string(name) + "/" + variantName(variant);
    benchmark::RegisterBenchmark(full.c_str(),
                                 [fn, variant](benchmark::State &s) { fn(s, variant); })
        ->Unit(unit)
        ->UseRealTime();
}

} // namespace

void RegisterInteractiveBenchmarks(int variant) {
    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    add("SelectDay", BM_SelectDay, variant, kMillisecond);
    add("LoadDayEntries", BM_LoadDayEntries, variant, kMillisecond);
    add("LoadMaxIndex", BM_LoadMaxIndex, variant, kMillisecond);
    add("LoadSpecialDays", BM_LoadSpecialDays, variant, kMillisecond);
    add("HolidayNote", BM_HolidayNote, variant, kMicrosecond);
    add("OpenSequence", BM_OpenSequence, variant, kMillisecond);
    add("OpenCalendar", BM_OpenCalendar, variant, kMillisecond);
    add("SaveEntryClick", BM_SaveEntryClick, variant, kMillisecond);
    add("AddEntryClick", BM_AddEntryClick, variant, kMillisecond);
    add("DeleteEntryPath", BM_DeleteEntryPath, variant, kMillisecond);
    add("NewDeleteCycle", BM_NewDeleteCycle, variant, kMillisecond);
}
