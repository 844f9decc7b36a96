/*
 * A search dialog over calendar entries. The check boxes and radio buttons choose the criteria for
 * date, category and text; Kriterien reads them into a TSuchKriterien, and
 * TSuchAbfrage::BuildWhere turns that into the condition passed to Search. The grid shows the
 * calendar's search list model, and every change of its current row moves the search query to that
 * row. Each show reconnects the search through TKalender, and FormClose stores the geometry and
 * check states and then disconnects. Execute runs the dialog modally and returns the hit that is
 * current in the data module when the dialog closes. The m_busy flag blocks searching, printing,
 * moving and closing while work runs.
 */
#include "dlgsearchdb.h"

#include "ui_dlgsearchdb.h"

#include "commandicons.h"
#include "druckwahl.h"
#include "dtavolin.h"
#include "fixedcolours.h"
#include "kaldatmod.h"
#include "kalender.h"
#include "listendruck.h"
#include "meldung.h"
#include "optionclass.h"
#include "suchliste.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

namespace {
const QColor kCream(255, 251, 240);

// This suffix is added to a widget's object name to form its settings key, for example
// "chbSuDatum.Checked".
const char *const kChecked = ".Checked";

void setCream(QWidget *w) {
    SetFixedColours(w, kCream);
    // Without autoFillBackground the cream palette colour would not be painted behind the widget.
    w->setAutoFillBackground(true);
}

// Long entries as wrapped tooltips: a plain-text tooltip would be one line as wide as the text.
class TWrapTipDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only tooltip events with text are handled here. Wrapping the text as rich text with normal
    // whitespace lets QToolTip break it into lines, and returning true stops the default one-line
    // tooltip. Everything else goes to the base class.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override {
        if (event->type() == QEvent::ToolTip && index.isValid()) {
            const QString text = index.data(Qt::ToolTipRole).toString();
            if (!text.isEmpty()) {
                QToolTip::showText(event->globalPos(),
                                   Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), view,
                                   option.rect);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
};
} // namespace

// The file name is set before FormCreate because FormCreate restores from it. DataModule() may
// return null, and every later use of m_kdmod checks for that.
TDlgSuchen::TDlgSuchen(TOptionClass &options, TKalender &kalender, const QString &settingsFile,
                       QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TDlgSuchen>()), m_options(options),
      m_kalender(kalender), m_kdmod(kalender.DataModule()) {
    xmlSuchen.setFileName(settingsFile);
    FormCreate();
}

TDlgSuchen::~TDlgSuchen() = default;

