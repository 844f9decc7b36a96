// SQL dump export and import of the main window; the file work itself is TDumpFile's.
#include "tvmain.h"

#include "dateiwahl.h"
#include "dateizugriff.h"
#include "dumpfile.h"
#include "kaldatmod.h"
#include "meldung.h"
#include "optionclass.h"
#include "workprogress.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>

// --- commands ---

void TtvMainForm::ExportCommand(TDumpKind kind) {
    // a dump is plain text: the encryption ends at the file it is written to
    if (!UnverschluesseltExportieren()) return;
    const bool whole = kind == TDumpKind::Kalender;
    const QString defaultName = QDateTime::currentDateTime().toString(
        whole ? QStringLiteral("'kalback 'yyyy_MM_dd hh_mm'.sql'")
              : QStringLiteral("'kontfeier 'yyyy_MM_dd hh_mm'.sql'"));
    TDateiWahl wahl;
    wahl.art = TDateiWahl::Art::Speichern;
    wahl.objectName = QStringLiteral("kalSaveDialog");
    wahl.titel = m_options.ProgShrtName() + tr(" als SQL-Dump exportieren", "do_save_dump");
    wahl.filter = TOptionClass::FileDialogFilters(m_options.SqlDumpFilter());
    wahl.ordner = TOptionClass::StartVerz(m_options.ExportVerz());
    wahl.datei = defaultName;
    const QString path = wahl.Waehle(this);
    if (path.isEmpty()) return;
    const QFileInfo chosen(path);
    m_options.setExportVerz(chosen.absolutePath() + QLatin1Char('/'));
    if (chosen.exists())
        throw TavolinError(
            tr("Die Datei \"%1\" gibt es schon. Es wurde nichts exportiert.", "err_dump_exists")
                .arg(chosen.absoluteFilePath()));
    const bool ok = whole ? ExportKalender(chosen.absoluteFilePath())
                          : ExportKontakteFeiertage(chosen.absoluteFilePath());
    if (ok) {
        TMeldung::ShowInfo(
            tr("Der Kalender wurde erfolgreich exportiert.", "erfolg_save_dump"));
        if (!m_exportNote.isEmpty()) TMeldung::ShowInfo(m_exportNote);
    }
    m_options.setTagLoaded(LoadDayEntries(m_options.TagAktIndex()));
}

void TtvMainForm::ImportCommand() {
    TDateiWahl wahl;
    wahl.objectName = QStringLiteral("kalOpenDialog");
    wahl.titel = m_options.ProgShrtName() + tr(" als SQL-Dump importieren", "do_load_dump");
    wahl.filter = TOptionClass::FileDialogFilters(m_options.SqlDumpFilter());
    wahl.ordner = TOptionClass::StartVerz(m_options.ExportVerz());
    const QString path = wahl.Waehle(this);
    if (path.isEmpty()) return;
    const QFileInfo chosen(path);
    m_options.setExportVerz(chosen.absolutePath() + QLatin1Char('/'));
    // a failed or cancelled import was rolled back: the calendar shows what it showed
    if (!ImportDump(chosen.absoluteFilePath())) return;
    OpenSequence(0, true);
    TMeldung::ShowInfo(tr("Der Kalender wurde erfolgreich importiert.", "erfolg_load_dump"));
}

// --- export ---

bool TtvMainForm::ExportKalender(const QString &fileName) {
    return ExportDump(fileName, TDumpKind::Kalender);
}

bool TtvMainForm::ExportKontakteFeiertage(const QString &fileName) {
    return ExportDump(fileName, TDumpKind::KontakteFeiertage);
}

// The dump goes to a temporary file beside the target that takes the target's name only when
// complete: a failed or cancelled export leaves no file that looks like a backup.
bool TtvMainForm::ExportDump(const QString &fileName, TDumpKind kind) {
    m_exportNote.clear();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TavolinError(
            tr("Die Datei \"%1\" kann nicht angelegt werden:", "err_create_dump").arg(fileName) +
            QLatin1Char('\n') + TDateiZugriff::ErrorText(file));
    TDumpFile dump(m_options, m_kalender.Verbindung());
    bool written = false;
    const auto work = [&](const TWorkProgress::Progress &progress) {
        dump.setProgress(progress);
        m_dump = &dump;
        const auto done = qScopeGuard([this] { m_dump = nullptr; });
        dump.BeginExport(kind);
        written = WriteDumpSchema(file) && WriteDumpKontakte(file) &&
                  (kind == TDumpKind::Kalender ? WriteDumpTagebuch(file)
                                               : WriteDumpBesondereTage(file));
        // the closing line that lets an import see whether the file is whole
        if (written) dump.WriteEnd(file);
        // the last piece reaches the disk only here: a full disk may show first now
        if (written && !file.commit()) throw TavolinError(TDateiZugriff::ErrorText(file));
        if (written) m_exportNote = OddValuesNote(dump.oddValues());
    };
    const TWorkProgress::Ergebnis e =
        TWorkProgress::Run(this, QStringLiteral("dumpProgress"), m_options.ProgShrtName(),
                           tr("Der Kalender wird exportiert …", "rsexportiere"), work);
    const bool ok = e.fertig() && written;
    // nothing of a failed export stays under the chosen name
    if (!ok) file.cancelWriting();
    // what went wrong, in German ("Der Datenträger ist voll.")
    if (e.fehlgeschlagen())
        TellError(tr("Fehler beim Exportieren des Kalenders.", "err_save_dump") +
                  (e.fehler.isEmpty() ? QString() : QLatin1Char('\n') + e.fehler));
    return ok;
}

