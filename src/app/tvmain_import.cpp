// Other diaries brought in: "Datenbank → Importieren aus", the preview before anything is
// written, and the conflict copies a sync tool left beside the open calendar.
#include "tvmain.h"

#include "ui_tvmain.h"

#include "commandicons.h"
#include "dateiwahl.h"
#include "dlgimport.h"
#include "importabgleich.h"
#include "konfliktkopien.h"
#include "meldung.h"
#include "optionclass.h"
#include "sicherung.h"
#include "workprogress.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

namespace {
// One import source: ordner chooses a folder dialog instead of a file picker.
struct Quelle {
    TImportArt art;
    const char *name;
    const char *text;
    bool ordner;
};
// Table order is menu order. The texts are only marked for translation here and are translated
// where the menu is built, through tr(q.text).
const Quelle kQuellen[] = {
    {TImportArt::Tavolin, "mmd_ImportTavolin", QT_TRANSLATE_NOOP("TtvMainForm", "Anderer Tavolin-Kalender…"), false},
    {TImportArt::DayOne, "mmd_ImportDayOne", QT_TRANSLATE_NOOP("TtvMainForm", "Day One (JSON oder ZIP)…"), false},
    {TImportArt::Jrnl, "mmd_ImportJrnl", QT_TRANSLATE_NOOP("TtvMainForm", "jrnl (JSON)…"), false},
    {TImportArt::Textordner, "mmd_ImportText", QT_TRANSLATE_NOOP("TtvMainForm", "Textdateien (Ordner)…"), true},
    {TImportArt::RedNotebook, "mmd_ImportRedNotebook", QT_TRANSLATE_NOOP("TtvMainForm", "RedNotebook (Ordner)…"), true},
};
} // namespace

void TtvMainForm::SetupImport() {
    mmd_ImportierenAus = new QMenu(tr("Importieren aus", "mmd_ImportierenAus"), this);
    mmd_ImportierenAus->setObjectName(QStringLiteral("mmd_ImportierenAus"));
    mmd_ImportierenAus->setIcon(CommandIcon(4));
    mmd_ImportierenAus->menuAction()->setObjectName(QStringLiteral("mmd_ImportierenAus"));
    for (const Quelle &q : kQuellen) {
        QAction *a = mmd_ImportierenAus->addAction(CommandIcon(4), tr(q.text));
        a->setObjectName(QLatin1String(q.name));
        const TImportArt art = q.art;
        const bool ordner = q.ordner;
        // Each action calls ImportAus with the source and dialog kind copied from its own table
        // row.
        connect(a, &QAction::triggered, this, [this, art, ordner] { ImportAus(art, ordner); });
    }
    // Stays hidden until KonfliktkopienSuchen finds a copy.
    lab_Konflikt = new QLabel(this);
    lab_Konflikt->setObjectName(QStringLiteral("lab_Konflikt"));
    lab_Konflikt->setWordWrap(true);
    lab_Konflikt->setTextFormat(Qt::RichText);
    lab_Konflikt->setVisible(false);
    connect(lab_Konflikt, &QLabel::linkActivated, this, [this](const QString &) {
        // The link text is ignored. The path is copied at click time, so the merge keeps its
        // target even if a later search changes m_konfliktKopie.
        const QString kopie = m_konfliktKopie;
        Command([this, kopie] {
            // A pending memo edit is committed first; if that fails, nothing is merged.
            if (!CommitPendingEdit()) return;
            KonfliktkopieZusammenfuehren(kopie);
        });
    });
    // a line of its own above the status line, where the copy's long name fits
    ui->lay_tvMain->insertWidget(ui->lay_tvMain->count() - 1, lab_Konflikt);
}

void TtvMainForm::ImportAus(TImportArt art, bool ordner) {
    Command([this, art, ordner] {
        // A closed or read-only calendar takes no import.
        if (!m_options.isDBOpen() || m_options.KalNurLesen()) return;
        if (!CommitPendingEdit()) return;
        QString pfad;
        if (ordner) {
            QFileDialog dlg(this, m_options.ProgShrtName() + tr(" – Ordner importieren",
                                                               "do_import_ordner"));
            dlg.setObjectName(QStringLiteral("importOrdnerDialog"));
            dlg.setFileMode(QFileDialog::Directory);
            dlg.setOption(QFileDialog::ShowDirsOnly, true);
            dlg.setOption(QFileDialog::DontUseNativeDialog, true);
            dlg.setDirectory(TOptionClass::StartVerz(m_options.ExportVerz()));
            // A cancelled dialog or an empty selection ends without importing.
            if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
            pfad = dlg.selectedFiles().first();
        } else {
            TDateiWahl wahl;
            wahl.objectName = QStringLiteral("kalOpenDialog");
            wahl.titel = m_options.ProgShrtName() + tr(" – importieren", "do_import_datei");
            wahl.ordner = TOptionClass::StartVerz(m_options.ExportVerz());
            pfad = wahl.Waehle(this);
            if (pfad.isEmpty()) return;
        }
        ImportDatei(art, QFileInfo(pfad).absoluteFilePath(), false);
    });
}

