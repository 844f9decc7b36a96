/*
 * Edits the contacts of a calendar file. The name list's entries carry each contact's KonIndex,
 * and the fields show the current row of the calendar's contacts store. Showing the dialog opens
 * the store and fills the list and the fields. Picking a name, adding and closing first pass
 * through KontaktVerlassen, which compares FeldStand() with the snapshot m_loadedFields and asks
 * whether to save. After each change ReloadKontakte reads the counters and the list again, and
 * ShowKontaktStatus sets the status line and what may be edited; closing writes the layout.
 */
#include "dlgcontacts.h"

#include "ui_dlgcontacts.h"

#include "commandicons.h"
#include "fixedcolours.h"
#include "kalender.h"
#include "meldung.h"
#include "optionclass.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLayout>
#include <QLineEdit>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>

namespace {
const QColor kCream(255, 251, 240);
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kListWidth = QStringLiteral("panNamenliste.Width");
} // namespace

// The store reference is bound to the calendar's own contacts store, so the dialog and the
// calendar work on one set of rows.
TdlgKontakte::TdlgKontakte(TOptionClass &options, TKalender &kalender, const QString &configFile,
                           QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TdlgKontakte>()), m_options(options),
      m_kalender(kalender), m_store(kalender.Kontakte()) {
    // setupUi must run before FormCreate, which uses the generated widgets throughout.
    ui->setupUi(this);
    // The file name is set before FormCreate calls Restore on it.
    xmlKontakte.setFileName(configFile);
    FormCreate();
}

TdlgKontakte::~TdlgKontakte() = default;

void TdlgKontakte::FormCreate() {
    setWindowIcon(ProgramIcon());
    // the fields keep their width; a wider window gives the room to the names
    ui->spl_Kontakte->setStretchFactor(0, 1);
    ui->spl_Kontakte->setStretchFactor(1, 0);

    ui->btnHinzuf->setIcon(CommandIcon(2));
    ui->btnUpdate->setIcon(CommandIcon(13));
    ui->btnDelete->setIcon(CommandIcon(14));
    ui->btnBack->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    // The same widgets are enabled and disabled together later in ShowKontaktStatus.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->libNamen, ui->ediName, ui->ediVornam, ui->chbFrau, ui->chbPrivat, ui->cobKategorie,
             ui->dtpBorn, ui->ediTelefon, ui->ediFunk, ui->ediStreet, ui->ediPLZ, ui->ediOrt,
             ui->ediMail, ui->ediWeb, ui->memNote}) {
        SetFixedColours(w, kCream);
    }

    // The trailing action inside the birthday field opens the popup calendar.
    QAction *pick = ui->dtpBorn->addAction(CommandIcon(16), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("dtpBornKalender"));
    pick->setToolTip(tr("Datum im Kalender wählen", "hint_kalender"));
    connect(pick, &QAction::triggered, this, &TdlgKontakte::ShowBirthdayCalendar);

    connect(ui->libNamen, &QListWidget::itemSelectionChanged, this,
            &TdlgKontakte::libNamenSelectionChange);
    connect(ui->btnHinzuf, &QToolButton::clicked, this, &TdlgKontakte::btnHinzufClick);
    connect(ui->btnUpdate, &QToolButton::clicked, this, &TdlgKontakte::btnUpdateClick);
    connect(ui->btnDelete, &QToolButton::clicked, this, &TdlgKontakte::btnDeleteClick);
    connect(ui->btnBack, &QToolButton::clicked, this, &TdlgKontakte::btnBackClick);

    // 1. default place, then the stored layout
    move(50, 50);
    // This default size only holds when the settings file stores no geometry.
    resize(705, 508);
    // A failed read is only reported; the dialog keeps the defaults, and m_storedListWidth stays 0
    // so no splitter size is applied.
    try {
        xmlKontakte.Restore();
        xmlKontakte.RestoreGeometry(this);
        // Gives 0 when no width was stored; FormShow applies only positive values.
        m_storedListWidth = xmlKontakte.ReadInteger(kListWidth, 0);
    } catch (const TavolinError &e) {
        TMeldung::ShowError(tr("Fehler beim Laden der Einstellungen:", "err_load_opts") +
                                QLatin1Char('\n') + e.message());
    }

    // 2., 3.
    m_KontakteOpen = false;
    // Counters start at zero and the fields empty; they stay so until FormShow opens the store.
    m_options.setKonMaxIndex(0);
    m_AktKonIndex = 0;
    m_AktKonPos = 0;
    m_options.setKonAnzSatz(0);
    m_NeuNameCount = 0;
    // ClearKontaktFelder also takes the snapshot, so the empty fields do not count as a change.
    ClearKontaktFelder();
}