void TDlgSuchen::FormCreate() {
    ui->setupUi(this);
    setObjectName(QStringLiteral("DlgSuchen"));
    setWindowIcon(ProgramIcon());
    // The fixed position comes before RestoreGeometry, so stored bounds win over it.
    move(50, 50);

    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->chbSuDatum, ui->chbSuKatego, ui->chbSuEreignis, ui->rabKleiner, ui->rabGleich,
             ui->rabGroesser, ui->rabVonBis, ui->cobKategorie, ui->tfEreignis, ui->dbgSuchen})
        setCream(w);

    // stored bounds and check states override the defaults; the main window has already
    // reported a settings file it could not read
    try {
        xmlSuchen.Restore();
    } catch (const TavolinError &) {
    }
    xmlSuchen.RestoreGeometry(this);
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             ui->chbSuEreignis, ui->chbSuDatum, ui->chbSuKatego, ui->rabGleich, ui->rabGroesser,
             ui->rabKleiner, ui->rabVonBis}) {
        // A stored "1" checks any button. A stored "0" unchecks only check boxes. Radio buttons
        // keep their state, which then follows whichever sibling was stored as "1". A missing key
        // or any other value leaves the form's default.
        const QString stored = xmlSuchen.ReadString(b->objectName() + QLatin1String(kChecked));
        if (stored == QLatin1String("1"))
            b->setChecked(true);
        else if (stored == QLatin1String("0") && !qobject_cast<QRadioButton *>(b))
            b->setChecked(false);
    }

    QFont title = ui->dbgSuchen->horizontalHeader()->font();
    // The header font is 13 pixels on screens up to 96 dpi and 20 pixels above that.
    title.setPixelSize(logicalDpiY() <= 96 ? 13 : 20);
    ui->dbgSuchen->horizontalHeader()->setFont(title);
    ui->dbgSuchen->horizontalHeader()->setSectionsMovable(true);
    ui->dbgSuchen->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui->dbgSuchen->horizontalHeader()->setStretchLastSection(true);
    ui->dbgSuchen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The delegate is parented to the grid, which therefore deletes it.
    ui->dbgSuchen->setItemDelegate(new TWrapTipDelegate(ui->dbgSuchen));

    m_categoriesLoaded = false;
    for (QDateEdit *d : {ui->dccDatumVon, ui->dccDatumBis}) {
        // Both date fields accept dates from year 1 to 9999 and start at today's date.
        d->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
        d->setDate(QDate::currentDate());
    }

    connect(ui->chbSuDatum, &QCheckBox::toggled, this, &TDlgSuchen::chbSuDatumChange);
    connect(ui->chbSuKatego, &QCheckBox::toggled, this, &TDlgSuchen::chbSuKategoChange);
    connect(ui->chbSuEreignis, &QCheckBox::toggled, this, &TDlgSuchen::chbSuEreignisChange);
    connect(ui->rabKleiner, &QRadioButton::toggled, this, &TDlgSuchen::rabKleinerChange);
    connect(ui->rabGleich, &QRadioButton::toggled, this, &TDlgSuchen::rabGleichChange);
    connect(ui->rabGroesser, &QRadioButton::toggled, this, &TDlgSuchen::rabGroesserChange);
    connect(ui->rabVonBis, &QRadioButton::toggled, this, &TDlgSuchen::rabVonBisChange);
    connect(ui->btnSuchen, &QPushButton::clicked, this, &TDlgSuchen::btnSuchenClick);
    connect(ui->btnDelete, &QPushButton::clicked, this, &TDlgSuchen::btnDeleteClick);
    connect(ui->btnChgKat, &QPushButton::clicked, this, &TDlgSuchen::btnChgKatClick);
    connect(ui->btnDrucken, &QPushButton::clicked, this, &TDlgSuchen::btnDruckenClick);
    connect(ui->btnHilfe, &QPushButton::clicked, this, &TDlgSuchen::btnHilfeClick);
    connect(ui->btnBack, &QPushButton::clicked, this, &TDlgSuchen::btnBackClick);
    // The filters let the Enter key start a search from the text field and choose a hit from the
    // grid; see eventFilter.
    ui->tfEreignis->installEventFilter(this);
    ui->dbgSuchen->installEventFilter(this);
    connect(ui->dbgSuchen, &QAbstractItemView::doubleClicked, this, &TDlgSuchen::dbgSuchenDblClick);

    // The print helper is a child of this dialog and prints on the dialog's own printer member,
    // which lives as long as the dialog.
    m_druck = new TListenDruck(this);
    m_druck->setPrinter(&m_printer);
    m_druckFont = QFont(QApplication::font().family(), 10);
    // Without a data module the grid gets no model and stays empty, and HitCount returns 0.
    if (m_kdmod) {
        ui->dbgSuchen->setModel(m_kalender.SuchListe());
        // every move in the grid, by mouse or keys, makes that hit current
        connect(ui->dbgSuchen->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) {
                    TMeldung::Guard([this, current] {
                        // Grid rows are zero-based. m_options.aktSrchRecord counts from 1; compare
                        // OnShowCurRec.
                        if (m_kdmod && current.isValid()) m_kdmod->suchQry()->MoveTo(current.row());
                    });
                });
    }
    // Until the first show connects, the delete, category and print buttons stay off, and the
    // dependent fields follow the restored check states.
    UpdateStatus(false);
}

qint64 TDlgSuchen::HitCount() const {
    return m_kdmod ? m_kdmod->suchQry()->RecordCount() : 0;
}

// --- showing and closing ---