// Runs in two progress phases. The first reads and compares the source into a preview; the second
// writes, and only after the user accepts TDlgImport. Returns true only when the entries were
// written. A read failure is told with the path, while a cancelled phase (not fertig) returns
// false silently.
bool TtvMainForm::ImportDatei(TImportArt art, const QString &pfad, bool konfliktkopie) {
    TImport imp(m_options, m_kalender.Verbindung());
    TImportVorschau vorschau;
    const QString titel = m_options.ProgShrtName();
    TWorkProgress::Ergebnis e = TWorkProgress::Run(
        this, QStringLiteral("importProgress"), titel,
        tr("Die Einträge werden gelesen und verglichen …", "rsimportlesen"),
        [&](const TWorkProgress::Progress &progress) {
            imp.setProgress(progress);
            if (art == TImportArt::Tavolin)
                imp.LadenKalender(pfad);
            else
                imp.Laden(art, pfad);
            vorschau = imp.Vorschau();
        });
    if (e.fehlgeschlagen()) {
        TellError(tr("„%1“ kann nicht importiert werden:", "err_import_lesen")
                      .arg(QDir::toNativeSeparators(pfad)) +
                  QLatin1Char('\n') + e.fehler);
        return false;
    }
    if (!e.fertig()) return false;
    // Only a file the user picked becomes the next start folder; merging a conflict copy leaves
    // that setting as it was.
    if (!konfliktkopie) m_options.setExportVerz(QFileInfo(pfad).absolutePath() + QLatin1Char('/'));
    TDlgImport dlg(pfad, vorschau, this);
    if (dlg.exec() != QDialog::Accepted) return false;

    TImportErgebnis ergebnis;
    e = TWorkProgress::Run(this, QStringLiteral("importProgress"), titel,
                           tr("Die Einträge werden übernommen …", "rsimportschreiben"),
                           [&](const TWorkProgress::Progress &progress) {
                               imp.setProgress(progress);
                               // the calendar as it was, before a single entry is added
                               ergebnis = imp.Importieren([this] {
                                   TSicherung sicherung;
                                   return sicherung.Sichern(m_kalender);
                               });
                           });
    if (e.fehlgeschlagen()) {
        TellError(tr("Fehler beim Importieren. Der Kalender ist unverändert.", "err_import") +
                  QLatin1Char('\n') + e.fehler);
        return false;
    }
    if (!e.fertig()) return false;
    // The calendar counts as changed as soon as the entries are in.
    m_options.setKalGeaendert(true);
    // the new days show their marks, the day shown its new entries
    OpenSequence(0, true);
    // An encrypted calendar writes its file now. The entries are in the calendar already; a
    // failed write is told as such (the next save writes them), not as a failed import.
    try {
        TKalender::NachAenderung(m_kalender.Verbindung());
    } catch (const TavolinError &fehler) {
        TellError(fehler.message());
    }
    // The summary is shown even after a failed file write, since the entries are in the calendar.
    TMeldung::ShowInfo(ergebnis.Zusammenfassung());
    return true;
}

void TtvMainForm::KonfliktkopienSuchen() {
    // Cleared and hidden first, so a closed or read-only calendar, or one without copies, shows no
    // stale notice. Only the first copy found is offered.
    m_konfliktKopie.clear();
    lab_Konflikt->setVisible(false);
    if (!m_kalender.IsOpen() || m_options.KalNurLesen()) return;
    const QList<TKonfliktKopien::Kopie> kopien = TKonfliktKopien::Finden(m_kalender.Pfad());
    if (kopien.isEmpty()) return;
    m_konfliktKopie = kopien.first().Pfad;
    // Escaped because the label shows rich text, and characters in the file name would otherwise
    // be read as markup.
    const QString name = QFileInfo(m_konfliktKopie).fileName().toHtmlEscaped();
    lab_Konflikt->setText(
        tr("Es gibt eine abweichende Kopie dieses Kalenders: %1 <a href=\"merge\">Zusammenführen?</a>",
           "rskonfliktkopie")
            .arg(name));
    lab_Konflikt->setToolTip(QDir::toNativeSeparators(m_konfliktKopie));
    lab_Konflikt->setVisible(true);
}

void TtvMainForm::KonfliktkopieZusammenfuehren(const QString &kopie) {
    if (kopie.isEmpty() || !m_options.isDBOpen() || m_options.KalNurLesen()) return;
    // A cancelled or failed import leaves the notice and the copy as they are.
    if (!ImportDatei(TImportArt::Tavolin, kopie, true)) return;
    lab_Konflikt->setVisible(false);
    m_konfliktKopie.clear();
    // never deleted: the copy goes where the backups are, if the user wants it out of the way
    if (TMeldung::ShowQuestion(tr("Die Kopie „%1“ ist zusammengeführt. Sie in den Ordner der "
                                  "Sicherungskopien verschieben?",
                                  "do_konfliktkopie_weg")
                                   .arg(QFileInfo(kopie).fileName())) != TMeldung::Wahl::Ja)
        return;
    TSicherung sicherung;
    const QString ordner = sicherung.KalenderOrdner(m_kalender.Pfad());
    QDir().mkpath(ordner);
    const QString ziel = QDir(ordner).filePath(QFileInfo(kopie).fileName());
    // An existing file of that name is never overwritten. That case, or a failed rename, throws
    // with the copy's current location.
    if (QFileInfo::exists(ziel) || !QFile::rename(kopie, ziel))
        throw TavolinError(tr("Die Kopie konnte nicht verschoben werden; sie liegt weiter in "
                              "„%1“.",
                              "err_konfliktkopie_weg")
                               .arg(QDir::toNativeSeparators(kopie)));
}
