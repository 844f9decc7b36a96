/*
 * An about-and-help dialog built from a Designer form. FormCreate sets up the form once from the
 * constructor: the icon and picture, two read-only help texts on cream backgrounds, the close
 * button and the opening page. Each show that the program itself causes sets the window title and
 * fills the program labels from TOptionClass and the build's version block, but only on the first
 * such show. Callers reach the tab widget through pcProgInfo to pick a page before showing the
 * dialog, since FormCreate has already chosen the start page.
 */
#include "dlgproginfo.h"

#include "ui_dlgproginfo.h"

#include "commandicons.h"
#include "fixedcolours.h"
#include "meldung.h"
#include "optionclass.h"

#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

namespace {
// This cream is the background shared by both help panes.
const QColor kCream(255, 251, 240);

// The version block the build gives this program.
struct TVersionInfo {
    QString FileVersion;
    QString LegalCopyright;
};

TVersionInfo ReadVersionInfo() {
    return {QStringLiteral(TAVOLIN_VERSION),
            QStringLiteral("Copyright © 2022–2026 Tavolin-Projekt")};
}
} // namespace

TdlgProgramInfo::TdlgProgramInfo(TOptionClass &options, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TdlgProgramInfo>()), m_options(options) {
    FormCreate();
}

TdlgProgramInfo::~TdlgProgramInfo() = default;

QTabWidget *TdlgProgramInfo::pcProgInfo() const {
    return ui->pcProgInfo;
}

void TdlgProgramInfo::FormCreate() {
    ui->setupUi(this);
    setObjectName(QStringLiteral("dlgProgramInfo"));
    setWindowIcon(CommandIcon(10));
    ui->piImage->setPixmap(QPixmap(QStringLiteral(":/images/about.png")));
    // Fixing the label at the picture's own size keeps the layout from stretching or squeezing the
    // image.
    ui->piImage->setFixedSize(ui->piImage->pixmap().size());

    SetFixedColours(ui->memHilfe, kCream);
    // The paragraphs are joined with single newlines, and each empty QString between them becomes
    // a blank line. The second argument to tr is the disambiguation that keeps identical source
    // texts apart in translation.
    ui->memHilfe->setPlainText(QStringList{
        tr("Tavolin gibt es nur in 64 Bit-Versionen für Microsoft Windows 10 und für Fedora "
           "Linux 32. Vermutlich wird es auch auf weiteren Linux Versionen laufen, aber das "
           "konnte nicht getestet werden.",
           "memHilfe 1"),
        QString(),
        tr("Um aber dieses Programm für mehrere Linux-Systeme kompatibel zu machen, gibt es "
           "jetzt die Möglichkeit, den Standort der SQLite3.dll bzw. der libsqlite3 an die "
           "Gegebenheiten auf dem Ziel-PC anzupassen.",
           "memHilfe 3"),
        QString(),
        tr("Standardmäßig voreingestellt sind folgende Pfade:", "memHilfe 5"),
        tr("- Unter Windows das Verzeichnis, in dem sich Tavolin befindet.", "memHilfe 6"),
        tr("- Unter Fedora 32 das Verzeichnis ›/lib64/libsqlite3.so.0.8.6‹.", "memHilfe 7"),
        QString(),
        tr("Nach einem ersten Start ist es nun möglich, direkt in der Programmkonfiguration "
           "Tavolin.xml den Pfad der SQLite-Library per Hand einzutragen, der Wert steht nach "
           "einmaligem Start unter ›libSqlite‹. Die Programmkonfiguration ›Tavolin.xml‹ ist "
           "hier zu finden:",
           "memHilfe 9"),
        tr("- Unter Windows im User-Verzeichnis ›AppData\\Roaming\\orvex\\Tavolin‹.",
           "memHilfe 10"),
        tr("- Unter Linux im User-Verzeichnis ›.config/orvex/Tavolin‹.", "memHilfe 11"),
    }
                                   .join(QLatin1Char('\n')));

    // This pane uses the same cream background and the same joining scheme as the help pane, here
    // for the operating instructions grouped under headings.
    SetFixedColours(ui->memBedienung, kCream);
    ui->memBedienung->setPlainText(QStringList{
        tr("Einträge und Kategorien", "bedienung 1"),
        tr("Einen Tag im Kalender wählen, dann „neu“: Es entsteht ein Eintrag „Kalendereintrag“ "
           "der Kategorie „Arbeit“. Text hineinschreiben und oben rechts die Kategorie wählen. "
           "Ein Tag kann viele Einträge haben; „voriger“ und „nächster“ blättern darin, "
           "„löschen“ fragt vorher nach. Tage mit Einträgen sind im Kalender fett.",
           "bedienung 2"),
        tr("Gespeichert wird von selbst: nach zwei Sekunden Tipppause, wenn der Text verlassen "
           "wird, vor jedem Tageswechsel und vor jedem Befehl. Ein gelbgrüner Hintergrund zeigt "
           "noch nicht gespeicherten Text; „speichern“ speichert sofort.",
           "bedienung 3"),
        QString(),
        tr("Besondere Tage", "bedienung 4"),
        tr("Einträge der letzten Kategorie („Besondere Tage“) kehren jedes Jahr am selben Tag "
           "wieder, etwa Hochzeits- und Gedenktage. Sie stehen rot unter dem Kalender mit dem "
           "Jahr des Eintrags, sind im Kalender mit einem Punkt markiert und erscheinen unter "
           "„Feiertage“ mit „private“. Geburtstage aus den Kontakten werden ebenso gezeigt. "
           "Gesetzliche Feiertage sind im Kalender rot; der Tooltip eines Tages nennt alles.",
           "bedienung 5"),
        QString(),
        tr("Suchen", "bedienung 6"),
        tr("„Suchen“ findet Einträge nach Datum, Kategorie und Text. Der Text wird an jeder "
           "Stelle des Eintrags gefunden, ohne Rücksicht auf Groß- und Kleinschreibung. "
           "Platzhalter: % steht für beliebig viele Zeichen, _ für genau ein Zeichen "
           "(„Ma_er“ findet Maier und Mayer). „Beenden“ zeigt den markierten Treffer im Kalender.",
           "bedienung 7"),
        QString(),
        tr("Sicherungen", "bedienung 8"),
        tr("Beim Schließen eines geänderten Kalenders, vor einem Import und bevor die Suche viele Treffer "
           "löscht oder ihre Kategorie ändert, legt Tavolin eine Kopie an: im Ordner "
           "›.local/share/orvex/Tavolin/Sicherungen‹, je Kalenderdatei in einem eigenen Unterordner, "
           "benannt nach Datum und Uhrzeit; die zehn neuesten je Kalender bleiben. "
           "„Datenbank › Sicherungen…“ listet sie: „Öffnen“ zeigt eine Kopie als Kalender, "
           "„Wiederherstellen“ sichert erst den jetzigen Stand und setzt dann die Kopie ein. "
           "„Export“ schreibt zusätzlich einen SQL-Dump, den „Import“ wieder einliest.",
           "bedienung 9"),
        QString(),
        tr("Tastenkürzel", "bedienung 10"),
        tr("Strg+O Öffnen, Strg+N Neu, Strg+S Schließen (speichert keinen Eintrag), "
           "Strg+E Export, Strg+M Import, Strg+Q Beenden", "bedienung 11"),
        tr("Strg+F Suchen, Strg+T Feiertage, Strg+K Kontakte, F1 Hilfe, Strg+I Info",
           "bedienung 12"),
        tr("Im Kalender: Pfeiltasten Tag, Bild auf/ab Monat, Strg+Bild auf/ab Jahr", "bedienung 13"),
        tr("Im Text: Strg+C kopieren, Strg+X ausschneiden, Strg+V einfügen", "bedienung 14"),
    }
                                       .join(QLatin1Char('\n')));

    // The button box holds only a Close button. It is given an object name so it can be found by
    // name, and it rejects the dialog.
    QPushButton *back = ui->bbx_Back->button(QDialogButtonBox::Close);
    back->setObjectName(QStringLiteral("btn_Back"));
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pcProgInfo, &QTabWidget::currentChanged, this, &TdlgProgramInfo::pcProgInfoChange);

    // Resetting the flag here makes the first show load the labels.
    m_infoLoaded = false;
    // The dialog opens on this page unless the caller switches pages through pcProgInfo before
    // showing it.
    ui->pcProgInfo->setCurrentWidget(ui->tsProgramm);
}