std::optional<TSuchTreffer> TDlgSuchen::Execute(QWidget *over) {
    // The hit is reset first, so a hit left from an earlier run is not returned.
    if (m_kdmod) m_kdmod->setSuchTreffer({});
    // above the main window, without handing it the ownership of this dialog
    create();
    if (QWindow *w = windowHandle(); w && over)
        w->setTransientParent(over->window()->windowHandle());
    exec();
    const TSuchTreffer hit = m_kdmod ? m_kdmod->SuchTreffer() : TSuchTreffer();
    // A hit whose Index is zero or below counts as no choice, for example after closing without
    // picking one.
    if (hit.Index <= 0) return std::nullopt;
    return hit;
}

void TDlgSuchen::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) TMeldung::Guard([this] { FormShow(); });
}

void TDlgSuchen::FormShow() {
    setWindowTitle(m_options.ProgShrtName() + tr(" — Tagebuch durchsuchen", "titel_ergaenzung"));
    if (!m_kdmod) return;
    // Disconnecting first makes each show start with a fresh search connection, along with a
    // cleared record position and hit.
    m_kalender.SucheTrennen();
    m_connected = false;
    m_options.aktSrchRecord = 0;
    m_kdmod->setSuchTreffer({});
    try {
        const QSqlDatabase db = m_kalender.SucheVerbinden();
        // the grid reads its rows here; the search itself runs on a connection of its own
        m_connected = db.isOpen();
        // The categories are loaded once per dialog object and only after a successful connection,
        // with the first one selected.
        if (m_connected && !m_categoriesLoaded) {
            ui->cobKategorie->clear();
            ui->cobKategorie->addItems(m_options.Kategorie());
            ui->cobKategorie->setCurrentIndex(0);
            m_categoriesLoaded = true;
        }
    } catch (const TavolinError &e) {
        m_connected = false;
        // shown once the dialog is up, so the box sits above it
        const QString message = tr("Fehler beim Öffnen des Kalenders:", "err_open_kalender") +
                                QLatin1Char('\n') + e.message();
        // The zero-delay timer shows the error only after the dialog is on screen, so the message
        // box appears above it.
        QTimer::singleShot(0, this, [message] { TMeldung::ShowError(message); });
    }
    FocusFirst();
    UpdateStatus(m_connected);
}

void TDlgSuchen::FocusFirst() {
    // The search button takes focus first, so focus still lands somewhere when the text field is
    // disabled.
    ui->btnSuchen->setFocus();
    if (ui->tfEreignis->isEnabled()) ui->tfEreignis->setFocus();
}

void TDlgSuchen::FormActivate() {
    FocusFirst();
}

void TDlgSuchen::changeEvent(QEvent *event) {
    QDialog::changeEvent(event);
    // The focus is reset each time the dialog becomes the active window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TDlgSuchen::done(int result) {
    if (m_busy) {
        // the work ends first; a search is cancelled, a change runs to its end
        m_closeAfter = true;
        // While work is running, closing is only noted in m_closeAfter, and only work marked as
        // cancellable is asked to stop. Returning here keeps the dialog open.
        if (m_laufend && m_laufendAbbrechbar) m_laufend->Abbrechen();
        return;
    }
    FormClose();
    QDialog::done(result);
}