// --- showing and closing ---

void TdlgKontakte::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // a window coming back from the task bar is no new showing
    if (!event->spontaneous()) TMeldung::Guard([this] { FormShow(); });
}

void TdlgKontakte::FormShow() {
    setWindowTitle(m_options.ProgShrtName() + tr(" — Kontakte", "titel_ergaenzung"));
    // The stored width can only be applied once the splitter has its real width, hence the layout
    // is activated first. Example: a splitter 700 wide with a 5-pixel handle gives total 695; a
    // stored 250 yields sizes 250 and 445, while a stored 700 is ignored.
    if (m_storedListWidth > 0) {
        layout()->activate();
        const int total = ui->spl_Kontakte->width() - ui->spl_Kontakte->handleWidth();
        if (m_storedListWidth < total)
            ui->spl_Kontakte->setSizes({m_storedListWidth, total - m_storedListWidth});
        // Cleared after the first showing, so later showings keep the width the user dragged to.
        m_storedListWidth = 0;
    }
    // If OpenKontakte throws, this assignment is skipped and m_KontakteOpen keeps the value
    // OpenKontakte took from the store.
    TMeldung::Guard([this] { m_KontakteOpen = OpenKontakte(); });
    // Status and enabled widgets follow the result, whether opening worked or not.
    ShowKontaktStatus();
    ui->libNamen->setFocus();
}

void TdlgKontakte::done(int result) {
    // Escape, the close button and "Zurück" all end here
    bool leave = false;
    // leave starts false, so an error thrown inside KontaktVerlassen also keeps the dialog open.
    TMeldung::Guard([this, &leave] { leave = KontaktVerlassen(); });
    // On Abbrechen or a failed save, returning before QDialog::done keeps the dialog open with the
    // typed fields.
    if (!leave) return;
    FormClose();
    QDialog::done(result);
}

void TdlgKontakte::btnBackClick() {
    close();
}

void TdlgKontakte::FormClose() {
    // Each step has its own guard, so a failure while closing the store still lets the layout be
    // written.
    TMeldung::Guard([this] { CloseKontakte(); });
    // The calendar popup is hidden in case it is still open.
    if (m_calendar) m_calendar->hide();
    TMeldung::Guard([this] {
        xmlKontakte.StoreGeometry(this);
        // The panel width stored here is what FormShow later gives back to the splitter's first
        // pane.
        xmlKontakte.WriteInteger(kListWidth, ui->panNamenliste->width());
        try {
            xmlKontakte.Save();
        } catch (const TavolinError &e) {
            // The error is rewrapped with a leading line and then reported by the surrounding
            // guard.
            throw TavolinError(tr("Fehler beim Speichern der Einstellungen:", "err_save_opts") +
                               QLatin1Char('\n') + e.message());
        }
    });
}

bool TdlgKontakte::OpenKontakte() {
    // The scope guard refreshes the status line on every exit, also when a call below throws.
    const auto status = qScopeGuard([this] { ShowKontaktStatus(); });
    m_kalender.KontakteOeffnen();
    // The loaders below read this flag, so it must be set before them.
    m_KontakteOpen = m_store.IsOpen();
    // The category items are rebuilt at each opening; item i stands for the stored Kategorie i + 1
    // (see LoadKontaktFelder).
    ui->cobKategorie->clear();
    ui->cobKategorie->addItems(m_options.Kategorie());
    ui->cobKategorie->setCurrentIndex(0);
    ui->cobKategorie->lineEdit()->setCursorPosition(0);
    m_options.setKonMaxIndex(LoadKonMaxIndex());
    m_options.setKonAnzSatz(CountKontakte());
    LoadNamenListe();
    return true;
}

