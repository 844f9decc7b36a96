// The day's entries and what is loaded with the calendar: categories, the highest index,
// special days and the holiday note. The diary store reads and writes; here they are shown.
#include "meldung.h"
#include "tvmain.h"

#include "ui_tvmain.h"

#include "datumclass.h"
#include "dtavolin.h"
#include "optionclass.h"

#include <QSignalBlocker>
#include <utility>

// While a OneBox step runs (m_openErrors set), nothing is shown here. The first non-damage
// failure's prefix and message are kept for the end of the step. A damage error marks the step
// told instead, since DamageFound has already closed the calendar and shown its own box. Outside a
// step, a non-damage error is shown at once, and damage is left entirely to DamageFound.
void TtvMainForm::ReportLoadError(const QString &prefix, const TavolinError &error) {
    if (m_openErrors) {
        // Once the step has shown a box, every later failure of it stays silent.
        if (m_openErrors->told) return;
        if (DamageFound(error)) {
            // the damage box says it all
            m_openErrors->told = true;
            // With told set, the end of the step returns before reading this text, so nothing is
            // shown after the damage box.
            m_openErrors->first.clear();
        } else if (m_openErrors->first.isEmpty()) {
            // Only the first failure of a step is kept. If both LoadCategories and LoadMaxIndex
            // fail, for example, the box names the category error.
            m_openErrors->first = prefix + QLatin1Char('\n') + error.message();
        }
        return;
    }
    if (!DamageFound(error)) TMeldung::ShowError(prefix + QLatin1Char('\n') + error.message());
}

// Shows the text at once. Inside a step it is shown only if nothing was told yet, and it then
// counts as the step's box, so the end of the step adds none.
void TtvMainForm::TellError(const QString &text) {
    if (m_openErrors) {
        if (m_openErrors->told) return;
        m_openErrors->told = true;
    }
    TMeldung::ShowError(text);
}

// Runs body so that the failures reported through ReportLoadError inside it end in a single box. A
// nested call shares the outer record and leaves m_openErrors set. It still tells what was
// collected when it ends, and the told flag keeps the outer call quiet afterwards.
void TtvMainForm::OneBox(const std::function<void()> &body) {
    TOpenErrors own;
    TOpenErrors *const outer = m_openErrors;
    TOpenErrors &errors = outer ? *outer : own;
    if (!outer) {
        // Only the outermost call takes the pending marks text. The exchange empties
        // m_marksPending, so that text can be shown at most once.
        errors.marks = std::exchange(m_marksPending, QString());
        // Points at a local; tell resets it on both the normal and the exception path, so the
        // pointer never outlives this frame.
        m_openErrors = &errors;
    }
    // told where the step (or the open within it) ends, before what follows it
    const auto tell = [this, outer, &errors] {
        // Cleared before the box is shown, so an error raised while the box is up is shown
        // directly instead of being collected.
        if (!outer) m_openErrors = nullptr;
        if (errors.told) return;
        // A recorded load failure takes precedence over the marks text.
        const QString text = errors.first.isEmpty() ? errors.marks : errors.first;
        if (text.isEmpty()) return;
        errors.told = true;
        TMeldung::ShowError(text);
    };
    try {
        body();
    } catch (...) {
        // The collected failure is shown even when body throws; the exception then leaves
        // unchanged.
        tell();
        throw;
    }
    tell();
}

// Returns false when no calendar is open or the store throws. KatMaxIndex becomes the number of
// names, so with 5 names the last category is number 5, which ShownEntryIsSpecial treats as the
// special one.
bool TtvMainForm::LoadCategories() {
    if (!m_options.isDBOpen()) return false;
    try {
        const QStringList names = m_store.Categories();
        m_options.setKategorie(names);
        const QSignalBlocker quiet(ui->chb_Kategorie); // the program's change is no edit
        ui->chb_Kategorie->clear();
        m_options.setKatMaxIndex(static_cast<int>(names.size()));
        ui->chb_Kategorie->addItems(names);
        ui->chb_Kategorie->setCurrentIndex(0);
        return true;
    } catch (const TavolinError &e) {
        ReportLoadError(tr("Fehler beim Laden der Kategorie:", "err_load_category"), e);
        return false;
    }
}