void TDlgSuchen::FormClose() {
    // the connection is let go also when the settings could not be written
    TMeldung::Guard([this] {
        xmlSuchen.StoreGeometry(this);
        for (const QAbstractButton *b : std::initializer_list<const QAbstractButton *>{
                 ui->chbSuEreignis, ui->chbSuDatum, ui->chbSuKatego, ui->rabGleich, ui->rabGroesser,
                 ui->rabKleiner, ui->rabVonBis})
            xmlSuchen.WriteString(b->objectName() + QLatin1String(kChecked),
                                  b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        try {
            xmlSuchen.Save();
        } catch (const TavolinError &e) {
            // The message gets a prefix and is thrown again inside the guard, which keeps the
            // exception away from the disconnect below.
            throw TavolinError(tr("Fehler beim Speichern der Einstellungen:", "err_save_opts") +
                               QLatin1Char('\n') + e.message());
        }
    });
    m_kalender.SucheTrennen();
    m_connected = false;
}

// --- criteria ---

void TDlgSuchen::chbSuDatumChange() {
    UpdateStatus(m_connected);
}
void TDlgSuchen::chbSuKategoChange() {
    UpdateStatus(m_connected);
}
void TDlgSuchen::chbSuEreignisChange() {
    UpdateStatus(m_connected);
    if (ui->tfEreignis->isEnabled()) ui->tfEreignis->setFocus();
}
void TDlgSuchen::rabKleinerChange() {
    UpdateStatus(m_connected);
}
void TDlgSuchen::rabGleichChange() {
    UpdateStatus(m_connected);
}
void TDlgSuchen::rabGroesserChange() {
    UpdateStatus(m_connected);
}
void TDlgSuchen::rabVonBisChange() {
    UpdateStatus(m_connected);
}

// Criteria are read fresh from the widgets each time. With no radio button checked, the comparison
// falls back to Kleiner.
TSuchKriterien TDlgSuchen::Kriterien() const {
    TSuchKriterien k;
    k.Datum = ui->chbSuDatum->isChecked();
    k.Kategorie = ui->chbSuKatego->isChecked();
    k.Ereignis = ui->chbSuEreignis->isChecked();
    // the first checked button in this order decides
    if (ui->rabVonBis->isChecked())
        k.Vergleich = TSuchKriterien::VonBis;
    else if (ui->rabGroesser->isChecked())
        k.Vergleich = TSuchKriterien::Groesser;
    else if (ui->rabGleich->isChecked())
        k.Vergleich = TSuchKriterien::Gleich;
    else
        k.Vergleich = TSuchKriterien::Kleiner;
    k.Von = ui->dccDatumVon->date();
    k.Bis = ui->dccDatumBis->date();
    // The category is stored as a position in the combo box, not as a name.
    k.KategoriePos = ui->cobKategorie->currentIndex();
    k.Text = ui->tfEreignis->text();
    return k;
}

QString TDlgSuchen::BuildWhere() const {
    // Only the Where part of the built query is returned.
    return TSuchAbfrage::BuildWhere(m_options, Kriterien()).Where;
}

bool TDlgSuchen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ui->tfEreignis && event->type() == QEvent::KeyPress &&
        tfEreignisKeyDown(static_cast<QKeyEvent *>(event)->key()))
        return true;
    if (watched == ui->dbgSuchen && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // An invalid current index is ignored by dbgSuchenDblClick, so Enter on an empty grid
            // does nothing.
            dbgSuchenDblClick(ui->dbgSuchen->currentIndex());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TDlgSuchen::tfEreignisKeyDown(int key) {
    // Returning true marks the key as consumed, so the text field never sees Return or Enter.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    btnSuchenClick();
    return true;
}

// --- search ---

void TDlgSuchen::btnSuchenClick() {
    TMeldung::Guard([this] {
        // Searching is refused while there is no connection, no data module, or work already
        // running.
        if (!m_connected || !m_kdmod || m_busy) return;
        const TSuchKriterien k = Kriterien();
        Search(TSuchAbfrage::BuildWhere(m_options, k), k);
    });
}

void TDlgSuchen::dbgSuchenDblClick(const QModelIndex &index) {
    TMeldung::Guard([this, index] {
        if (m_busy || !m_kdmod || !index.isValid()) return;
        // The query moves to the clicked row before the dialog closes, so that row becomes the
        // current hit.
        m_kdmod->suchQry()->MoveTo(index.row());
        btnBackClick();
    });
}

void TDlgSuchen::OnShowCurRec(QObject *) {
    // the grid follows moves that did not come from it (a new search)
    const qint64 rec = m_options.aktSrchRecord;
    // aktSrchRecord counts from 1, so record 3 means grid row 2. The grid is moved only when it
    // sits on another row, because setting the current index fires currentRowChanged and so calls
    // MoveTo again.
    if (rec > 0 && ui->dbgSuchen->currentIndex().row() != rec - 1) {
        const QModelIndex target = ui->dbgSuchen->model()->index(static_cast<int>(rec - 1), 0);
        ui->dbgSuchen->selectionModel()->setCurrentIndex(
            target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    UpdateStatus(m_connected);
}

void TDlgSuchen::UpdateStatus(bool connected) {
    // The three values fill the %d placeholders in order: current record, number of hits, search
    // index.
    ui->lbSatzAnzahl->setText(
        TOptionClass::Format(tr("Eintrag %d von %d, Index: %d", "rseintragvonin"),
                             {m_options.aktSrchRecord, HitCount(), m_options.SuchIndex()}));
    // Buttons that act on hits need both a connection and at least one hit.
    const bool hits = HitCount() > 0 && connected;
    // a backup copy looked at is only searched, never changed
    ui->btnDelete->setEnabled(hits && !m_options.KalNurLesen());
    ui->btnChgKat->setEnabled(hits && !m_options.KalNurLesen());
    ui->btnDrucken->setEnabled(hits);
    const bool datum = ui->chbSuDatum->isChecked();
    // The comparison buttons and the first date work only with the date criterion. The second date
    // also needs "von–bis".
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->rabKleiner, ui->rabGleich, ui->rabGroesser, ui->rabVonBis, ui->dccDatumVon})
        w->setEnabled(datum);
    ui->dccDatumBis->setEnabled(datum && ui->rabVonBis->isChecked());
    ui->cobKategorie->setEnabled(ui->chbSuKatego->isChecked());
    ui->tfEreignis->setEnabled(ui->chbSuEreignis->isChecked());
    // Searching, help and closing are always available.
    ui->btnSuchen->setEnabled(true);
    ui->btnHilfe->setEnabled(true);
    ui->btnBack->setEnabled(true);
}

void TDlgSuchen::btnDruckenClick() {
    TMeldung::Guard([this] { Drucken(); });
}

void TDlgSuchen::Drucken() {
    // Printing is refused without a connection, data module or hits, or while work is running.
    if (!m_connected || !m_kdmod || m_busy || HitCount() <= 0) return;
    TDruckWahl wahl;
    wahl.name =
        tr("Suchergebnisse %1", "rsprtdatei").arg(QDate::currentDate().toString(Qt::ISODate));
    wahl.ordner = m_options.DruckVerz();
    const std::optional<QString> folder = wahl.Zeige(this, m_printer);
    // No value means the user cancelled. An empty folder keeps the stored print folder.
    if (!folder) return;
    if (!folder->isEmpty()) m_options.setDruckVerz(*folder);

    // margins in millimetres, so every printer resolution gives the same page
    const double dotsPerMm = m_printer.resolution() / 25.4;
    const int side = qRound(20 * dotsPerMm);
    const int topBottom = qRound(15 * dotsPerMm);
    const QRectF paper = m_printer.paperRect(QPrinter::DevicePixel);
    const int width = qRound(paper.right() - paper.left()) - 2 * side;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The scope guard restores the cursor even when collecting the lines throws.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        m_druckListe = TrefferZeilen(width);
    } catch (const TavolinError &e) {
        TMeldung::ShowError(tr("Fehler beim Drucken der Suchergebnisse:", "err_print_suche") +
                                QLatin1Char('\n') + e.message());
        return;
    }
    m_druck->setDruckFont(&m_druckFont);
    m_druck->setHeader(tr("Suchergebnisse", "rsprtsuchergebnisse"));
    m_druck->setUnterzeile(
        QFontMetrics(m_druckFont, &m_printer)
            .elidedText(KriterienText(m_kriterien), Qt::ElideRight, qMax(0, width)));
    m_druck->setDrawHeader(true);
    m_druck->setTopMargin(topBottom);
    m_druck->setLeftMargin(side);
    m_druck->setRightMargin(side);
    m_druck->setBottomMargin(topBottom);
    // m_druckListe is a member, so the pointer handed over stays valid while Print runs.
    m_druck->setDruckListe(&m_druckListe);
    m_druck->Print();
}