void TdlgKontakte::CloseKontakte() {
    // The reset runs even when Close throws, so no counters of a closed store are left behind.
    const auto reset = qScopeGuard([this] {
        m_KontakteOpen = false;
        m_options.setKonMaxIndex(0);
        m_AktKonIndex = 0;
        m_AktKonPos = 0;
        m_options.setKonAnzSatz(0);
    });
    m_store.Close();
}

// --- reading ---

qint64 TdlgKontakte::LoadKonMaxIndex() {
    // A closed store gives 0, so InsertKontakt's next index is then 1.
    if (!m_KontakteOpen) return 0;
    try {
        return m_store.MaxIndex();
    } catch (const TavolinError &e) {
        // A failed read is reported and gives 0, so the caller carries on.
        TMeldung::ShowError(m_options.ErrMaxIdx() + QLatin1Char('\n') + e.message());
        return 0;
    }
}

int TdlgKontakte::CountKontakte() {
    return m_store.Count();
}

bool TdlgKontakte::LoadNamenListe() {
    {
        // Cleared with signals blocked, so emptying the list does not run libNamenSelectionChange.
        const QSignalBlocker quiet(ui->libNamen);
        ui->libNamen->clear();
    }
    // Returns false with an empty list when the store is closed or has no rows; the fields are
    // then not reloaded.
    if (!m_KontakteOpen) return false;
    m_store.Load();
    if (m_store.Rows().empty()) return false;
    {
        // Blocked while filling, so adding items does not act as picks.
        const QSignalBlocker quiet(ui->libNamen);
        for (const TKontakt &k : m_store.Rows()) {
            // the entry knows its contact: equal names stay apart
            auto *item = new QListWidgetItem(k.ListText());
            item->setData(Qt::UserRole, k.KonIndex);
            ui->libNamen->addItem(item);
        }
    }
    // The first row becomes current; m_AktKonPos counts from 1, as in "1 von N".
    m_store.SetCurrent(0);
    m_AktKonIndex = m_store.CurrentRow()->KonIndex;
    LoadKontaktFelder();
    m_AktKonPos = 1;
    return true;
}

qint64 TdlgKontakte::LocateKontakt(qint64 konIndex) {
    // Find gives a row position or a negative value; 0 stands for "not found", so a KonIndex of 0
    // counts as none. Position 2 makes that row current and the status shows "3 von N".
    const int pos = m_store.Find(konIndex);
    if (pos < 0) return 0;
    m_store.SetCurrent(pos);
    LoadKontaktFelder();
    m_AktKonPos = pos + 1;
    return konIndex;
}

void TdlgKontakte::libNamenSelectionChange() {
    const QList<QListWidgetItem *> selected = ui->libNamen->selectedItems();
    if (selected.isEmpty()) return;
    // The index is copied out before the guard, because saving inside KontaktVerlassen reloads the
    // list and deletes the selected items.
    const qint64 konIndex = selected.first()->data(Qt::UserRole).toLongLong();
    TMeldung::Guard([this, konIndex] {
        if (!KontaktVerlassen()) {
            // the list goes back to the contact whose fields are shown
            SelectListEntry(m_AktKonIndex);
            return;
        }
        const qint64 found = LocateKontakt(konIndex);
        // without a match the fields and the contact they act on stay as they are
        if (found != 0) m_AktKonIndex = found;
    });
    ShowKontaktStatus();
}

