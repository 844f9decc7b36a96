/*
 * Lists the holidays and special days of a four-digit year and prints that list. The year field or
 * the calculate button runs Calculate, which checks the year with CheckYear. BuildList then
 * gathers movable, fixed and loaded special days for the ticked boxes, sorting them by date
 * through AddSorted. Drucken prints whatever the memo holds through TListenDruck into m_printer,
 * which the printer combo box sets up. Window bounds and check states are restored in FormCreate
 * and written back in done.
 */
#include "dlgfeiertag.h"

#include "ui_dlgfeiertag.h"

#include "commandicons.h"
#include "datumclass.h"
#include "druckwahl.h"
#include "fixedcolours.h"
#include "listendruck.h"
#include "meldung.h"
#include "optionclass.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QKeyEvent>
#include <QPrinterInfo>
#include <QPushButton>
#include <algorithm>

namespace {
const QColor kCream(255, 251, 240);

// Sorted ignoring case; a line equal to one already there (ignoring case) is not added.
void AddSorted(QStringList &list, const QString &line) {
    const auto less = [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    };
    // lower_bound needs the list already sorted the same way, which holds because every line
    // enters here; lines start with yyyy-MM-dd, so text order is date order.
    const auto pos = std::lower_bound(list.begin(), list.end(), line, less);
    // A second line equal to one already present, ignoring case, is dropped.
    if (pos != list.end() && pos->compare(line, Qt::CaseInsensitive) == 0) return;
    list.insert(pos, line);
}

void SetCream(QWidget *w, QPalette::ColorRole role) {
    SetFixedColours(w, kCream);
    // Check boxes paint no background of their own; auto-fill lets the cream show.
    if (role == QPalette::Window) w->setAutoFillBackground(true);
}
} // namespace

TDlgFTage::TDlgFTage(TOptionClass &options, TDatumClass &datum, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TDlgFTage>()), m_options(options), m_datum(datum) {
    FormCreate();
}

TDlgFTage::~TDlgFTage() = default;

void TDlgFTage::FormCreate() {
    ui->setupUi(this);
    setObjectName(QStringLiteral("DlgFTage"));
    setWindowIcon(CommandIcon(7));
    SetCream(ui->teJahr, QPalette::Base);
    SetCream(ui->memErgebnis, QPalette::Base);
    for (QWidget *cb : {ui->cbFesteFTage, ui->cbBweglicheFTage, ui->cbPrivateFTage})
        SetCream(cb, QPalette::Window);
    ui->btnCalc->setIcon(CommandIcon(19));
    ui->btnDrucken->setIcon(CommandIcon(18));
    // The button box's Close button serves as btnBack; with autoDefault off, Enter does not press
    // it.
    QPushButton *back = ui->bbx_Back->button(QDialogButtonBox::Close);
    back->setObjectName(QStringLiteral("btnBack"));
    back->setToolTip(tr("... der Feiertage", "btnBack hint"));
    back->setAutoDefault(false);

    connect(ui->btnCalc, &QPushButton::clicked, this, &TDlgFTage::btnCalcClick);
    connect(ui->btnDrucken, &QPushButton::clicked, this, &TDlgFTage::btnDruckenClick);
    connect(back, &QPushButton::clicked, this, &TDlgFTage::btnBackClick);
    // The filter lets teJahrKeyDown see the year field's keys.
    ui->teJahr->installEventFilter(this);

    // bounds and check boxes of the last session; stored bounds win over 50, 50
    move(50, 50);
    const QString conf = m_options.PrgConfFile();
    // without a settings folder nothing is read or written (never into the root folder)
    xmlFeiertage.setFileName(conf.isEmpty() || QFileInfo(conf).dir().isRoot() ? QString() : conf);
    try {
        // A failed read is reported; the dialog goes on with the default place and check states.
        xmlFeiertage.Restore();
    } catch (const TavolinError &e) {
        TMeldung::ShowError(tr("Fehler beim Laden der Einstellungen:", "err_load_opts") +
                                QLatin1Char('\n') + e.message());
    }
    xmlFeiertage.RestoreGeometry(this);
    // Each key is the box's object name plus ".Checked"; the default is the box's form state, so a
    // box never stored keeps it.
    for (QCheckBox *cb : {ui->cbBweglicheFTage, ui->cbFesteFTage, ui->cbPrivateFTage})
        cb->setChecked(xmlFeiertage.ReadInteger(cb->objectName() + QStringLiteral(".Checked"),
                                                cb->isChecked() ? 1 : 0) != 0);

    // the printers Qt knows, then its PDF file output; choosing here does not change the
    // printer yet
    const QSignalBlocker block(ui->cb_SelectPrt);
    ui->cb_SelectPrt->addItems(QPrinterInfo::availablePrinterNames());
    // The PDF entry comes after all printer names; cb_SelectPrtChange tells it apart by its index.
    ui->cb_SelectPrt->addItem(tr("In PDF-Datei drucken", "rspdfdatei"));
    ui->cb_SelectPrt->setCurrentIndex(0);
    connect(ui->cb_SelectPrt, &QComboBox::currentIndexChanged, this,
            &TDlgFTage::cb_SelectPrtChange);

    // m_druck prints into m_printer, which cb_SelectPrtChange and the print dialog set up.
    m_druck = new TListenDruck(this);
    m_druck->setPrinter(&m_printer);
}

