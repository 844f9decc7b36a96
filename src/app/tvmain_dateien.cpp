// The file commands of the main window: open, new, close, and the recently opened calendars.
#include "tvmain.h"

#include "ui_tvmain.h"

#include "dateiwahl.h"
#include "meldung.h"
#include "optionclass.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSignalBlocker>
#include <QStandardPaths>

namespace {
// The open dialog adds ".db" to a name typed without one. A calendar made with exactly the
// name typed ("Tagebuch") is opened by that name when no "Tagebuch.db" exists beside it.
class TKalenderOeffnenDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    // The suffix is set before selectedFiles() because that call applies it. For example, the user
    // types "Tagebuch": selectedFiles gives ".../Tagebuch.db". If that does not exist but
    // ".../Tagebuch" is a file, the suffix is cleared and the dialog accepts the bare name.
    void accept() override {
        setDefaultSuffix(QStringLiteral("db"));
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !QFileInfo::exists(files.first()) &&
            files.first().endsWith(QLatin1String(".db"))) {
            const QFileInfo bare(files.first().chopped(3));
            if (bare.isFile()) setDefaultSuffix(QString());
        }
        QFileDialog::accept();
    }
};

// Adds a single '/' only when missing, so "/x" becomes "/x/" and "/x/" stays as it is. An empty
// folder stays empty.
QString withSeparator(QString dir) {
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}
} // namespace

void TtvMainForm::acliOpenDBExecute() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        TDateiWahl wahl;
        wahl.objectName = QStringLiteral("kalOpenDialog");
        wahl.titel = m_options.ProgShrtName() + tr(" öffnen", "do_open_datei");
        wahl.filter = TOptionClass::FileDialogFilters(m_options.DatenbankFilter());
        wahl.endung = QStringLiteral("db");
        wahl.ordner = m_options.DatenbankVerz();
        // The dialog opens on the current calendar's folder and name.
        wahl.datei = m_options.DatenbankName();
        TKalenderOeffnenDialog dlg(this);
        // The settings are applied to the custom dialog, and the static Waehle runs that dialog,
        // so its ".db" handling takes effect.
        wahl.Einrichten(dlg);
        const QString path = TDateiWahl::Waehle(dlg);
        if (path.isEmpty()) return;
        OpenChosenFile(path);
    });
}

// The check, the backup and the end of read-only mode run while the options still name the old
// calendar. OpenCalendar's result becomes isDBOpen. OpenSequence runs either way, but the path
// joins the recent list only after a successful open.
void TtvMainForm::OpenChosenFile(const QString &path) {
    const QFileInfo chosen(path);
    FinishCheck();
    SicherungBeimSchliessen();
    NurLesenBeenden();
    m_options.setDatenbankVerz(withSeparator(chosen.absolutePath()));
    m_options.setDatenbankName(chosen.fileName());
    m_options.setisDBOpen(OpenCalendar());
    OpenSequence(0, true);
    if (m_options.isDBOpen()) AddRecentFile(chosen.absoluteFilePath());
}

void TtvMainForm::OpenRecentFile(const QString &path) {
    // The path is captured by value because the menu that held it is rebuilt.
    Command([this, path] {
        if (!CommitPendingEdit()) return;
        OpenChosenFile(path);
    });
}

// True only when there is no recent list, no calendar name and no calendar folder.
bool TtvMainForm::ErsterStart() const {
    return m_recent.isEmpty() && m_options.DatenbankName().isEmpty() &&
           m_options.DatenbankVerz().isEmpty();
}

QString TtvMainForm::ErsterKalenderName() {
    return QStringLiteral("Tagebuch.db");
}

// The path moves to the front without duplicates, and the oldest entries drop past MaxRecent. For
// example, [A,B,C] plus B gives [B,A,C]. Paths are compared as strings, so one file written two
// ways counts twice.
void TtvMainForm::AddRecentFile(const QString &path) {
    m_recent.removeAll(path);
    m_recent.prepend(path);
    while (m_recent.size() > MaxRecent)
        m_recent.removeLast();
}

// Keeps only paths that are regular files now. The start page is refilled only when it is shown.
void TtvMainForm::RemoveMissingRecentFiles() {
    m_recent.removeIf([](const QString &path) { return !QFileInfo(path).isFile(); });
    if (StartSeiteSichtbar()) FillStartZuletzt();
}

void TtvMainForm::ClearRecentFiles() {
    m_recent.clear();
    if (StartSeiteSichtbar()) FillStartZuletzt();
}

