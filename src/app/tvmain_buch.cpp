// The diary printed or exported as a readable book; the pages and files are TBuchExport's.
#include "tvmain.h"

#include "buchexport.h"
#include "dlgbuchexport.h"
#include "dtavolin.h"
#include "dumpfile.h"
#include "kaldatmod.h"
#include "listendruck.h"
#include "meldung.h"
#include "optionclass.h"
#include "workprogress.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <algorithm>

namespace {

struct FormatInfo {
    const char *suffix;
    const char *filter;
};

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

void TtvMainForm::acliBuchExportExecute() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        BuchCommand();
    });
}

QString TtvMainForm::BuchKalenderName() const {
    return QFileInfo(m_options.DatenbankName()).completeBaseName();
}

QString TtvMainForm::BuchDateiName(const TBuchAuswahl &auswahl) const {
    return QStringLiteral("%1 %2 %3").arg(BuchKalenderName(),
                                          auswahl.Von.toString(QStringLiteral("yyyy-MM-dd")),
                                          auswahl.Bis.toString(QStringLiteral("yyyy-MM-dd")));
}

void TtvMainForm::BuchCommand() {
    if (!m_options.isDBOpen() || !m_kalender.DataModule()) return;
    TDlgBuchExport dlg(this);
    dlg.Vorbelegen(dtval->KalDatum(), m_options.Kategorie());
    if (dlg.exec() != QDialog::Accepted) return;
    const TBuchAuswahl auswahl = dlg.Auswahl();
    if (auswahl.Format == TBuchFormat::Drucker) {
        DruckeBuch(auswahl);
        return;
    }
    const FormatInfo info = formatInfo(auswahl.Format);
    const QString defaultName =
        BuchDateiName(auswahl) + QLatin1Char('.') + QLatin1String(info.suffix);
    QFileDialog fd(this);
    fd.setObjectName(QStringLiteral("buchSaveDialog"));
    fd.setOption(QFileDialog::DontUseNativeDialog);
    // an existing file is never overwritten, so there is nothing to confirm
    fd.setOption(QFileDialog::DontConfirmOverwrite);
    fd.setAcceptMode(QFileDialog::AcceptSave);
    fd.setWindowTitle(m_options.ProgShrtName() + tr(" — Tagebuch exportieren", "do_save_buch"));
    fd.setNameFilters(TOptionClass::FileDialogFilters(QLatin1String(info.filter)));
    fd.setDefaultSuffix(QLatin1String(info.suffix));
    fd.setDirectory(TOptionClass::StartVerz(m_options.ExportVerz()));
    fd.selectFile(defaultName);
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return;
    const QFileInfo chosen(fd.selectedFiles().constFirst());
    m_options.setExportVerz(chosen.absolutePath() + QLatin1Char('/'));
    if (chosen.exists())
        throw TavolinError(
            tr("Die Datei \"%1\" gibt es schon. Es wurde nichts exportiert.", "err_dump_exists")
                .arg(chosen.absoluteFilePath()));
    if (ExportBuch(auswahl, chosen.absoluteFilePath()))
        TMeldung::ShowInfo(tr("Das Tagebuch wurde exportiert.", "erfolg_buch_export"));
}

bool TtvMainForm::ExportBuch(const TBuchAuswahl &auswahl, const QString &fileName) {
    TBuchExport buch(m_options, m_datum, m_kalender.Verbindung(), QLocale().language());
    buch.setKalenderName(BuchKalenderName());
    QString error;
    {
        TWorkProgress progress(this, QStringLiteral("buchProgress"), m_options.ProgShrtName(),
                               tr("Das Tagebuch wird exportiert …", "rsbuchexportiere"));
        buch.setProgress(progress.callback());
        try {
            buch.Exportiere(fileName, auswahl);
        } catch (const TDumpCancelled &) {
            return false;
        } catch (const TavolinError &e) {
            error = e.message();
        }
    }
    if (error.isEmpty()) return true;
    TellError(tr("Fehler beim Exportieren des Tagebuchs:", "err_buch_export") + QLatin1Char('\n') +
              error);
    return false;
}

bool TtvMainForm::DruckeBuch(const TBuchAuswahl &auswahl) {
    TBuchExport buch(m_options, m_datum, m_kalender.Verbindung(), QLocale().language());
    buch.setKalenderName(BuchKalenderName());
    QPrinter printer(QPrinter::HighResolution);
    // printed to a file, the book goes where the exported ones go
    TListenDruck::SuggestFile(printer, BuchDateiName(auswahl),
                              TOptionClass::StartVerz(m_options.ExportVerz()));
    printer.setDocName(buch.Titel(auswahl));
    QPrintDialog pd(&printer, this);
    pd.setObjectName(QStringLiteral("dlg_Printer"));
    if (pd.exec() != QDialog::Accepted) return false;
    if (const QString folder = TListenDruck::FileFolder(printer); !folder.isEmpty())
        m_options.setExportVerz(folder + QLatin1Char('/'));
    QString error;
    {
        TWorkProgress progress(this, QStringLiteral("buchProgress"), m_options.ProgShrtName(),
                               tr("Das Tagebuch wird gedruckt …", "rsbuchdrucke"));
        buch.setProgress(progress.callback());
        try {
            buch.Drucke(printer, auswahl);
        } catch (const TDumpCancelled &) {
            return false;
        } catch (const TavolinError &e) {
            error = e.message();
        }
    }
    if (error.isEmpty()) return true;
    TellError(tr("Fehler beim Drucken des Tagebuchs:", "err_buch_druck_main") + QLatin1Char('\n') +
              error);
    return false;
}