// Stores the highest index and the entry count, and returns true only when the diary holds at
// least one entry.
bool TtvMainForm::LoadMaxIndex() {
    if (!m_options.isDBOpen()) return false;
    try {
        m_options.setTagMaxIndex(m_store.MaxIndex());
        const qint64 count = m_store.Count();
        // an emptied diary counts 0, not the number it had before
        m_options.setTagSaetze(static_cast<qint32>(count));
        return count > 0;
    } catch (const TavolinError &e) {
        ReportLoadError(m_options.ErrMaxIdx(), e);
        return false;
    }
}

bool TtvMainForm::EntryCountChanged(int delta) {
    if (!m_options.isDBOpen()) return false;
    // COUNT(*) walks a whole index: on a large diary that is most of an add or a delete
    const qint32 count = std::max(0, m_options.TagSaetze() + delta);
    m_options.setTagSaetze(count);
    // Only a delete re-reads the maximum, since the removed entry may have been the highest. An
    // add leaves the stored maximum as it is.
    if (delta < 0) {
        try {
            m_options.setTagMaxIndex(m_store.MaxIndex());
        } catch (const TavolinError &e) {
            ReportLoadError(m_options.ErrMaxIdx(), e);
            return false;
        }
    }
    return count > 0;
}

void TtvMainForm::OpenSequence(qint64 index, bool withSpecialDays) {
    RechtschreibungFuerKalender();
    // one failure (a locked file, say) fails every loader: it is told once, at the end
    OneBox([&] {
        // Categories load before the day entries, because LoadDayEntries selects from the refilled
        // combobox.
        m_options.setKatLoaded(LoadCategories());
        m_options.setMaxIndexLoaded(LoadMaxIndex());
        // Without withSpecialDays the previous FTageLoaded flag and lines stay as they were.
        if (withSpecialDays) m_options.setFTageLoaded(LoadSpecialDays());
        LoadBirthdays();
        m_options.setTagAktIndex(index);
        m_options.setTagLoaded(LoadDayEntries(index));
        // The note comes after the special days and birthdays it reads from.
        ShowHolidayNote(HolidayNote(dtval->KalDatum()));
        RefreshMarkedDays();
    });
}

// --- day-entry store ---

bool TtvMainForm::LoadDayEntries(qint64 index) {
    // The memo, the selection and the counters are reset before the open check, so a closed
    // calendar (returning false) leaves nothing of the previous day on screen.
    ui->mem_Tageseintrag->setReadOnly(true);
    SetMemoText(QString());
    {
        const QSignalBlocker quiet(ui->chb_Kategorie);
        ui->chb_Kategorie->setCurrentIndex(0);
    }
    m_DayEntryNo = 0;
    m_rows.clear();
    m_current = 0;
    m_DayEntryCount = 0;
    m_MemoModified = false;
    m_categoryPicked = false;
    m_shownDate = dtval->KalDatum();
    AnDiesemTagLaden();
    if (!m_options.isDBOpen()) return false;
    try {
        m_rows = m_store.LoadDay(m_shownDate);
        m_DayEntryCount = static_cast<int>(m_rows.size());
        // Text typed on a day without entries would have nowhere to go: it needs "neu" first.
        ui->mem_Tageseintrag->setReadOnly(m_rows.empty() || m_options.KalNurLesen());
        if (!m_rows.empty()) {
            // Index 0 shows the first row; otherwise the row with that TagIndex is shown. If none
            // matches, no row is shown and the memo stays empty, yet the load still counts as
            // successful.
            if (index == 0) {
                ShowRow(0);
            } else {
                for (std::size_t i = 0; i < m_rows.size(); ++i) {
                    if (m_rows[i].TagIndex == index) {
                        ShowRow(i);
                        break;
                    }
                }
            }
        }
        return true;
    } catch (const TavolinError &e) {
        ReportLoadError(tr("Fehler beim Laden der Tageseinträge:", "err_filter_eintrag"),
                        e);
        return false;
    }
}

// Returns the TagIndex written, or 0 when nothing was written: no calendar, no rows, or a store
// failure.
qint64 TtvMainForm::UpdateEntry() {
    if (!m_options.isDBOpen()) return 0;
    try {
        return WriteEntry();
    } catch (const TavolinError &e) {
        ReportLoadError(tr("Fehler beim Ändern des Tageseintrages:", "err_update_eintrag"),
                        e);
        return 0;
    }
}

