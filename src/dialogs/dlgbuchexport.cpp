/*
 * Builds a modal dialog that asks for a date range, the ticked categories, whether holidays and
 * special days go in, and an output format. The caller fills it with Vorbelegen, runs it, and
 * reads the result with Auswahl. The overridden accept first checks the range and the ticks, and
 * keeps the dialog open with an error message when either fails. Each category is known by its
 * position from 1, stored on its list item.
 */
#include "dlgbuchexport.h"

#include "datumedit.h"
#include "meldung.h"
#include "optionclass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TDlgBuchExport::TDlgBuchExport(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgBuchExport"));
    setWindowTitle(QStringLiteral("Tavolin") +
                   tr(" — Tagebuch drucken / exportieren", "titel_ergaenzung_buch"));
    setModal(true);

    // Each date field is a TDatumEdit, kept through the QDateEdit pointers of the class.
    const auto dateEdit = [this](const char *name) {
        auto *e = new TDatumEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    dte_Von = dateEdit("dte_Von");
    dte_Bis = dateEdit("dte_Bis");

    lst_Kategorien = new QListWidget(this);
    lst_Kategorien->setObjectName(QStringLiteral("lst_Kategorien"));
    lst_Kategorien->setMinimumHeight(180);
    auto *btnAlle = new QPushButton(tr("alle", "btn_buch_alle"), this);
    btnAlle->setObjectName(QStringLiteral("btnAlle"));
    auto *btnKeine = new QPushButton(tr("keine", "btn_buch_keine"), this);
    btnKeine->setObjectName(QStringLiteral("btnKeine"));
    // Shared by both buttons; each connection gets its own copy, which reaches the list through
    // this.
    const auto tickAll = [this](bool on) {
        for (int i = 0; i < lst_Kategorien->count(); ++i)
            lst_Kategorien->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    connect(btnAlle, &QPushButton::clicked, this, [tickAll] { tickAll(true); });
    connect(btnKeine, &QPushButton::clicked, this, [tickAll] { tickAll(false); });

    cb_Feiertage = new QCheckBox(
        tr("Feiertage, besondere Tage und Geburtstage aufnehmen", "cb_buch_notizen"), this);
    cb_Feiertage->setObjectName(QStringLiteral("cb_Feiertage"));
    cb_Feiertage->setChecked(true);

    cob_Ausgabe = new QComboBox(this);
    cob_Ausgabe->setObjectName(QStringLiteral("cob_Ausgabe"));
    // Each entry carries its TBuchFormat as an int, which Auswahl turns back; index 1 makes PDF
    // the default.
    cob_Ausgabe->addItem(tr("Drucker", "buch_drucker"), int(TBuchFormat::Drucker));
    cob_Ausgabe->addItem(tr("PDF-Datei", "buch_pdf"), int(TBuchFormat::Pdf));
    cob_Ausgabe->addItem(tr("HTML-Datei", "buch_html"), int(TBuchFormat::Html));
    cob_Ausgabe->addItem(tr("Markdown-Datei", "buch_markdown"), int(TBuchFormat::Markdown));
    cob_Ausgabe->addItem(tr("Textdatei (UTF-8)", "buch_text"), int(TBuchFormat::Text));
    cob_Ausgabe->setCurrentIndex(1);

    auto *range = new QHBoxLayout;
    range->addWidget(dte_Von);
    range->addWidget(new QLabel(tr("bis", "lab_buch_bis"), this));
    range->addWidget(dte_Bis);
    range->addStretch();
    auto *ticks = new QHBoxLayout;
    ticks->addWidget(btnAlle);
    ticks->addWidget(btnKeine);
    ticks->addStretch();
    auto *cats = new QVBoxLayout;
    cats->addWidget(lst_Kategorien);
    cats->addLayout(ticks);

    auto *form = new QFormLayout;
    form->addRow(tr("Zeitraum:", "lab_buch_zeitraum"), range);
    form->addRow(tr("Kategorien:", "lab_buch_kategorien"), cats);
    form->addRow(QString(), cb_Feiertage);
    form->addRow(tr("Ausgabe:", "lab_buch_ausgabe"), cob_Ausgabe);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    // Goes to this class's accept, so the checks run before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &TDlgBuchExport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(buttons);
    resize(460, 480);
}

void TDlgBuchExport::Vorbelegen(const QDate &shown, const QStringList &kategorien) {
    // For a shown date of 2024-02-15 this gives 01.02.2024 to 29.02.2024, the first of the next
    // month minus one day.
    const QDate first(shown.year(), shown.month(), 1);
    dte_Von->setDate(first);
    dte_Bis->setDate(first.addMonths(1).addDays(-1));
    lst_Kategorien->clear();
    for (int i = 0; i < kategorien.size(); ++i) {
        auto *item = new QListWidgetItem(kategorien.at(i), lst_Kategorien);
        // The position from 1 is the category number that Auswahl hands back.
        item->setData(Qt::UserRole, i + 1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
}

TBuchAuswahl TDlgBuchExport::Auswahl() const {
    TBuchAuswahl a;
    a.Von = dte_Von->date();
    a.Bis = dte_Bis->date();
    // With no categories in the list this also stays true, so the returned list is empty.
    bool all = true;
    for (int i = 0; i < lst_Kategorien->count(); ++i) {
        const QListWidgetItem *item = lst_Kategorien->item(i);
        if (item->checkState() == Qt::Checked)
            a.Kategorien << item->data(Qt::UserRole).toInt();
        else
            all = false;
    }
    // every category ticked also takes entries whose number the list does not know
    if (all) a.Kategorien.clear();
    a.Feiertage = cb_Feiertage->isChecked();
    a.Format = TBuchFormat(cob_Ausgabe->currentData().toInt());
    return a;
}

void TDlgBuchExport::accept() {
    const TBuchAuswahl a = Auswahl();
    // Each error keeps the dialog open and puts focus on the field to change.
    if (a.Von > a.Bis) {
        TMeldung::ShowError(tr("Der erste Tag liegt nach dem letzten.", "err_buch_bereich"));
        dte_Von->setFocus();
        return;
    }
    // An empty list passes this check, since there is nothing to tick.
    bool any = lst_Kategorien->count() == 0;
    for (int i = 0; i < lst_Kategorien->count() && !any; ++i)
        any = lst_Kategorien->item(i)->checkState() == Qt::Checked;
    if (!any) {
        TMeldung::ShowError(tr("Bitte mindestens eine Kategorie wählen.", "err_buch_kategorie"));
        lst_Kategorien->setFocus();
        return;
    }
    QDialog::accept();
}
