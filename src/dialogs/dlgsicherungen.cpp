/*
 * Builds the backup-copy dialog in code: a header line, a four-column tree with one row per copy,
 * and Open, Restore and Close buttons. Zeigen fills the rows from the copies it is given and, when
 * any of them is still unchecked, starts TKopienPruefung on them. Each Geprueft signal then
 * replaces that copy in m_kopien by its row number and refills the row. Auswahl keeps m_gewaehlt
 * and the two action buttons in step with the selected row, and Waehlen records the action and
 * accepts only for a checked, undamaged copy. The check is cancelled before a new list is shown,
 * in done and in the destructor.
 */
#include "dlgsicherungen.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Column numbers of the tree; SpZustand is the last one, which the header stretches, so Zeigen
// sizes only the columns before it to their contents.
enum Spalte { SpZeit, SpGroesse, SpEintraege, SpZustand };
}

TDlgSicherungen::TDlgSicherungen(const QString &titel, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgSicherungen"));
    setWindowTitle(titel + tr(" — Sicherungen", "titel_ergaenzung_sicherungen"));
    setModal(true);
    resize(640, 380);

    auto *layout = new QVBoxLayout(this);
    m_kopf = new QLabel(this);
    m_kopf->setObjectName(QStringLiteral("lab_SicherungenKopf"));
    m_kopf->setWordWrap(true);
    m_kopf->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_kopf);

    m_liste = new QTreeWidget(this);
    m_liste->setObjectName(QStringLiteral("tw_Sicherungen"));
    m_liste->setRootIsDecorated(false);
    m_liste->setUniformRowHeights(true);
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    m_liste->setHeaderLabels({tr("Datum und Uhrzeit"), tr("Größe"), tr("Einträge"), tr("Zustand")});
    m_liste->header()->setStretchLastSection(true);
    m_liste->headerItem()->setTextAlignment(SpGroesse, Qt::AlignRight | Qt::AlignVCenter);
    m_liste->headerItem()->setTextAlignment(SpEintraege, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_liste, 1);

    auto *buttons = new QDialogButtonBox(this);
    m_oeffnen = buttons->addButton(tr("Öffnen", "btn_sicherung_oeffnen"),
                                   QDialogButtonBox::ActionRole);
    m_oeffnen->setObjectName(QStringLiteral("btn_SicherungOeffnen"));
    m_oeffnen->setToolTip(tr("Die Sicherung als Kalender öffnen, um sie anzusehen, Text daraus "
                             "zu kopieren oder sie zu exportieren"));
    m_wiederherstellen = buttons->addButton(tr("Wiederherstellen"), QDialogButtonBox::ActionRole);
    m_wiederherstellen->setObjectName(QStringLiteral("btn_SicherungWiederherstellen"));
    // Sets the restore button's first tooltip; it needs m_wiederherstellen to exist already, so it
    // comes right after that button is made.
    setAbgelehnt(false);
    QPushButton *schliessen = buttons->addButton(QDialogButtonBox::Close);
    schliessen->setObjectName(QStringLiteral("btn_SicherungenSchliessen"));
    schliessen->setText(tr("Schließen", "btn_sicherungen_schliessen"));
    layout->addWidget(buttons);

    m_pruefung = new TKopienPruefung(this);
    connect(m_pruefung, &TKopienPruefung::Geprueft, this, &TDlgSicherungen::Geprueft);
    connect(m_oeffnen, &QPushButton::clicked, this, [this] { Waehlen(Aktion::Oeffnen); });
    connect(m_wiederherstellen, &QPushButton::clicked, this,
            [this] { Waehlen(Aktion::Wiederherstellen); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_liste, &QTreeWidget::itemSelectionChanged, this, &TDlgSicherungen::Auswahl);
    // A double-click goes through Waehlen only while Open is enabled, so double-clicking a copy
    // still being checked, or a damaged one, does nothing.
    connect(m_liste, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_oeffnen->isEnabled()) Waehlen(Aktion::Oeffnen);
    });
}

TDlgSicherungen::~TDlgSicherungen() {
    // Stops the check when the dialog is destroyed without done having run.
    m_pruefung->Cancel();
}

void TDlgSicherungen::setAbgelehnt(bool abgelehnt) {
    m_wiederherstellen->setToolTip(
        abgelehnt ? tr("Die Kalenderdatei durch diese Sicherung ersetzen; die jetzige Datei wird "
                       "vorher im Ordner der Sicherungen aufbewahrt",
                       "tip_sicherung_ersetzen")
                  : tr("Den Inhalt des Kalenders durch diese Sicherung ersetzen; "
                       "der jetzige Stand wird vorher gesichert"));
}

