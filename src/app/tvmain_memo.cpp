// The memo of the day's entry: showing and saving its text, long lines in pieces, the
// clipboard, and the buttons that move between, add and delete entries.
#include "meldung.h"
#include "tvmain.h"

#include "importabgleich.h"
#include "workprogress.h"

#include "ui_tvmain.h"

#include "dtavolin.h"
#include "kaldatmod.h"
#include "optionclass.h"
#include "rechtschreibmarker.h"
#include "sqlite.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

// --- memo protocol ---

// Qt lays out a paragraph as a whole: a line of a megabyte takes minutes. Such lines are
// shown as blocks of kChunk characters marked as continuations, and joined again on reading.
namespace {
constexpr qsizetype kLongLine = 2048;
constexpr qsizetype kChunk = 1024;
constexpr int kContinuation = 0x7A01;
} // namespace

void TtvMainForm::SetMemoText(const QString &text) {
    // Program changes are not user edits; the flag never outlives the change, so the
    // user's next keystroke always counts.
    m_MemoLoading = true;
    QString shown;
    QList<int> continued; // block numbers that continue the block before them
    shown.reserve(text.size() + text.size() / kChunk + 1);
    int block = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (block > 0) shown += QLatin1Char('\n');
        if (line.size() <= kLongLine) {
            shown += line;
            ++block;
            continue;
        }
        qsizetype start = 0;
        while (start < line.size()) {
            qsizetype len = std::min(kChunk, line.size() - start);
            // never part a surrogate pair
            if (start + len < line.size() && line.at(start + len).isLowSurrogate()) --len;
            if (start > 0) {
                shown += QLatin1Char('\n');
                continued << block;
            }
            shown += line.mid(start, len);
            start += len;
            ++block;
        }
    }
    ui->mem_Tageseintrag->setPlainText(shown);
    QTextDocument *doc = ui->mem_Tageseintrag->document();
    for (const int b : continued)
        doc->findBlockByNumber(b).setUserState(kContinuation);
    m_MemoLoading = false;
}

QString TtvMainForm::MemoText() const {
    const QTextDocument *doc = ui->mem_Tageseintrag->document();
    QString text;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b != doc->begin() && b.userState() != kContinuation) text += QLatin1Char('\n');
        text += b.text();
    }
    return text;
}

void TtvMainForm::MarkModified() {
    m_MemoModified = true;
    ++m_editSerial;
    SetMemoColor(true);
    m_autoSave->start();
}

void TtvMainForm::mem_TageseintragChange() {
    if (m_MemoLoading || (m_marker && m_marker->markiert())) return;
    MarkModified();
}

void TtvMainForm::mem_TageseintragExit() {
    SaveMemo(SaveReason::Leave);
}

bool TtvMainForm::CommitPendingEdit() {
    return SaveMemo(SaveReason::Command);
}