void TtvMainForm::FillRecentMenu() {
    // The menu is rebuilt from scratch, so every entry and connection made below is new each time.
    mmd_Zuletzt->clear();
    bool missing = false;
    for (int i = 0; i < m_recent.size(); ++i) {
        const QString path = m_recent.at(i);
        const QFileInfo info(path);
        // "&1 Tagebuch.db  (/home/anna/Kalender)": a key, the name, and where it lies
        QString name = info.fileName();
        QString folder = QDir::toNativeSeparators(info.absolutePath());
        name.replace(QLatin1Char('&'), QLatin1String("&&")); // no key of its own
        folder.replace(QLatin1Char('&'), QLatin1String("&&"));
        QString text = QStringLiteral("&%1 %2  (%3)").arg(i + 1).arg(name, folder);
        QAction *a = mmd_Zuletzt->addAction(text);
        a->setObjectName(QStringLiteral("mmd_Zuletzt%1").arg(i + 1));
        a->setToolTip(path);
        // A missing file stays listed but is disabled and marked, and it enables the entry that
        // removes missing calendars.
        if (!info.isFile()) {
            a->setEnabled(false);
            a->setText(text + QLatin1Char(' ') + tr("– nicht gefunden", "rszuletztfehlt"));
            missing = true;
        }
        connect(a, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
    }
    // An empty list shows a single disabled "(keine)" entry and none of the management entries.
    if (m_recent.isEmpty()) {
        mmd_Zuletzt->addAction(tr("(keine)", "rszuletztleer"))->setEnabled(false);
        return;
    }
    mmd_Zuletzt->addSeparator();
    QAction *removeMissing =
        mmd_Zuletzt->addAction(tr("Fehlende Kalender entfernen", "rszuletztfehlende"));
    removeMissing->setObjectName(QStringLiteral("mmd_ZuletztFehlende"));
    removeMissing->setEnabled(missing);
    connect(removeMissing, &QAction::triggered, this, &TtvMainForm::RemoveMissingRecentFiles);
    QAction *clear = mmd_Zuletzt->addAction(tr("Liste leeren", "rszuletztleeren"));
    clear->setObjectName(QStringLiteral("mmd_ZuletztLeeren"));
    connect(clear, &QAction::triggered, this, &TtvMainForm::ClearRecentFiles);
}

void TtvMainForm::acliNewDBExecute() {
    Command([this] {
        if (!CommitPendingEdit()) return;
        TDateiWahl wahl;
        wahl.art = TDateiWahl::Art::Speichern;
        wahl.objectName = QStringLiteral("kalSaveDialog");
        wahl.titel = m_options.ProgShrtName() + tr(" neu anlegen", "do_neu_datei");
        wahl.filter = TOptionClass::FileDialogFilters(m_options.DatenbankFilter());
        // a name typed without extension gets ".db", the extension "Öffnen" looks for
        wahl.endung = QStringLiteral("db");
        wahl.ordner = m_options.DatenbankVerz();
        // Only on the first start with no folder: the documents folder if it exists, otherwise
        // home, with the name "Tagebuch.db".
        if (wahl.ordner.isEmpty() && ErsterStart()) {
            // the very first calendar: a name and a place the user need not think about
            const QString docs =
                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            wahl.ordner = !docs.isEmpty() && QFileInfo(docs).isDir() ? docs : QDir::homePath();
            wahl.datei = ErsterKalenderName();
        }
        const QString path = wahl.Waehle(this);
        if (path.isEmpty()) return;
        const QFileInfo chosen(path);
        // An existing file is refused before any question is asked.
        if (chosen.exists())
            throw TavolinError(tr("Dieser Kalender existiert schon!", "err_file_exists"));
        // encryption is chosen per calendar, when it is made
        std::optional<TPasswort> passwort;
        // Abbrechen stops before anything changes. Ja asks for a new password, and cancelling that
        // also stops. Any other answer leaves passwort empty, so the calendar is created
        // unencrypted.
        const TMeldung::Wahl verschluesseln =
            TMeldung::ShowQuestionCancel(tr("Mit Passwort verschlüsseln?", "rsmitpasswort"));
        if (verschluesseln == TMeldung::Wahl::Abbrechen) return;
        if (verschluesseln == TMeldung::Wahl::Ja) {
            passwort = NeuesPasswortFragen(chosen.fileName());
            if (!passwort) return;
        }
        // The old calendar is finished as it is when opening, and here it is also closed before
        // the new file is created.
        FinishCheck();
        SicherungBeimSchliessen();
        NurLesenBeenden();
        m_options.setDatenbankVerz(withSeparator(chosen.absolutePath()));
        m_options.setDatenbankName(chosen.fileName());
        CloseCalendar();
        // The password is passed by pointer, or nullptr for an unencrypted calendar.
        m_options.setisDBOpen(CreateCalendar(passwort ? &*passwort : nullptr));
        OpenSequence(0, false);
        if (m_options.isDBOpen()) AddRecentFile(chosen.absoluteFilePath());
    });
}

void TtvMainForm::acliCloseDBExecute() {
    Command([this] {
        // Closing needs the pending edit committed first. If that fails, the calendar stays open.
        if (!CommitPendingEdit()) return;
        FinishCheck();
        SicherungBeimSchliessen();
        CloseCalendar();
        NurLesenBeenden();
        {
            // The category box goes back to its first entry while its signals are blocked, so its
            // change handler does not run. The blocker ends with the block.
            const QSignalBlocker quiet(ui->chb_Kategorie);
            ui->chb_Kategorie->setCurrentIndex(0);
        }
        // Empties the memo, since no calendar is left to show.
        SetMemoText(QString());
    });
}
