// The diary printed or exported as a readable book; the pages and files are TBuchExport's.
#include "tvmain.h"

#include "buchexport.h"
#include "dateiwahl.h"
#include "dlgbuchexport.h"
#include "druckwahl.h"
#include "dtavolin.h"
#include "kaldatmod.h"
#include "meldung.h"
#include "optionclass.h"
#include "workprogress.h"

#include <QFileInfo>
#include <QLocale>
#include <QPrinter>
#include <optional>

namespace {

struct FormatInfo {
    const char *suffix;
    const char *filter;
};

// Html, Markdown and Text each get their own pair. Pdf and Drucker leave the switch and get the
// pdf pair, and so would any value not listed. BuchCommand sends Drucker to DruckeBuch before it
// calls this.
FormatInfo formatInfo(TBuchFormat f) {
    switch (f) {
    case TBuchFormat::Html:
        return {"html", "HTML|*.html *.htm|alle Dateien|*.*"};
    case TBuchFormat::Markdown:
        return {"md", "Markdown|*.md|alle Dateien|*.*"};
    case TBuchFormat::Text:
        return {"txt", "Text|*.txt|alle Dateien|*.*"};
    case TBuchFormat::Pdf:
    case TBuchFormat::Drucker:
        break;
    }
    return {"pdf", "PDF|*.pdf|alle Dateien|*.*"};
}

} // namespace

// The edit still open is committed first, so the book holds text not yet saved. If the commit
// fails, nothing is exported.
void TtvMainForm::acliBuchExportExecute() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        BuchCommand();
    });
}

// completeBaseName drops only the last suffix: "Tagebuch.db" gives "Tagebuch", and "a.b.db" gives
// "a.b".
QString TtvMainForm::BuchKalenderName() const {
    return QFileInfo(m_options.DatenbankName()).completeBaseName();
}

// The calendar name, then the first and last day of the selection as yyyy-MM-dd, all separated by
// spaces. It serves as the default file name (the caller adds the suffix) and as the name of a
// book printed to a file.
QString TtvMainForm::BuchDateiName(const TBuchAuswahl &auswahl) const {
    return QStringLiteral("%1 %2 %3").arg(BuchKalenderName(),
                                          auswahl.Von.toString(QStringLiteral("yyyy-MM-dd")),
                                          auswahl.Bis.toString(QStringLiteral("yyyy-MM-dd")));
}

void TtvMainForm::BuchCommand() {
    if (!m_options.isDBOpen() || !m_kalender.DataModule()) return;
    // The book is written as readable text, so a calendar's encryption does not reach it. The
    // command stops here when UnverschluesseltExportieren returns false.
    if (!UnverschluesseltExportieren()) return;
    TDlgBuchExport dlg(this);
    // The dialog starts from the calendar's current date and the current category.
    dlg.Vorbelegen(dtval->KalDatum(), m_options.Kategorie());
    if (dlg.exec() != QDialog::Accepted) return;
    const TBuchAuswahl auswahl = dlg.Auswahl();
    // Printing skips the save dialog: DruckeBuch shows its own printer dialog.
    if (auswahl.Format == TBuchFormat::Drucker) {
        DruckeBuch(auswahl);
        return;
    }
    const FormatInfo info = formatInfo(auswahl.Format);
    TDateiWahl wahl;
    wahl.art = TDateiWahl::Art::Speichern;
    wahl.objectName = QStringLiteral("buchSaveDialog");
    wahl.titel = m_options.ProgShrtName() + tr(" — Tagebuch exportieren", "do_save_buch");
    wahl.filter = TOptionClass::FileDialogFilters(QLatin1String(info.filter));
    wahl.endung = QLatin1String(info.suffix);
    wahl.ordner = TOptionClass::StartVerz(m_options.ExportVerz());
    wahl.datei = BuchDateiName(auswahl) + QLatin1Char('.') + QLatin1String(info.suffix);
    const QString path = wahl.Waehle(this);
    if (path.isEmpty()) return;
    const QFileInfo chosen(path);
    // The folder is remembered before the existence check, so even a refused export opens the next
    // dialog there.
    m_options.setExportVerz(chosen.absolutePath() + QLatin1Char('/'));
    // An existing file is never overwritten: the throw leaves before anything is written.
    if (chosen.exists())
        throw TavolinError(
            tr("Die Datei \"%1\" gibt es schon. Es wurde nichts exportiert.", "err_dump_exists")
                .arg(chosen.absoluteFilePath()));
    // The success message comes only when ExportBuch reports a finished run.
    if (ExportBuch(auswahl, chosen.absoluteFilePath()))
        TMeldung::ShowInfo(tr("Das Tagebuch wurde exportiert.", "erfolg_buch_export"));
}

bool TtvMainForm::ExportBuch(const TBuchAuswahl &auswahl, const QString &fileName) {
    // A new exporter for each run, using the default locale's language for the book's wording.
    TBuchExport buch(m_options, m_datum, m_kalender.Verbindung(), QLocale().language());
    buch.setKalenderName(BuchKalenderName());
    // Runs inside TWorkProgress::Run, which hands in the progress callback. The lambda captures by
    // reference, so buch, fileName and auswahl must outlive the run, and they do since Run returns
    // before this method does.
    const auto work = [&](const TWorkProgress::Progress &progress) {
        buch.setProgress(progress);
        buch.Exportiere(fileName, auswahl);
    };
    const TWorkProgress::Ergebnis e =
        TWorkProgress::Run(this, QStringLiteral("buchProgress"), m_options.ProgShrtName(),
                           tr("Das Tagebuch wird exportiert …", "rsbuchexportiere"), work);
    if (e.fehlgeschlagen())
        TellError(tr("Fehler beim Exportieren des Tagebuchs:", "err_buch_export") +
                  QLatin1Char('\n') + e.fehler);
    // A run that failed or did not finish returns false, so BuchCommand shows no success message.
    return e.fertig();
}

bool TtvMainForm::DruckeBuch(const TBuchAuswahl &auswahl) {
    TBuchExport buch(m_options, m_datum, m_kalender.Verbindung(), QLocale().language());
    buch.setKalenderName(BuchKalenderName());
    QPrinter printer(QPrinter::HighResolution);
    TDruckWahl wahl;
    // printed to a file, the book goes where the exported ones go
    wahl.name = BuchDateiName(auswahl);
    wahl.ordner = TOptionClass::StartVerz(m_options.ExportVerz());
    wahl.titel = buch.Titel(auswahl);
    wahl.ganz = false;
    // nullopt means the dialog was cancelled. An empty string means no folder was given, and the
    // export folder stays unchanged. Otherwise the book was sent to a file in that folder, which
    // is remembered with a trailing slash.
    const std::optional<QString> folder = wahl.Zeige(this, printer);
    if (!folder) return false;
    if (!folder->isEmpty()) m_options.setExportVerz(*folder + QLatin1Char('/'));
    // Built after the dialog, so the paper takes the printer settings the user chose.
    TDruckerPapier papier(printer);
    const auto work = [&](const TWorkProgress::Progress &progress) {
        buch.setProgress(progress);
        buch.Drucke(papier, auswahl);
    };
    const TWorkProgress::Ergebnis e =
        TWorkProgress::Run(this, QStringLiteral("buchProgress"), m_options.ProgShrtName(),
                           tr("Das Tagebuch wird gedruckt …", "rsbuchdrucke"), work);
    if (e.fehlgeschlagen())
        TellError(tr("Fehler beim Drucken des Tagebuchs:", "err_buch_druck_main") +
                  QLatin1Char('\n') + e.fehler);
    return e.fertig();
}
