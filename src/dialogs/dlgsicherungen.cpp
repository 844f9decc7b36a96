#include "dlgsicherungen.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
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
    m_wiederherstellen->setToolTip(tr("Den Inhalt des Kalenders durch diese Sicherung ersetzen; "
                                      "der jetzige Stand wird vorher gesichert"));
    QPushButton *schliessen = buttons->addButton(QDialogButtonBox::Close);
    schliessen->setObjectName(QStringLiteral("btn_SicherungenSchliessen"));
    schliessen->setText(tr("Schließen", "btn_sicherungen_schliessen"));
    layout->addWidget(buttons);

    connect(m_oeffnen, &QPushButton::clicked, this, [this] { Waehlen(Aktion::Oeffnen); });
    connect(m_wiederherstellen, &QPushButton::clicked, this,
            [this] { Waehlen(Aktion::Wiederherstellen); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_liste, &QTreeWidget::itemSelectionChanged, this, &TDlgSicherungen::Auswahl);
    connect(m_liste, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_oeffnen->isEnabled()) Waehlen(Aktion::Oeffnen);
    });
}

QString TDlgSicherungen::Groesse(qint64 bytes) {
    return QLocale(QLocale::German).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

void TDlgSicherungen::Zeigen(const QString &kalender, const QString &ordner,
                             const QList<TSicherung::Kopie> &kopien) {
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
    for (const TSicherung::Kopie &k : kopien) {
        auto *item = new QTreeWidgetItem(m_liste);
        item->setText(SpZeit, de.toString(k.zeit, QStringLiteral("dd.MM.yyyy  HH:mm:ss")));
        item->setText(SpGroesse, TDlgSicherungen::Groesse(k.groesse));
        item->setTextAlignment(SpGroesse, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(SpEintraege, k.eintraege >= 0 ? de.toString(k.eintraege) : QString());
        item->setTextAlignment(SpEintraege, Qt::AlignRight | Qt::AlignVCenter);
        QString zustand = k.schaden.isEmpty() ? tr("in Ordnung") : tr("beschädigt");
        if (k.alterOrt) zustand += tr(", alter Ablageort");
        item->setText(SpZustand, zustand);
        item->setToolTip(SpZeit, k.pfad);
        if (!k.schaden.isEmpty()) {
            item->setForeground(SpZustand, QColor(0xb0, 0x00, 0x00));
            item->setToolTip(SpZustand, k.schaden);
        } else if (k.alterOrt) {
            item->setToolTip(SpZustand, tr("Aus dem früheren gemeinsamen Ordner: vielleicht die "
                                         "Sicherung eines anderen Kalenders gleichen Namens."));
        }
    }
    for (int c = SpZeit; c < SpZustand; ++c)
        m_liste->resizeColumnToContents(c);
    if (!kopien.isEmpty()) m_liste->setCurrentItem(m_liste->topLevelItem(0));
    Auswahl();
}

void TDlgSicherungen::Auswahl() {
    QTreeWidgetItem *item = m_liste->currentItem();
    m_gewaehlt = item && item->isSelected() ? m_liste->indexOfTopLevelItem(item) : -1;
    const bool heil = m_gewaehlt >= 0 && m_kopien.at(m_gewaehlt).schaden.isEmpty();
    // a damaged copy is neither opened nor restored: opening would refuse it anyway
    m_oeffnen->setEnabled(heil);
    m_wiederherstellen->setEnabled(heil);
}

void TDlgSicherungen::Waehlen(Aktion aktion) {
    if (m_gewaehlt < 0 || !m_kopien.at(m_gewaehlt).schaden.isEmpty()) return;
    m_aktion = aktion;
    accept();
}