void TDlgFTage::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) TMeldung::Guard([this] { FormShow(); });
}

void TDlgFTage::FormShow() {
    setWindowTitle(m_options.ProgShrtName() + tr(" — Feiertage berechnen", "titel_ergaenzung"));
    m_year = m_options.AktJahr();
    ui->memErgebnis->clear();
    ui->labAnzGefunden->setText(
        TOptionClass::Format(tr("%d Feier- und Gedenktage", "rsfeierundgede"), {0}));
    // With no year in the options, today's year is used; %.4d pads to four digits, which CheckYear
    // requires.
    if (m_year == 0) m_year = QDate::currentDate().year();
    ui->teJahr->setText(TOptionClass::Format(QStringLiteral("%.4d"), {m_year}));
    ui->teJahr->setFocus();
}

void TDlgFTage::done(int result) {
    // the dialog closes also when its settings could not be written
    TMeldung::Guard([this] { FormClose(); });
    QDialog::done(result);
}

void TDlgFTage::FormClose() {
    xmlFeiertage.StoreGeometry(this);
    // The check states are written under the same keys FormCreate reads.
    for (QCheckBox *cb : {ui->cbBweglicheFTage, ui->cbFesteFTage, ui->cbPrivateFTage})
        xmlFeiertage.WriteInteger(cb->objectName() + QStringLiteral(".Checked"),
                                  cb->isChecked() ? 1 : 0);
    try {
        xmlFeiertage.Save();
    } catch (const TavolinError &e) {
        throw TavolinError(tr("Fehler beim Speichern der Einstellungen:", "err_save_opts") +
                           QLatin1Char('\n') + e.message());
    }
}

bool TDlgFTage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ui->teJahr && event->type() == QEvent::KeyPress)
        return teJahrKeyDown(static_cast<QKeyEvent *>(event)->key());
    return QDialog::eventFilter(watched, event);
}

// Enter calculates and is swallowed, so it cannot also press a button of the dialog.
bool TDlgFTage::teJahrKeyDown(int key) {
    // Other keys go on to the field as usual.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    TMeldung::Guard([this] { Calculate(); });
    return true;
}

int TDlgFTage::CheckYear(const QString &text) const {
    // The length is counted in UTF-8 bytes: "2025" passes, while "25" or "20255" fails.
    if (text.toUtf8().size() != 4)
        throw TavolinError(tr("Das Jahr muss aus vier Ziffern bestehen.", "err_4ziffern"));
    bool ok = false;
    const int year = text.toInt(&ok);
    if (!ok)
        throw TavolinError(tr("„%1“ ist keine gültige ganze Zahl.", "err_keine_zahl").arg(text));
    // 1582 is refused and 1583 accepted.
    if (year < 1583)
        throw TavolinError(tr("Vor 1583 funktionieren die Berechnungen nicht.", "err_nvor_1583"));
    return year;
}

