/*
 * Builds a read-only preview of an import from a TImportVorschau: a label with the source path, a
 * table with one row per year and its new, existing and unreadable counts, a summary sentence, the
 * collected unreadable reasons and two buttons. Everything is built once in the constructor, and
 * the dialog keeps no state beyond its child widgets. The summary gets extra clauses only for
 * counts that are above zero. The buttons only accept or reject, so the caller reads the outcome
 * from exec() and does the import itself.
 */
#include "dlgimport.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Formats a count with the current locale's digit grouping and right-aligns it so the number
// columns line up; the new item becomes the table's once it is passed to setItem.
QTableWidgetItem *zahl(qint64 n) {
    auto *item = new QTableWidgetItem(QLocale().toString(n));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
} // namespace

TDlgImport::TDlgImport(const QString &quelle, const TImportVorschau &v, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgImport"));
    setWindowTitle(tr("Importieren – Vorschau", "dlgimport_titel"));
    auto *lay = new QVBoxLayout(this);
    lab_Quelle = new QLabel(tr("Aus: %1", "lab_importquelle").arg(QDir::toNativeSeparators(quelle)),
                            this);
    lab_Quelle->setObjectName(QStringLiteral("lab_Quelle"));
    lab_Quelle->setWordWrap(true);
    lay->addWidget(lab_Quelle);

    // The row count is the preview's year list, cast to int; the four columns match the header
    // labels set next.
    tbl_Jahre = new QTableWidget(static_cast<int>(v.Jahre.size()), 4, this);
    tbl_Jahre->setObjectName(QStringLiteral("tbl_Jahre"));
    tbl_Jahre->setHorizontalHeaderLabels({tr("Jahr", "col_jahr"), tr("Neu", "col_neu"),
                                          tr("Schon vorhanden", "col_vorhanden"),
                                          tr("Nicht lesbar", "col_unlesbar")});
    tbl_Jahre->verticalHeader()->setVisible(false);
    tbl_Jahre->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_Jahre->setSelectionMode(QAbstractItemView::NoSelection);
    tbl_Jahre->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < static_cast<int>(v.Jahre.size()); ++row) {
        const TImportJahr &j = v.Jahre[static_cast<std::size_t>(row)];
        // A year of 0 marks entries without a year and is shown as text rather than as "0".
        tbl_Jahre->setItem(row, 0,
                           new QTableWidgetItem(j.Jahr == 0 ? tr("ohne Jahr", "rsohnejahr")
                                                            : QString::number(j.Jahr)));
        tbl_Jahre->setItem(row, 1, zahl(j.Neu));
        tbl_Jahre->setItem(row, 2, zahl(j.Vorhanden));
        tbl_Jahre->setItem(row, 3, zahl(j.Unlesbar));
    }
    lay->addWidget(tbl_Jahre, 1);

    const QLocale l;
    QString summe = tr("%1 neue Einträge, %2 schon vorhanden, %3 nicht lesbar.", "rsimportsumme")
                        .arg(l.toString(v.Neu), l.toString(v.Vorhanden), l.toString(v.Unlesbar));
    // Each extra clause is appended only for a positive count: with NeueBesondereTage 3 and no
    // contacts or media, the label is the base sentence followed by "Davon 3 besondere Tage." and
    // nothing more.
    if (v.NeueBesondereTage > 0)
        summe += QLatin1Char(' ') + tr("Davon %1 besondere Tage.", "rsimportbesondere")
                                        .arg(l.toString(v.NeueBesondereTage));
    if (v.NeueKontakte > 0 || v.VorhandeneKontakte > 0)
        summe += QLatin1Char(' ') + tr("Kontakte: %1 neu, %2 schon vorhanden.", "rsimportkontakte")
                                        .arg(l.toString(v.NeueKontakte),
                                             l.toString(v.VorhandeneKontakte));
    if (v.MedienNichtUebernommen > 0)
        summe += QLatin1Char(' ') +
                 tr("%1 Fotos und andere Medien werden nicht übernommen (der Kalender hält nur "
                    "Text).",
                    "rsimportmedien")
                     .arg(l.toString(v.MedienNichtUebernommen));
    lab_Summe = new QLabel(summe, this);
    lab_Summe->setObjectName(QStringLiteral("lab_Summe"));
    lab_Summe->setWordWrap(true);
    lay->addWidget(lab_Summe);

    // The reasons of all years are joined in the order of the year list; when there are none, the
    // text box is hidden and its title label is never created.
    QStringList gruende;
    for (const TImportJahr &j : v.Jahre)
        gruende << j.Gruende;
    mem_Gruende = new QPlainTextEdit(this);
    mem_Gruende->setObjectName(QStringLiteral("mem_Gruende"));
    mem_Gruende->setReadOnly(true);
    mem_Gruende->setPlainText(gruende.join(QLatin1Char('\n')));
    mem_Gruende->setVisible(!gruende.isEmpty());
    mem_Gruende->setMaximumHeight(110);
    if (!gruende.isEmpty()) {
        auto *titel = new QLabel(tr("Nicht lesbar (die ersten Gründe):", "lab_gruende"), this);
        lay->addWidget(titel);
    }
    lay->addWidget(mem_Gruende);

    auto *knoepfe = new QDialogButtonBox(this);
    btn_Importieren = knoepfe->addButton(tr("Importieren", "btn_importieren"),
                                         QDialogButtonBox::AcceptRole);
    btn_Importieren->setObjectName(QStringLiteral("btn_Importieren"));
    btn_Abbrechen = knoepfe->addButton(tr("Abbrechen", "btn_importabbrechen"),
                                       QDialogButtonBox::RejectRole);
    btn_Abbrechen->setObjectName(QStringLiteral("btn_Abbrechen"));
    // nothing to take over: only the way back
    btn_Importieren->setEnabled(v.Neu > 0 || v.NeueKontakte > 0);
    // The button is made the default only while it is enabled, so Enter never points at a disabled
    // button.
    btn_Importieren->setDefault(btn_Importieren->isEnabled());
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(knoepfe);
    resize(520, 420);
}