void TdlgKontakte::LoadKontaktFelder() {
    const TKontakt *k = m_store.CurrentRow();
    if (!k) return;
    ui->ediName->setText(k->Name);
    ui->ediVornam->setText(k->Vorname);
    // Stored categories count from 1 and items from 0: Kategorie 3 selects item 2, while 0 or a
    // value past the items gives index -1 and empty text.
    const int item = k->Kategorie - 1;
    if (item >= 0 && item < ui->cobKategorie->count()) {
        ui->cobKategorie->setCurrentIndex(item);
        // a long name shows its beginning
        ui->cobKategorie->lineEdit()->setCursorPosition(0);
    } else {
        ui->cobKategorie->setCurrentIndex(-1);
        ui->cobKategorie->clearEditText();
    }
    // An invalid date shows as an empty field, which KontaktAusFeldern reads back as no birthday.
    if (k->Geburtstag.isValid())
        ui->dtpBorn->setText(k->Geburtstag.toString(kDateFormat));
    else
        ui->dtpBorn->clear();
    // Notes are stored with escaped line breaks and split into lines here; KontaktAusFeldern
    // escapes them again when saving.
    ui->memNote->setPlainText(TOptionClass::SplitEscapedLines(k->Notiz).join(QLatin1Char('\n')));
    ui->chbFrau->setChecked(k->Frau);
    ui->chbPrivat->setChecked(k->Privat);
    ui->ediTelefon->setText(k->Telefon);
    ui->ediFunk->setText(k->Funk);
    ui->ediMail->setText(k->Mail);
    ui->ediWeb->setText(k->Web);
    ui->ediPLZ->setText(k->PLZ);
    ui->ediOrt->setText(k->Ort);
    ui->ediStreet->setText(k->Strasse);

    // Marks the entry without starting a new pick.
    SelectListEntry(k->KonIndex);
    // The snapshot comes last, after every field is set, so KontaktGeaendert compares against
    // exactly what was loaded.
    m_loadedFields = FeldStand();
}

void TdlgKontakte::SelectListEntry(qint64 konIndex) {
    // Blocked so setCurrentItem does not call libNamenSelectionChange again; an index not in the
    // list leaves the selection as it is.
    const QSignalBlocker quiet(ui->libNamen);
    for (int i = 0; i < ui->libNamen->count(); ++i) {
        QListWidgetItem *entry = ui->libNamen->item(i);
        if (entry->data(Qt::UserRole).toLongLong() == konIndex) {
            ui->libNamen->setCurrentItem(entry);
            ui->libNamen->scrollToItem(entry);
            break;
        }
    }
}

QString TdlgKontakte::NoteText() const {
    // toPlainText() would turn a no-break space into a blank and U+2028 into a line feed
    const QTextDocument *doc = ui->memNote->document();
    QString text;
    // A line feed goes only between blocks: three blocks give two line feeds, and an empty memo
    // gives an empty text.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b != doc->begin()) text += QLatin1Char('\n');
        text += b.text();
    }
    return text;
}

QStringList TdlgKontakte::FeldStand() const {
    QStringList fields;
    for (const QLineEdit *e : {ui->ediName, ui->ediVornam, ui->ediTelefon, ui->ediFunk, ui->ediMail,
                               ui->ediWeb, ui->ediPLZ, ui->ediOrt, ui->ediStreet})
        fields << e->text();
    // The category item index and both check states are included, so picking another item with the
    // same text or ticking a box counts as a change.
    fields << ui->dtpBorn->displayText() << ui->cobKategorie->currentText()
           << QString::number(SelectedCategoryItem()) << QString::number(ui->chbFrau->isChecked())
           << QString::number(ui->chbPrivat->isChecked()) << NoteText();
    return fields;
}

bool TdlgKontakte::KontaktGeaendert() const {
    // Without an open store or a current row nothing could be saved, so nothing counts as changed.
    return m_KontakteOpen && m_store.CurrentRow() && FeldStand() != m_loadedFields;
}