// Dates that are no date were written as stored; the user learns where to look.
QString TtvMainForm::OddValuesNote(const TDumpFile::OddValues &odd) const {
    if (odd.count() == 0) return {};
    QStringList first;
    if (odd.entries > 0)
        first << tr("Einträge: %1, der erste hat den Index %2", "rs_dump_odd_entries")
                     .arg(odd.entries)
                     .arg(odd.firstEntryIndex);
    if (odd.contacts > 0)
        first << tr("Kontakte: %1, der erste hat den Index %2", "rs_dump_odd_contacts")
                     .arg(odd.contacts)
                     .arg(odd.firstContactIndex);
    return tr("%1 Zeilen enthalten als Datum einen Wert, der kein Datum ist. Er wurde so "
              "exportiert, wie er gespeichert ist, und kommt beim Import unverändert zurück.\n%2.",
              "rs_dump_odd_values")
        .arg(odd.count())
        .arg(first.join(QStringLiteral(";\n")));
}

// Outside an export (m_dump unset) the writers work without progress.
bool TtvMainForm::WriteDumpSchema(QIODevice &stream) {
    TDumpFile own(m_options, m_kalender.Verbindung());
    (m_dump ? *m_dump : own).WriteSchema(stream);
    return true;
}

bool TtvMainForm::WriteDumpKontakte(QIODevice &stream) {
    TDumpFile own(m_options, m_kalender.Verbindung());
    (m_dump ? *m_dump : own).WriteKontakte(stream);
    return true;
}

bool TtvMainForm::WriteDumpTagebuch(QIODevice &stream) {
    TDumpFile own(m_options, m_kalender.Verbindung());
    (m_dump ? *m_dump : own).WriteTagebuch(stream, TDumpKind::Kalender);
    return true;
}

bool TtvMainForm::WriteDumpBesondereTage(QIODevice &stream) {
    TDumpFile own(m_options, m_kalender.Verbindung());
    (m_dump ? *m_dump : own).WriteTagebuch(stream, TDumpKind::KontakteFeiertage);
    return true;
}

// --- import ---

bool TtvMainForm::ImportDump(const QString &fileName) {
    // a FIFO, device or folder is never read; no copy of the calendar is made for it either
    if (TDateiZugriff::IsOther(fileName)) {
        TellError(tr("Fehler beim Importieren des Kalenders.", "err_load_dump") +
                  QLatin1Char('\n') + TDateiZugriff::NotRegularText(fileName));
        return false;
    }
    // the import replaces the whole calendar: keep what it holds now
    if (!SicherungVorAenderung(tr("Trotzdem importieren?", "do_trotzdem_importieren")))
        return false;
    TDumpFile dump(m_options, m_kalender.Verbindung());
    // a dump from before the closing line existed: the user decides
    dump.setConfirmUnchecked([](qint64 entries, qint64 contacts) {
        return TMeldung::ShowQuestion(
                   tr("Diese Datei hat keine Schlusszeile (sie wurde vor ihrer Einführung "
                      "geschrieben). Ob sie vollständig ist, lässt sich daher nicht prüfen.\n"
                      "Sie enthält %1 Einträge und %2 Kontakte.\n\nTrotzdem importieren?",
                      "do_import_ungeprueft")
                       .arg(entries)
                       .arg(contacts)) == TMeldung::Wahl::Ja;
    });
    const auto work = [&](const TWorkProgress::Progress &progress) {
        dump.setProgress(progress);
        dump.Import(fileName);
        m_options.setKalGeaendert(true);
    };
    const TWorkProgress::Ergebnis e =
        TWorkProgress::Run(this, QStringLiteral("dumpProgress"), m_options.ProgShrtName(),
                           tr("Der Kalender wird importiert …", "rsimportiere"), work);
    if (e.fehlgeschlagen())
        TellError(tr("Fehler beim Importieren des Kalenders.", "err_load_dump") +
                  QLatin1Char('\n') + e.fehler);
    if (e.fertig()) RefreshMarkedDays();
    return e.fertig();
}