// Throws on a store failure; UpdateEntry is the caller that catches it. PauseCheck runs before the
// write so the background check cannot hold it up.
qint64 TtvMainForm::WriteEntry() {
    if (m_rows.empty()) return 0;
    PauseCheck();
    const TDayEntry &row = m_rows.at(m_current);
    // a category the list does not know stays as stored until the user picks one
    const int category =
        m_categoryPicked || row.KategorieKnown ? ui->chb_Kategorie->currentIndex() + 1 : 0;
    m_store.Update(row.TagIndex, MemoText(), category);
    return row.TagIndex;
}

// Adds an empty entry on the calendar's date and returns the store's new index, or 0 on failure.
qint64 TtvMainForm::InsertEntry() {
    try {
        PauseCheck();
        return m_store.Insert(dtval->KalDatum());
    } catch (const TavolinError &e) {
        ReportLoadError(tr("Fehler beim Einfügen eines neuen Eintrages:", "err_insert_eintrag"),
                        e);
        return 0;
    }
}

bool TtvMainForm::DeleteEntry() {
    try {
        PauseCheck();
        // With no rows, index 0 is passed to the store.
        m_store.Delete(m_rows.empty() ? 0 : m_rows.at(m_current).TagIndex);
        return true;
    } catch (const TavolinError &e) {
        ReportLoadError(tr("Fehler beim Löschen eines Eintrages:", "err_delete_eintrag"),
                        e);
        return false;
    }
}

// --- special days and the holiday note ---

bool TtvMainForm::LoadSpecialDays() {
    // Cleared first, so a closed calendar or a failed read leaves no lines from the previous
    // calendar.
    m_options.setFTageSorted({});
    if (!m_options.isDBOpen()) return false;
    try {
        const QStringList lines = m_store.SpecialDays();
        m_options.setFTageSorted(lines);
        return !lines.isEmpty();
    } catch (const TavolinError &e) {
        ReportLoadError(tr("Fehler beim Laden der Feiertage", "err_feiertage"), e);
        return false;
    }
}

QString TtvMainForm::HolidayNote(const QDate &date) const {
    QList<int> holidays;
    for (int h = 0; h < TDatumClass::FeiertagCount; ++h)
        if (m_datum.HolidayDate(date.year(), h) == date) holidays << h;
    return NoteOf(date, holidays);
}

QString TtvMainForm::NoteOf(const QDate &date, const QList<int> &holidays) const {
    QStringList note;
    // Lines appear in this order: movable holidays (16–35), fixed holidays (0–15, with their first
    // seven characters dropped), special days, then birthdays, each on its own line.
    for (int h = 16; h <= 35; ++h)
        if (holidays.contains(h)) note << m_datum.MovableHolidayText(h);
    for (int h = 0; h <= 15; ++h)
        if (holidays.contains(h)) note << m_datum.FixedHolidayText(h).mid(7);
    // the lines' year is that of loading; month and day decide, in list order
    if (m_options.FTageLoaded()) note << m_options.FTageOfDay(date.month(), date.day());
    note << BirthdayLines(date);
    return note.join(QLatin1Char('\n'));
}

bool TtvMainForm::ShownEntryIsSpecial() const {
    const int special = m_options.KatMaxIndex();
    // False when there are no categories or no rows. Otherwise the entry is special if its known
    // stored category or the current selection is the last category.
    if (special <= 0 || m_rows.empty()) return false;
    const TDayEntry &row = m_rows.at(m_current);
    return (row.KategorieKnown && row.Kategorie == special) ||
           ui->chb_Kategorie->currentIndex() + 1 == special;
}

// Reloads the special days, then redraws the holiday note and the day marks that depend on them.
void TtvMainForm::SpecialDaysChanged() {
    m_options.setFTageLoaded(LoadSpecialDays());
    ShowHolidayNote(HolidayNote(dtval->KalDatum()));
    RefreshMarkedDays();
}

void TtvMainForm::ShowHolidayNote(const QString &note) {
    // Text is set only when it differs, so an unchanged note causes no relayout.
    if (ui->lab_Feiertag->text() != note) ui->lab_Feiertag->setText(note);
}