QStringList TDlgSuchen::TrefferZeilen(int width) const {
    // measured against the printer: its resolution decides how much of a text fits
    const QFontMetrics fm(m_druckFont, const_cast<QPrinter *>(&m_printer));
    QStringList lines;
    m_kdmod->suchQry()->ForEachHit([&](const QString &datum, const QString &kategorie,
                                       const QString &text) {
        const QString line =
            datum + QStringLiteral("   ") + kategorie + QStringLiteral("   ") + text.simplified();
        lines << fm.elidedText(line, Qt::ElideRight, qMax(0, width));
    });
    return lines;
}

QString TDlgSuchen::KriterienText(const TSuchKriterien &k) const {
    const QString format = QStringLiteral("dd.MM.yyyy");
    QStringList parts;
    // Only the "von–bis" comparison uses the second date.
    if (k.Datum) {
        const QString von = k.Von.toString(format);
        switch (k.Vergleich) {
        case TSuchKriterien::Kleiner:
            parts << tr("Datum vor dem %1", "rskritvor").arg(von);
            break;
        case TSuchKriterien::Gleich:
            parts << tr("Datum am %1", "rskritam").arg(von);
            break;
        case TSuchKriterien::Groesser:
            parts << tr("Datum nach dem %1", "rskritnach").arg(von);
            break;
        case TSuchKriterien::VonBis:
            parts << tr("Datum vom %1 bis %2", "rskritvonbis").arg(von, k.Bis.toString(format));
            break;
        }
    }
    if (k.Kategorie) {
        const QStringList names = m_options.Kategorie();
        // A category position outside the current list is shown as its number counted from 1.
        parts << tr("Kategorie „%1“", "rskritkategorie")
                     .arg(k.KategoriePos >= 0 && k.KategoriePos < names.size()
                              ? names.at(k.KategoriePos)
                              : QString::number(k.KategoriePos + 1));
    }
    // The text criterion counts only when it is checked and not empty. With no counting criterion
    // the result is "Gesucht: alle Einträge".
    if (k.Ereignis && !k.Text.isEmpty()) parts << tr("Text enthält „%1“", "rskrittext").arg(k.Text);
    if (parts.isEmpty()) return tr("Gesucht: alle Einträge", "rskritalle");
    return tr("Gesucht: %1", "rskriterien").arg(parts.join(QStringLiteral("; ")));
}