bool TtvMainForm::SaveMemo(SaveReason reason) {
    if (!m_MemoModified) return true;
    if (m_rows.empty() || !m_options.isDBOpen() || m_options.KalNurLesen()) {
        // nothing shown that the text could belong to, or a copy only looked at
        m_MemoModified = false;
        m_autoSave->stop();
        SetMemoColor(false);
        return true;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const bool unchangedSinceFailure = m_failedSerial == m_editSerial;
    // A click on a control first takes the focus from the memo, which saves, then the
    // control saves (or closes) itself: one gesture, one failure, one box.
    if (unchangedSinceFailure &&
        (reason == SaveReason::Pause ||
         (m_failedOnLeave && reason != SaveReason::Leave && now - m_failedAtMs < 700))) {
        m_failedOnLeave = false;
        return false;
    }
    m_autoSave->stop();
    qint64 index = 0;
    const bool special = ShownEntryIsSpecial();
    try {
        index = WriteEntry();
    } catch (const TavolinError &e) {
        // a pause save that fails again stays quiet: the user knows, the text stays
        const bool told = m_failedSerial != 0;
        if (reason != SaveReason::Pause || !told) {
            if (!m_wechselt && KalenderErsetzt()) {
                if (ErsetzteDateiOeffnen()) return true;
            } else if (!DamageFound(e)) {
                TellError(tr("Fehler beim Ändern des Tageseintrages:", "err_update_eintrag") +
                          QLatin1Char('\n') + e.message());
            }
        }
        m_failedSerial = m_editSerial;
        m_failedOnLeave = reason == SaveReason::Leave;
        m_failedAtMs = QDateTime::currentMSecsSinceEpoch();
        return false;
    }
    m_failedSerial = 0;
    m_MemoModified = false;
    m_categoryPicked = false;
    SetMemoColor(false);
    m_options.setTagAktIndex(index);
    if (special) SpecialDaysChanged();
    if (reason == SaveReason::Pause && ui->mem_Tageseintrag->hasFocus()) {
        // the user is typing: keep cursor and text, only note what is stored now
        TDayEntry &row = m_rows.at(m_current);
        row.Ereignis = TOptionClass::EscapeLineBreaks(TSqlite::CleanText(MemoText()));
        row.Kategorie = ui->chb_Kategorie->currentIndex() + 1;
        row.KategorieKnown = ui->chb_Kategorie->currentIndex() >= 0;
        return true;
    }
    // shown again at its place: a changed category moves it
    m_options.setTagLoaded(LoadDayEntries(index));
    return true;
}

bool TtvMainForm::KalenderErsetzt() const {
    return m_options.isDBOpen() && m_kalender.Ersetzt();
}

bool TtvMainForm::ErsetzteDateiOeffnen() {
    const QString path = m_kalender.Pfad();
    if (!m_kalender.KennungAmPfad().valid) {
        TellError(
            tr("Die Kalenderdatei „%1“ ist nicht mehr da; sie wurde verschoben oder gelöscht.\n"
               "Der Text wurde nicht gespeichert und steht noch im Eingabefeld.",
               "err_kalender_weg")
                .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (TMeldung::ShowQuestion(
            tr("Die Kalenderdatei „%1“ wurde durch eine andere Datei ersetzt, zum Beispiel von "
               "einem Sicherungs- oder Abgleichprogramm. Der Text wurde nicht gespeichert und "
               "steht noch im Eingabefeld.\n\nDie Datei öffnen, die jetzt dort liegt, und den Text "
               "darin speichern?",
               "do_kalender_ersetzt")
                .arg(QDir::toNativeSeparators(path))) != TMeldung::Wahl::Ja)
        return false;
    // Entries written here since the file was opened are in the former file only; a merge
    // takes everything the former file has and the new one lacks over into the new one.
    if (!m_kalender.Verschluesselt() &&
        TMeldung::ShowQuestion(
            tr("Zusammenführen: die Einträge, Kontakte und besonderen Tage der bisherigen Datei, "
               "die in der neuen fehlen, in die neue übernehmen?\n(Vorher wird eine "
               "Sicherungskopie der neuen Datei angelegt.)",
               "do_ersetzt_zusammenfuehren")) == TMeldung::Wahl::Ja) {
        TImportErgebnis ergebnis;
        const TWorkProgress::Ergebnis e = TWorkProgress::Run(
            this, QStringLiteral("importProgress"), m_options.ProgShrtName(),
            tr("Die Dateien werden zusammengeführt …", "rszusammenfuehren"),
            [&](const TWorkProgress::Progress &progress) {
                ergebnis = TImport::Zusammenfuehren(
                    m_options, m_kalender.Verbindung(), path,
                    [&path] {
                        TSicherung sicherung;
                        return sicherung.SichernDatei(path);
                    },
                    progress);
            });
        if (!e.fertig()) {
            if (e.fehlgeschlagen())
                TellError(tr("Fehler beim Zusammenführen; die neue Datei ist unverändert.",
                             "err_zusammenfuehren") +
                          QLatin1Char('\n') + e.fehler);
            return false;
        }
        TMeldung::ShowInfo(ergebnis.Zusammenfassung());
    }
    m_wechselt = true;
    const auto done = qScopeGuard([this] { m_wechselt = false; });
    const TDayEntry old = m_rows.at(m_current);
    const QString text = MemoText();
    const int item = ui->chb_Kategorie->currentIndex();
    const bool keepCategory = m_categoryPicked || old.KategorieKnown;
    const QDate day = m_shownDate.isValid() ? m_shownDate : dtval->KalDatum();
    const auto keepText = [this, &text] {
        // nowhere to save it: the text goes where the user can still take it from
        QGuiApplication::clipboard()->setText(text);
        TMeldung::ShowInfo(
            tr("Der Text wurde in die Zwischenablage kopiert.", "rstext_zwischenablage"));
        return false;
    };
    m_MemoModified = false;
    m_autoSave->stop();
    // the state of the old file as it was open goes into a copy, as on every close
    m_checkOwed.clear();
    SicherungBeimSchliessen();
    CloseCalendar();
    m_checkedFile.clear(); // another file: it is checked anew
    if (dtval->KalDatum() != day) {
        m_revertingDate = true;
        dtval->setKalDatum(day);
        m_revertingDate = false;
    }
    m_options.setisDBOpen(OpenCalendar());
    OpenSequence(0, true);
    if (!m_options.isDBOpen()) return keepText();
    // its entry when the file has it on that day, else a new entry of that day
    const auto find = [this](qint64 index) {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].TagIndex == index) return i;
        return m_rows.size();
    };
    std::size_t row = find(old.TagIndex);
    if (row == m_rows.size()) {
        const qint64 index = InsertEntry();
        m_options.setMaxIndexLoaded(index == 0 ? LoadMaxIndex() : EntryCountChanged(+1));
        RefreshMarkedDays();
        if (index == 0) return keepText();
        m_options.setTagLoaded(LoadDayEntries(index));
        row = find(index);
        if (row == m_rows.size()) return keepText();
    }
    ShowRow(row);
    SetMemoText(text);
    if (keepCategory && item >= 0) {
        const QSignalBlocker quiet(ui->chb_Kategorie);
        ui->chb_Kategorie->setCurrentIndex(item);
        m_categoryPicked = true;
    }
    ui->mem_Tageseintrag->setReadOnly(false);
    MarkModified();
    return SaveMemo(SaveReason::Button);
}

qsizetype TtvMainForm::LogicalPosition(int documentPosition) const {
    const QTextDocument *doc = ui->mem_Tageseintrag->document();
    const QTextBlock target = doc->findBlock(documentPosition);
    qsizetype logical = 0;
    for (QTextBlock b = doc->begin(); b.isValid() && b != target; b = b.next()) {
        logical += b.length() - 1;
        const QTextBlock next = b.next();
        if (next.isValid() && next.userState() != kContinuation) ++logical; // a line feed
    }
    return logical + (target.isValid() ? documentPosition - target.position() : 0);
}

int TtvMainForm::DocumentPosition(qsizetype logical) const {
    const QTextDocument *doc = ui->mem_Tageseintrag->document();
    QTextBlock b = doc->begin();
    while (b.isValid()) {
        const qsizetype len = b.length() - 1;
        const QTextBlock next = b.next();
        if (logical <= len || !next.isValid()) return b.position() + int(std::min(logical, len));
        logical -= len;
        if (next.userState() != kContinuation) --logical; // the line feed
        b = next;
    }
    return 0;
}

void TtvMainForm::PasteText(const QString &pasted) {
    QPlainTextEdit *memo = ui->mem_Tageseintrag;
    if (memo->isReadOnly() || !memo->isEnabled() || pasted.isEmpty()) return;
    // line ends as the memo itself would take them
    QString text = pasted;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    const QTextCursor c = memo->textCursor();
    qsizetype longest = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        longest = std::max(longest, line.size());
    if (longest + c.block().length() <= kLongLine) {
        memo->insertPlainText(text); // an ordinary paste, with its undo step
        return;
    }
    // Laid out as one paragraph, a long line takes minutes: the whole text is shown anew in
    // pieces, as loading shows it.
    const qsizetype from = LogicalPosition(c.selectionStart());
    const qsizetype to = LogicalPosition(c.selectionEnd());
    const QString whole = MemoText();
    SetMemoText(whole.left(from) + text + whole.mid(to));
    QTextCursor after(memo->document());
    after.setPosition(DocumentPosition(from + text.size()));
    memo->setTextCursor(after);
    memo->ensureCursorVisible();
    MarkModified();
}

bool TtvMainForm::eventFilter(QObject *watched, QEvent *event) {
    QPlainTextEdit *memo = ui->mem_Tageseintrag;
    if (watched == memo && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        if (!memo->isReadOnly())
            TMeldung::Guard([this] { PasteText(QGuiApplication::clipboard()->text()); });
        return true;
    }
    // the middle-button paste goes the same way
    if (watched == memo->viewport() && !memo->isReadOnly() &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
        QGuiApplication::clipboard()->supportsSelection()) {
        memo->setTextCursor(
            memo->cursorForPosition(static_cast<QMouseEvent *>(event)->position().toPoint()));
        TMeldung::Guard(
            [this] { PasteText(QGuiApplication::clipboard()->text(QClipboard::Selection)); });
        return true;
    }
    if (watched == ui->mem_Tageseintrag && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // a popup (context menu) or another application taking the focus is not leaving the memo
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            TMeldung::Guard([this] { mem_TageseintragExit(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

// A megabyte of text goes through the clipboard: these may run out of memory too.
void TtvMainForm::pum_KopierenClick() {
    // copying changes nothing, so the modification tracking stays as it is
    TMeldung::Guard([this] { ui->mem_Tageseintrag->copy(); });
}

void TtvMainForm::pum_AusschneidenClick() {
    TMeldung::Guard([this] { ui->mem_Tageseintrag->cut(); });
}

void TtvMainForm::pum_EinfuegenClick() {
    TMeldung::Guard([this] { PasteText(QGuiApplication::clipboard()->text()); });
}

// --- day selection and entry buttons ---

void TtvMainForm::dtvalChange() {
    if (m_revertingDate) return;
    Command([this] {
        // a pending edit belongs to the entry still shown; save it before the day changes,
        // and stay on that day when it cannot be saved
        if (!CommitPendingEdit() && m_shownDate.isValid()) {
            m_revertingDate = true;
            dtval->setKalDatum(m_shownDate);
            m_revertingDate = false;
            return;
        }
        m_options.setAktJahr(dtval->KalDatum().year());
        ShowHolidayNote(HolidayNote(dtval->KalDatum()));
        m_options.setTagLoaded(LoadDayEntries(0));
    });
}

void TtvMainForm::ShowRow(std::size_t row) {
    m_current = row;
    const TDayEntry &e = m_rows.at(row);
    SetMemoText(TOptionClass::SplitEscapedLines(e.Ereignis).join(QLatin1Char('\n')));
    // a category the list does not offer shows as none and stays stored as it is
    {
        const QSignalBlocker quiet(ui->chb_Kategorie);
        ui->chb_Kategorie->setCurrentIndex(e.KategorieKnown ? e.Kategorie - 1 : -1);
    }
    m_categoryPicked = false;
    m_options.setTagAktIndex(e.TagIndex);
    m_DayEntryNo = static_cast<int>(row) + 1;
}

void TtvMainForm::bbt_PrevEntryClick() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        if (!m_rows.empty() && m_current > 0) ShowRow(m_current - 1);
    });
}

void TtvMainForm::bbt_NextEntryClick() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        if (!m_rows.empty() && m_current + 1 < m_rows.size()) ShowRow(m_current + 1);
    });
}