bool TdlgKontakte::KontaktVerlassen() {
    // a backup copy looked at: nothing typed is kept (the fields are read-only anyway)
    if (m_options.KalNurLesen() || !KontaktGeaendert()) return true;
    TKontakt typed;
    typed.Name = ui->ediName->text();
    typed.Vorname = ui->ediVornam->text();
    // The question names the typed name; when that is empty it names the stored contact, and with
    // no name at all it names none.
    QString name = typed.ListText();
    if (name.isEmpty()) name = m_store.CurrentRow()->ListText();
    const QString question =
        name.isEmpty()
            ? tr("Die Änderungen an diesem Kontakt speichern?", "do_kontakt_speichern_ohne")
            : tr("Die Änderungen am Kontakt „%1“ speichern?", "do_kontakt_speichern").arg(name);
    switch (TMeldung::ShowQuestionCancel(question)) {
    case TMeldung::Wahl::Ja: {
        const qint64 saved = UpdateKontakt();
        if (saved == 0) return false; // told; what was typed stays in the fields
        // Reloading shows the saved contact at its new place in the sorted list.
        ReloadKontakte(saved);
        return true;
    }
    case TMeldung::Wahl::Nein:
        // dropped: the fields show the stored contact again
        LoadKontaktFelder();
        return true;
    case TMeldung::Wahl::Abbrechen:
        break;
    }
    // Abbrechen ends here: false keeps the current contact and what was typed.
    return false;
}

void TdlgKontakte::ClearKontaktFelder() {
    {
        const QSignalBlocker quiet(ui->libNamen);
        // Signals are blocked so clearing the list does not count as a pick.
        ui->libNamen->clear();
    }
    for (QLineEdit *e : {ui->ediName, ui->ediVornam, ui->ediTelefon, ui->ediFunk, ui->ediMail,
                         ui->ediWeb, ui->ediPLZ, ui->ediOrt, ui->ediStreet, ui->dtpBorn})
        e->clear();
    ui->memNote->clear();
    ui->chbFrau->setChecked(false);
    ui->chbPrivat->setChecked(false);
    ui->cobKategorie->setCurrentIndex(-1);
    ui->cobKategorie->clearEditText();
    // The snapshot of the empty fields means a cleared dialog never counts as changed.
    m_loadedFields = FeldStand();
}