// Sizes are counted in steps of 1024 with one decimal in German notation, e.g. 1536 bytes gives
// "1,5 KB".
QString TDlgSicherungen::Groesse(qint64 bytes) {
    return QLocale(QLocale::German).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

bool TDlgSicherungen::PruefungLaeuft() const {
    return m_pruefung->isRunning();
}

void TDlgSicherungen::done(int result) {
    // the checks end with the dialog; a copy being read is let go at once
    m_pruefung->Cancel();
    QDialog::done(result);
}

void TDlgSicherungen::ZeileFuellen(QTreeWidgetItem *item, const TSicherung::Kopie &k) {
    const QLocale de(QLocale::German);
    // A negative count means the copy has not been counted yet; the column stays empty until its
    // check reports.
    item->setText(SpEintraege, k.eintraege >= 0 ? de.toString(k.eintraege) : QString());
    // The first matching case wins: not checked, damaged, other password, encrypted, fine; so a
    // damaged encrypted copy reads only "beschädigt". An old location is appended to any of them.
    QString zustand = !k.geprueft           ? tr("wird geprüft …", "rs_sicherung_wirdgeprueft")
                      : !k.schaden.isEmpty() ? tr("beschädigt")
                      : k.anderesPasswort    ? tr("verschlüsselt, anderes Passwort",
                                                  "rs_sicherung_anderespasswort")
                      : k.verschluesselt     ? tr("in Ordnung, verschlüsselt",
                                                  "rs_sicherung_verschluesselt")
                                             : tr("in Ordnung");
    if (k.alterOrt) zustand += tr(", alter Ablageort");
    item->setText(SpZustand, zustand);
    if (k.geprueft && !k.schaden.isEmpty())
        item->setForeground(SpZustand, QColor(0xb0, 0x00, 0x00));
    else
        item->setData(SpZustand, Qt::ForegroundRole, QVariant());
    if (k.geprueft && !k.schaden.isEmpty())
        item->setToolTip(SpZustand, k.schaden);
    else if (k.geprueft && k.anderesPasswort)
        item->setToolTip(SpZustand,
                         tr("Mit einem anderen Passwort verschlüsselt als der Kalender jetzt, "
                            "wohl vor einer Änderung des Passworts. Sie lässt sich mit jenem "
                            "Passwort öffnen.",
                            "tip_sicherung_anderespasswort"));
    else if (k.alterOrt)
        item->setToolTip(SpZustand, tr("Aus dem früheren gemeinsamen Ordner: vielleicht die "
                                     "Sicherung eines anderen Kalenders gleichen Namens."));
    else
        item->setToolTip(SpZustand, QString());
}

void TDlgSicherungen::Zeigen(const QString &kalender, const QString &ordner,
                             const QList<TSicherung::Kopie> &kopien) {
    // Cancelled before m_kopien is replaced, since Geprueft puts its results in by row number and
    // a running check would write into the new list.
    m_pruefung->Cancel();
    m_kopien = kopien;
    m_gewaehlt = -1;
    m_aktion = Aktion::Keine;
    m_kopf->setText(kopien.isEmpty()
                        ? tr("Von „%1“ gibt es noch keine Sicherung.\nSie werden in „%2“ "
                             "abgelegt.")
                              .arg(kalender, ordner)
                        : tr("Sicherungen von „%1“, die neueste zuerst. Sie liegen in „%2“.")
                              .arg(kalender, ordner));
    m_liste->clear();
    const QLocale de(QLocale::German);
    // Set when at least one copy is unchecked; only then is a check started.
    bool offen = false;
    for (const TSicherung::Kopie &k : kopien) {
        auto *item = new QTreeWidgetItem(m_liste);
        item->setText(SpZeit, de.toString(k.zeit, QStringLiteral("dd.MM.yyyy  HH:mm:ss")));
        item->setText(SpGroesse, TDlgSicherungen::Groesse(k.groesse));
        item->setTextAlignment(SpGroesse, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(SpEintraege, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(SpZeit, k.pfad);
        ZeileFuellen(item, k);
        offen = offen || !k.geprueft;
    }
    for (int c = SpZeit; c < SpZustand; ++c)
        m_liste->resizeColumnToContents(c);
    // The first copy becomes current, which in single selection also selects it.
    if (!kopien.isEmpty()) m_liste->setCurrentItem(m_liste->topLevelItem(0));
    // Called directly so the buttons are also set for an empty list, where no selection signal
    // comes.
    Auswahl();
    if (offen) m_pruefung->Start(kopien, m_schluessel);
}

void TDlgSicherungen::Geprueft(int zeile, const TSicherung::Kopie &kopie) {
    // A row number outside the list is ignored, so a result for a list no longer shown changes
    // nothing.
    if (zeile < 0 || zeile >= m_kopien.size()) return;
    m_kopien[zeile] = kopie;
    if (QTreeWidgetItem *item = m_liste->topLevelItem(zeile)) ZeileFuellen(item, kopie);
    // The entries column is resized on the first row's result, or while it is still under 40 px,
    // e.g. while every count is still empty.
    if (zeile == 0 || m_liste->columnWidth(SpEintraege) < 40)
        m_liste->resizeColumnToContents(SpEintraege);
    Auswahl();
}

void TDlgSicherungen::Auswahl() {
    QTreeWidgetItem *item = m_liste->currentItem();
    // A current item that is not selected, as after a Ctrl-click, leaves no copy chosen.
    m_gewaehlt = item && item->isSelected() ? m_liste->indexOfTopLevelItem(item) : -1;
    const bool heil = m_gewaehlt >= 0 && m_kopien.at(m_gewaehlt).geprueft &&
                      m_kopien.at(m_gewaehlt).schaden.isEmpty();
    // a damaged copy is neither opened nor restored: opening would refuse it anyway; one not
    // checked yet waits for its check
    m_oeffnen->setEnabled(heil);
    // a copy with another password cannot go into the calendar under its present key
    m_wiederherstellen->setEnabled(heil && !m_kopien.at(m_gewaehlt).anderesPasswort);
}

void TDlgSicherungen::Waehlen(Aktion aktion) {
    // Repeats the conditions Auswahl sets the buttons by, so the accepted copy is always one that
    // was checked and undamaged at that moment.
    if (m_gewaehlt < 0 || !m_kopien.at(m_gewaehlt).geprueft ||
        !m_kopien.at(m_gewaehlt).schaden.isEmpty())
        return;
    if (aktion == Aktion::Wiederherstellen && m_kopien.at(m_gewaehlt).anderesPasswort) return;
    m_aktion = aktion;
    accept();
}