void TtvMainForm::bbt_SaveEntryClick() {
    // An unchanged entry is not written again: a click on the button after typing has
    // already saved on leaving the memo.
    Command([this] {
        if (!m_options.KalNurLesen()) SaveMemo(SaveReason::Button);
    });
}

void TtvMainForm::bbt_AddEntryClick() {
    Command([this] {
        if (m_options.KalNurLesen() || !CommitPendingEdit()) return;
        const qint64 index = InsertEntry();
        // a failed insert may have left anything behind: count anew
        m_options.setMaxIndexLoaded(index == 0 ? LoadMaxIndex() : EntryCountChanged(+1));
        RefreshMarkedDays();
        if (index == 0) return;
        m_options.setTagAktIndex(index);
        m_options.setTagLoaded(LoadDayEntries(index));
        // the user writes next: the new entry's text is selected, so typing replaces it
        if (m_rows.empty() || m_rows.at(m_current).TagIndex != index) return;
        QPlainTextEdit *memo = ui->mem_Tageseintrag;
        memo->setFocus(Qt::OtherFocusReason);
        memo->selectAll();
    });
}

void TtvMainForm::bbt_DelEntryClick() {
    Command([this] {
        if (m_rows.empty() || m_options.KalNurLesen()) return;
        if (TMeldung::ShowQuestion(tr("Diesen Eintrag wirklich löschen?", "do_loeschen")) != TMeldung::Wahl::Ja)
            return;
        const bool special = ShownEntryIsSpecial();
        if (!DeleteEntry()) return;
        if (special) SpecialDaysChanged();
        m_MemoModified = false;
        SetMemoColor(false);
        m_options.setMaxIndexLoaded(EntryCountChanged(-1));
        RefreshMarkedDays();
        m_options.setTagAktIndex(0);
        m_options.setTagLoaded(LoadDayEntries(0));
    });
}