bool TDlgFTage::BuildList(int year, QStringList &list) const {
    const QString format = QStringLiteral("%.4d-%.2d-%.2d: %s");
    if (ui->cbBweglicheFTage->isChecked()) {
        for (int i = TDatumClass::MovableFirst; i <= TDatumClass::MovableLast; ++i) {
            const QDate d = m_datum.HolidayDate(year, i);
            AddSorted(list, TOptionClass::Format(format, {d.year(), d.month(), d.day(),
                                                          m_datum.MovableHolidayText(i)}));
        }
    }
    if (ui->cbFesteFTage->isChecked()) {
        for (int i = TDatumClass::FixedFirst; i <= TDatumClass::FixedLast; ++i) {
            const QDate d = m_datum.HolidayDate(year, i);
            // Fixed holiday texts are used from their eighth character on.
            AddSorted(list, TOptionClass::Format(format, {d.year(), d.month(), d.day(),
                                                          m_datum.FixedHolidayText(i).mid(7)}));
        }
    }
    // special-day lines begin with the year they were loaded in
    if (ui->cbPrivateFTage->isChecked() && m_options.FTageLoaded()) {
        for (const QString &line : m_options.FTageSorted())
            AddSorted(list, QString::number(year) + line.mid(4));
    }
    return true;
}

void TDlgFTage::Calculate() {
    ui->memErgebnis->clear();
    QStringList list;
    // showCount runs on success and on error; after a bad year the label shows 0, since the memo
    // was cleared above.
    const auto showCount = [this, &list] {
        ui->labAnzGefunden->setText(TOptionClass::Format(
            tr("%d Feier- und Gedenktage", "rsfeierundgede"), {static_cast<int>(list.size())}));
    };
    try {
        m_year = CheckYear(ui->teJahr->text());
        if (BuildList(m_year, list)) ui->memErgebnis->setPlainText(list.join(QLatin1Char('\n')));
    } catch (...) {
        showCount();
        // Rethrown so the caller's guard reports it.
        throw;
    }
    showCount();
}

void TDlgFTage::btnCalcClick() {
    TMeldung::Guard([this] { Calculate(); });
}

void TDlgFTage::cb_SelectPrtChange(int index) {
    TMeldung::Guard([this, index] {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        if (index < 0) return;
        // Printer names are read again at each change; an index past them is the PDF entry.
        if (index < names.size()) {
            m_printer.setOutputFormat(QPrinter::NativeFormat);
            m_printer.setPrinterName(names.at(index));
        } else {
            m_printer.setOutputFormat(QPrinter::PdfFormat);
        }
    });
}

void TDlgFTage::btnDruckenClick() {
    TMeldung::Guard([this] { Drucken(); });
}

void TDlgFTage::Drucken() {
    TDruckWahl wahl;
    // named after the year the header names
    wahl.name = TOptionClass::Format(tr("Feiertage %d", "rsprtdatei"), {m_year});
    wahl.ordner = m_options.DruckVerz();
    const std::optional<QString> folder = wahl.Zeige(this, m_printer);
    // No result means the choice was cancelled; an empty folder leaves the stored print folder
    // unchanged.
    if (!folder) return;
    if (!folder->isEmpty()) m_options.setDruckVerz(*folder);
    QFontDialog fontDialog(m_druckFont, this);
    fontDialog.setObjectName(QStringLiteral("dlg_Font"));
    // The font dialog starts on the font of the last print, and cancelling it prints nothing.
    if (fontDialog.exec() != QDialog::Accepted) return;

    m_druckFont = fontDialog.selectedFont();
    m_druck->setDruckFont(&m_druckFont);
    m_druck->setHeader(
        TOptionClass::Format(tr("Feier- und Gedenktage des Jahres %d", "rsprtheader"), {m_year}));
    m_druck->setDrawHeader(true);
    m_druck->setTopMargin(300);
    m_druck->setLeftMargin(1200);
    m_druck->setRightMargin(1200);
    m_druck->setBottomMargin(300);
    // what the memo shows now, the user's own edits included; an empty memo has no lines
    const QString text = ui->memErgebnis->toPlainText();
    // The list is a member because TListenDruck is given its address.
    m_druckListe = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    m_druck->setDruckListe(&m_druckListe);
    m_druck->Print();
}

void TDlgFTage::btnBackClick() {
    // reject() ends in done(), which writes the settings.
    reject();
}