void TDlgSuchen::btnHilfeClick() {
    TMeldung::ShowInfo(
        tr("Suchen im Tagebuch\n\n"
           "Kreuzen Sie an, wonach gesucht wird; ein Eintrag wird gefunden, wenn er alle "
           "angekreuzten Bedingungen erfüllt:\n"
           "• Datum: Einträge vor dem Von-Datum („kleiner als“), an diesem Tag („gleich wie“), "
           "danach („größer als“) oder vom Von- bis zum Bis-Datum, beide Tage eingeschlossen.\n"
           "• Kategorie: nur Einträge der gewählten Kategorie.\n"
           "• Ereignis: Einträge, deren Text den eingegebenen Text enthält. Groß- und "
           "Kleinschreibung spielt keine Rolle, auch nicht bei Umlauten; „ß“ und „ss“ gelten "
           "als gleich.\n"
           "Zwei Zeichen im Text sind Platzhalter: % steht für beliebig viele Zeichen (auch "
           "keines), _ für genau ein Zeichen. So findet „Mai%Urlaub“ sowohl „Mai-Urlaub“ als auch "
           "„Mai, dann Urlaub“, und „M_ier“ findet „Maier“ und „Meier“.\n"
           "Ohne Bedingung oder mit leerem Text werden alle Einträge gefunden.\n\n"
           "Die Eingabetaste im Textfeld startet die Suche wie „Suchen“. Eine lange Suche zeigt "
           "ihren Fortschritt und lässt sich abbrechen; die bisherigen Treffer bleiben dann "
           "stehen.\n\n"
           "„Löschen“ löscht nach einer Rückfrage alle gefundenen Einträge, nicht nur den "
           "markierten.\n"
           "„Kategorie“ gibt nach einer Rückfrage allen gefundenen Einträgen die im Feld "
           "„Kategorie“ gewählte Kategorie; dazu muss „...Kategorie“ angekreuzt sein.\n"
           "„Drucken“ druckt die Liste der gefundenen Einträge.\n"
           "„Beenden“ schließt die Suche; der Kalender zeigt dann den Tag und Eintrag des "
           "markierten Treffers. Ein Doppelklick oder die Eingabetaste auf einem Treffer tut "
           "dasselbe.",
           "rssuchhilfe"));
}

void TDlgSuchen::btnBackClick() {
    // While work is running this button does nothing. Otherwise close() ends up in done(), which
    // stores the settings and disconnects.
    if (m_busy) return;
    close();
}