void TdlgProgramInfo::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only shows caused by the program refresh the title and labels.
    if (!event->spontaneous()) FormShow();
}

void TdlgProgramInfo::FormShow() {
    setWindowTitle(m_options.ProgShrtName() + tr(" — über das Programm", "titel_ergaenzung"));
    // The title is set on every show. Loading the labels is wrapped in TMeldung::Guard, the same
    // way the other handlers call their work.
    TMeldung::Guard([this] { LoadProgInfo(); });
}

void TdlgProgramInfo::pcProgInfoChange(int) {}

// Fills the labels once; later showings keep them.
void TdlgProgramInfo::LoadProgInfo() {
    // The flag makes the labels fill only once per dialog object. Option values that change later
    // are not picked up by a later show.
    if (m_infoLoaded) return;
    const TVersionInfo info = ReadVersionInfo();
    ui->lbProgName->setText(m_options.ProgShrtName());
    // The build's version string and ProgVersion are placed directly after one another, with no
    // separator between them.
    ui->lbProgVers->setText(info.FileVersion + m_options.ProgVersion());
    ui->lbCopyright->setText(info.LegalCopyright);
    ui->lbErstelltMit->setText(m_options.ProgErstellt());
    ui->lbHilfeVon1->setText(m_options.ProgHilfe1());
    ui->lbHilfeVon2->setText(m_options.ProgHilfe2());
    ui->lbBeschreibung->setText(m_options.ProgDesc());
    m_infoLoaded = true;
}