int TdlgKontakte::SelectedCategoryItem() const {
    const QString text = ui->cobKategorie->currentText();
    const int current = ui->cobKategorie->currentIndex();
    // An item chosen and not edited returns its own index, for example 2.
    if (current >= 0 && ui->cobKategorie->itemText(current) == text) return current;
    // typed text: an item only when it matches one exactly
    return ui->cobKategorie->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

TKontakt TdlgKontakte::KontaktAusFeldern(qint64 konIndex) const {
    TKontakt k;
    k.KonIndex = konIndex;
    k.Name = ui->ediName->text();
    k.Vorname = ui->ediVornam->text();
    // The -1 for "no item" becomes 0, which LoadKontaktFelder shows as no category.
    k.Kategorie = SelectedCategoryItem() + 1;
    const QString born = ui->dtpBorn->displayText();
    QString digits = born;
    // With dots and blanks removed, a field holding only these counts as empty and stores no
    // birthday.
    digits.remove(QLatin1Char('.')).remove(QLatin1Char(' '));
    if (!digits.isEmpty()) {
        // Characters 7 to 10 of "dd.MM.yyyy" are the year: "05.03.1980" gives "1980" and passes,
        // while "05.03.80" gives "80" and is refused without parsing.
        bool ok = born.mid(6, 4).trimmed().size() == 4;
        try {
            if (ok) k.Geburtstag = TOptionClass::TextToDatum(born);
        } catch (const TavolinError &) {
            ok = false;
        }
        // A short year and a failed parse end in the same message, which quotes the text as typed.
        if (!ok)
            throw TavolinError(tr("Der Geburtstag „%1“ ist kein gültiges Datum.", "err_geburtstag")
                                   .arg(born.trimmed()));
    }
    k.Notiz = TOptionClass::EscapeLineBreaks(NoteText());
    k.Frau = ui->chbFrau->isChecked();
    k.Privat = ui->chbPrivat->isChecked();
    k.Telefon = ui->ediTelefon->text();
    k.Funk = ui->ediFunk->text();
    k.Mail = ui->ediMail->text();
    k.Web = ui->ediWeb->text();
    k.PLZ = ui->ediPLZ->text();
    k.Ort = ui->ediOrt->text();
    k.Strasse = ui->ediStreet->text();
    return k;
}

// --- changes ---

void TdlgKontakte::ReloadKontakte(qint64 select) {
    // The max index and the count are read again before the list, since they feed the status line
    // and the next new index.
    m_options.setKonMaxIndex(LoadKonMaxIndex());
    m_options.setKonAnzSatz(CountKontakte());
    LoadNamenListe();
    // A select of 0, or one that is no longer found, leaves the first contact that LoadNamenListe
    // showed.
    if (select != 0 && LocateKontakt(select) != 0) m_AktKonIndex = select;
}

void TdlgKontakte::btnHinzufClick() {
    TMeldung::Guard([this] {
        // In read-only mode nothing is added; ShowKontaktStatus also disables the button.
        if (m_options.KalNurLesen()) return;
        // Changes to the shown contact are settled first, and Abbrechen stops the adding.
        if (!KontaktVerlassen()) return;
        if (InsertKontakt() > 0) ReloadKontakte();
    });
    ShowKontaktStatus();
}

qint64 TdlgKontakte::InsertKontakt() {
    // The counter rises on every attempt, failed ones too, so each default name in a session
    // differs: the third ends in 3.
    ++m_NeuNameCount;
    try {
        // The next index is one past the highest: 41 gives 42.
        const qint64 konIndex = m_options.KonMaxIndex() + 1;
        // "Aaaah" sorts ahead of ordinary names, so the new contact is the one shown next
        m_store.Insert(konIndex,
                       tr("Aaaah ein neuer Name", "rsneuername") + QString::number(m_NeuNameCount),
                       1);
        // The calendar is flagged as changed after each successful write.
        m_options.setKalGeaendert(true);
        return konIndex;
    } catch (const TavolinError &e) {
        TMeldung::ShowError(tr("Fehler beim Einfügen:", "err_insert_kontakt") +
                                QLatin1Char('\n') + e.message());
        // 0 tells btnHinzufClick not to reload.
        return 0;
    }
}

void TdlgKontakte::btnUpdateClick() {
    TMeldung::Guard([this] {
        if (m_options.KalNurLesen()) return;
        // the saved contact stays the one shown, wherever its name now sorts
        const qint64 saved = UpdateKontakt();
        // 0 means the save failed and was already reported; the list stays as it is.
        if (saved > 0) ReloadKontakte(saved);
    });
    ShowKontaktStatus();
}

qint64 TdlgKontakte::UpdateKontakt() {
    try {
        // the contact whose fields are shown
        const TKontakt *current = m_store.CurrentRow();
        // Thrown here so it shares the one error message below.
        if (!current) throw TavolinError(tr("Kein Kontakt ausgewählt.", "err_kein_kontakt"));
        // A malformed birthday throws here, before the store is touched, and the fields keep what
        // was typed.
        const TKontakt k = KontaktAusFeldern(current->KonIndex);
        m_store.Update(k);
        m_options.setKalGeaendert(true);
        return k.KonIndex;
    } catch (const TavolinError &e) {
        TMeldung::ShowError(tr("Fehler beim Update:", "err_update_kontakt") +
                                QLatin1Char('\n') + e.message());
        return 0;
    }
}

void TdlgKontakte::btnDeleteClick() {
    TMeldung::Guard([this] {
        if (m_options.KalNurLesen()) return;
        const TKontakt *current = m_store.CurrentRow();
        const QString name = current ? current->ListText() : QString();
        const QString question =
            name.isEmpty()
                ? tr("Diesen Kontakt ohne Namen wirklich löschen?", "do_kontakt_loeschen_ohne")
                : tr("Den Kontakt „%1“ wirklich löschen?", "do_kontakt_loeschen").arg(name);
        // Any answer but Ja deletes nothing.
        if (TMeldung::ShowQuestion(question) != TMeldung::Wahl::Ja) return;
        // After a delete, the first contact is shown.
        if (DeleteKontakt()) ReloadKontakte();
    });
    ShowKontaktStatus();
}

bool TdlgKontakte::DeleteKontakt() {
    try {
        const TKontakt *current = m_store.CurrentRow();
        if (!current) throw TavolinError(tr("Kein Kontakt ausgewählt.", "err_kein_kontakt"));
        m_store.Delete(current->KonIndex);
        m_options.setKalGeaendert(true);
        return true;
    } catch (const TavolinError &e) {
        TMeldung::ShowError(tr("Fehler beim Löschen:", "err_delete_kontakt") +
                                QLatin1Char('\n') + e.message());
        return false;
    }
}

// --- status ---

void TdlgKontakte::ShowKontaktStatus() {
    const QString name =
        m_KontakteOpen ? m_options.DatenbankName() : tr("nicht geöffnet", "rsnichtgeffnet");
    // For example, an open store on the third of 12 rows with index 42 reads "… 3 von 12
    // Einträgen, Index: 42.".
    ui->lab_KontName->setText(
        TOptionClass::Format(tr("Kontakte: %s, %d von %d Einträgen, Index: %d.", "format_status"),
                             {name, m_AktKonPos, m_options.KonAnzSatz(), m_AktKonIndex}));
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->libNamen, ui->ediName, ui->ediVornam, ui->chbFrau, ui->chbPrivat, ui->cobKategorie,
             ui->dtpBorn, ui->ediTelefon, ui->ediFunk, ui->ediStreet, ui->ediPLZ, ui->ediOrt,
             ui->ediMail, ui->ediWeb, ui->memNote})
        w->setEnabled(m_KontakteOpen);
    // a backup copy looked at: the contacts are shown and can be copied, not changed
    const bool nurLesen = m_options.KalNurLesen();
    // Line edits and the memo become read-only rather than disabled, so their text can still be
    // selected and copied.
    for (QLineEdit *e : {ui->ediName, ui->ediVornam, ui->dtpBorn, ui->ediTelefon, ui->ediFunk,
                         ui->ediStreet, ui->ediPLZ, ui->ediOrt, ui->ediMail, ui->ediWeb})
        e->setReadOnly(nurLesen);
    ui->memNote->setReadOnly(nurLesen);
    // Check boxes and the combo box have no read-only state and are disabled instead.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->chbFrau, ui->chbPrivat, ui->cobKategorie})
        w->setEnabled(m_KontakteOpen && !nurLesen);
    // Saving and deleting need an open store with at least one row and write access.
    const bool haveContacts = m_KontakteOpen && m_options.KonAnzSatz() > 0 && !nurLesen;
    ui->btnUpdate->setEnabled(haveContacts);
    ui->btnDelete->setEnabled(haveContacts);
    ui->btnHinzuf->setEnabled(!nurLesen);
    ui->btnBack->setEnabled(true);
}

// --- birthday picker ---

void TdlgKontakte::ShowBirthdayCalendar() {
    // The popup is created on first use and kept for later showings; FormClose hides it.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("dtpBornMonat"));
        // As a popup it closes by itself on a click outside.
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        m_calendar->setGridVisible(true);
        // clicked covers mouse picks and activated covers Enter or a double click; both write the
        // date in the field's format.
        const auto take = [this](QDate date) {
            ui->dtpBorn->setText(date.toString(kDateFormat));
            m_calendar->hide();
            ui->dtpBorn->setFocus();
        };
        connect(m_calendar, &QCalendarWidget::clicked, this, take);
        connect(m_calendar, &QCalendarWidget::activated, this, take);
    }
    // A field that does not parse as dd.MM.yyyy opens the calendar on today's date.
    const QDate shown = QDate::fromString(ui->dtpBorn->text(), kDateFormat);
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    m_calendar->adjustSize();
    // Placed just below the date field, in screen coordinates, since a popup is a top-level
    // window.
    m_calendar->move(ui->dtpBorn->mapToGlobal(QPoint(0, ui->dtpBorn->height())));
    m_calendar->show();
    m_calendar->setFocus();
}
