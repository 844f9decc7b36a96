/*
 * Draws a year of diary activity as twelve rows of up to 31 day squares and wraps that picture in
 * a dialog that steps through years, prints it, saves it as PNG and returns the day picked.
 * TJahresBild holds the year's per-day counts, the day marks and the selection, and its painting
 * and hit-testing both take their geometry from Mass(), so clicks land on the squares that were
 * drawn. TDlgJahr reads the entry counts at once through the open connection, then starts a worker
 * thread that counts words on a connection of its own. The worker's result is posted back to the
 * dialog thread and dropped if it was cancelled or if a newer start has raised the generation.
 * WoerterStoppen cancels and joins the worker and runs before the source or the year changes,
 * after the dialog closes and on destruction.
 */
#include "dlgjahr.h"

#include "dateizugriff.h"
#include "fixedcolours.h"
#include "listendruck.h"
#include "meldung.h"
#include "optionclass.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QThread>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Linear per-channel blend, t = 0 giving a and t = 1 giving b; for example channel values 255 and
// 0 at t = 0.10 give lround(229.5) = 230. Alpha is not carried over, so the result is opaque.
QColor Mische(const QColor &a, const QColor &b, qreal t) {
    // whole 8-bit values: the colour a picture of it holds
    const auto kanal = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(kanal(a.red(), b.red()), kanal(a.green(), b.green()), kanal(a.blue(), b.blue()));
}
} // namespace

// --- the picture ---

TJahresBild::TJahresBild(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pb_Jahr"));
    // Strong focus lets the arrow keys handled in keyPressEvent reach the picture after a click or
    // Tab.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The opaque-paint attribute matches Zeichne, which always fills the whole rect with the Base
    // colour first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TJahresBild::setJahr(const TRueckblick::TJahr &jahr) {
    m_jahr = jahr;
    m_leerText.clear();
    // The selection is kept only if it lies in the new year; otherwise it moves to 1 January, so
    // Jahr(±1) and the arrow keys always have a valid starting day.
    if (!m_auswahl.isValid() || m_auswahl.year() != jahr.Jahr) m_auswahl = QDate(jahr.Jahr, 1, 1);
    update();
}

void TJahresBild::setMarken(const QHash<QDate, TDayMark> &marken) {
    m_marken = marken;
    update();
}

// A non-empty text switches to the empty state; the year and the marks are cleared as well, so
// nothing stale is drawn, hit-tested or offered as a tooltip.
void TJahresBild::setLeer(const QString &text) {
    m_leerText = text;
    m_jahr = TRueckblick::TJahr();
    m_marken.clear();
    update();
}

void TJahresBild::setAuswahl(const QDate &d) {
    if (!d.isValid()) return;
    m_auswahl = d;
    update();
}

int TJahresBild::Stufe(const QDate &d) const {
    if (Leer() || d.year() != m_jahr.Jahr || m_jahr.Tage.empty()) return 0;
    const TRueckblick::TTagZahl &t = m_jahr.Tag(d);
    if (t.Eintraege == 0) return 0;
    const qint64 wert = m_jahr.WoerterGezaehlt ? t.Woerter : t.Eintraege;
    // Words are used once they have been counted, entries before that. The shade is the ceiling of
    // wert·4/max: with max 100, 25 words give (100+99)/100 = 1, 30 give 2 and 100 give 4.
    const qint64 max = m_jahr.WoerterGezaehlt ? m_jahr.MaxWoerter : m_jahr.MaxEintraege;
    // a day with entries but without a word still shows it was written on
    if (wert <= 0 || max <= 0) return 1;
    // quarters of the year's fullest day: up to a quarter shade 1, the fullest shade 4
    return int(std::clamp<qint64>((wert * 4 + max - 1) / max, 1, 4));
}

// Shade 0 is Base tinted 10% toward Text. Shades 1 to 4 blend Base toward Highlight by 30, 55, 80
// and 100 percent, so the colours follow a light or a dark palette. Shades above 4 are clamped.
QColor TJahresBild::StufenFarbe(int stufe) const {
    const QPalette &pal = palette();
    const QColor base = pal.color(QPalette::Base);
    if (stufe <= 0) return Mische(base, pal.color(QPalette::Text), 0.10);
    static const qreal anteil[] = {0.3, 0.55, 0.8, 1.0};
    return Mische(base, pal.color(QPalette::Highlight), anteil[std::clamp(stufe, 1, 4) - 1]);
}

// The left column is the widest short month name plus 10, the top row one text line plus 4, and
// the legend two lines plus 10. The square is the smaller of what fits 31 across or 12 down, but
// at least 8 pixels: width 900 with a left column of 50 allows (900−50−4)/31 = 27 across.
TJahresBild::Masse TJahresBild::Mass() const {
    const QFontMetrics fm(font());
    int links = 0;
    for (int m = 1; m <= 12; ++m)
        links = std::max(
            links, fm.horizontalAdvance(QLocale().standaloneMonthName(m, QLocale::ShortFormat)));
    links += 10;
    const int oben = fm.height() + 4;
    const int legende = fm.height() * 2 + 10;
    const int feld =
        std::max(8, std::min((width() - links - 4) / 31, (height() - oben - legende - 4) / 12));
    return {links, oben, feld, legende};
}

// Days run across and months down; each square is 2 pixels smaller than its grid cell, which
// leaves the gaps that DatumBei treats as no day.
QRect TJahresBild::Feld(const QDate &d) const {
    if (Leer() || !d.isValid() || d.year() != m_jahr.Jahr) return {};
    const Masse m = Mass();
    return QRect(m.links + (d.day() - 1) * m.feld, m.oben + (d.month() - 1) * m.feld, m.feld - 2,
                 m.feld - 2);
}

// Reverses Feld's grid arithmetic: with feld 20 and links 50, x = 95 gives day (45/20)+1 = 3.
// Dates that do not exist, such as 30 February, and points in the 2-pixel gaps are rejected
// through the final Feld(d).contains(p) check.
QDate TJahresBild::DatumBei(const QPoint &p) const {
    if (Leer() || m_jahr.Tage.empty()) return {};
    const Masse m = Mass();
    if (p.x() < m.links || p.y() < m.oben) return {};
    const int tag = (p.x() - m.links) / m.feld + 1;
    const int monat = (p.y() - m.oben) / m.feld + 1;
    if (tag > 31 || monat > 12) return {};
    const QDate d(m_jahr.Jahr, monat, tag);
    return d.isValid() && Feld(d).contains(p) ? d : QDate();
}

// The tooltip text is the long date, the entry count, the word count only once words are counted,
// and the mark's own tip when the day has one. The singular texts are chosen only for a count of
// exactly 1.
QString TJahresBild::Hinweis(const QDate &d) const {
    if (!d.isValid() || Leer() || d.year() != m_jahr.Jahr || m_jahr.Tage.empty()) return {};
    const TRueckblick::TTagZahl &t = m_jahr.Tag(d);
    QString text = QLocale().toString(d, tr("dddd, d. MMMM yyyy", "fmt_jahr_tag"));
    text += QLatin1Char('\n') + (t.Eintraege == 1
                                     ? tr("1 Eintrag", "rsjahr_eintrag")
                                     : tr("%1 Einträge", "rsjahr_eintraege").arg(t.Eintraege));
    if (m_jahr.WoerterGezaehlt)
        text += QStringLiteral(", ") + (t.Woerter == 1
                                            ? tr("1 Wort", "rsjahr_wort")
                                            : tr("%1 Wörter", "rsjahr_woerter").arg(t.Woerter));
    const auto mark = m_marken.constFind(d);
    if (mark != m_marken.constEnd() && !mark->Tip.isEmpty()) text += QLatin1Char('\n') + mark->Tip;
    return text;
}

// Always returns eight strings in a fixed order when not empty: title, "0", four shade ranges,
// holiday, special day; Zeichne indexes into this order. With max 10 the ranges are 1–2, 3–5, 6–7
// and 8–10. With max 2 they are empty, "1", empty and "2", matching Stufe, which maps 1 to shade 2
// and 2 to shade 4.
QStringList TJahresBild::Legende() const {
    QStringList texte;
    if (Leer()) return texte;
    const qint64 max = m_jahr.WoerterGezaehlt ? m_jahr.MaxWoerter : m_jahr.MaxEintraege;
    texte << (m_jahr.WoerterGezaehlt
                  ? tr("Wörter am Tag:", "rsjahr_legende_woerter")
                  : tr("Einträge am Tag (Wörter werden gezählt …):", "rsjahr_legende_eintraege"));
    // a shade's values, from Stufe() backwards; empty for a shade no value reaches
    texte << QStringLiteral("0");
    for (qint64 k = 1; k <= 4; ++k) {
        const qint64 von = (k - 1) * max / 4 + 1;
        const qint64 bis = k * max / 4;
        texte << (max <= 0 || von > bis ? QString()
                  : von == bis          ? QString::number(von)
                                        : QStringLiteral("%1–%2").arg(von).arg(bis));
    }
    texte << tr("Feiertag", "rsjahr_feiertag") << tr("Besonderer Tag", "rsjahr_besonders");
    return texte;
}

// The width of "Sept." serves as the month column, with 24-pixel squares for the preferred size
// and 14-pixel squares for the minimum below, plus margins close to those of Mass().
QSize TJahresBild::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(QStringLiteral("Sept.")) + 14 + 31 * 24,
            fm.height() * 3 + 18 + 12 * 24};
}

QSize TJahresBild::minimumSizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(QStringLiteral("Sept.")) + 14 + 31 * 14,
            fm.height() * 3 + 18 + 12 * 14};
}

void TJahresBild::paintEvent(QPaintEvent *) {
    QPainter p(this);
    Zeichne(p);
}

// Takes any painter, so the widget, the printed page and the saved image share one drawing. The
// order is background, day numbers, month rows with shaded squares and marks, the selection frame,
// then the legend. The holiday red is passed through LesbareFarbe against the Base colour before
// use.
void TJahresBild::Zeichne(QPainter &p) const {
    const QPalette &pal = palette();
    const QColor text = pal.color(QPalette::Text);
    p.fillRect(rect(), pal.color(QPalette::Base));
    p.setPen(text);
    if (Leer() || m_jahr.Tage.empty()) {
        p.drawText(rect().adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap,
                   m_leerText);
        return;
    }
    const Masse m = Mass();
    const QFontMetrics fm(font());
    const QColor rot = LesbareFarbe(QColor(220, 0, 0), pal.color(QPalette::Base), 3.0);
    for (int tag = 1; tag <= 31; ++tag) {
        // Only day 1 and multiples of five are labelled: 1, 5, 10, 15, 20, 25 and 30.
        if (tag != 1 && tag % 5 != 0) continue;
        p.drawText(QRect(m.links + (tag - 1) * m.feld - 4, 0, m.feld + 8, m.oben),
                   Qt::AlignHCenter | Qt::AlignBottom, QString::number(tag));
    }
    for (int monat = 1; monat <= 12; ++monat) {
        p.setPen(text);
        p.drawText(QRect(0, m.oben + (monat - 1) * m.feld, m.links - 6, m.feld - 2),
                   Qt::AlignRight | Qt::AlignVCenter,
                   QLocale().standaloneMonthName(monat, QLocale::ShortFormat));
        for (int tag = 1; tag <= 31; ++tag) {
            const QDate d(m_jahr.Jahr, monat, tag);
            // Days a month lacks, such as 31 April, are skipped and leave an empty spot.
            if (!d.isValid()) continue;
            const QRect r = Feld(d);
            p.fillRect(r, StufenFarbe(Stufe(d)));
            const auto mark = m_marken.constFind(d);
            if (mark != m_marken.constEnd()) {
                if (mark->Holiday) {
                    p.setPen(QPen(rot, 2));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(r.adjusted(1, 1, -1, -1));
                }
                if (mark->Special) {
                    const int s = std::max(3, r.width() / 4);
                    p.setPen(Qt::NoPen);
                    p.setBrush(text);
                    p.drawEllipse(QRect(r.right() - s - 1, r.bottom() - s - 1, s, s));
                    p.setBrush(Qt::NoBrush);
                }
            }
        }
    }
    if (m_auswahl.isValid() && m_auswahl.year() == m_jahr.Jahr) {
        p.setPen(QPen(text, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(Feld(m_auswahl).adjusted(-1, -1, 1, 1));
    }
    // the legend: what the shades mean, then the marks
    const QStringList texte = Legende();
    int x = m.links;
    const int y = m.oben + 12 * m.feld + fm.height() / 2 + 4;
    const int s = std::min(m.feld - 2, fm.height());
    p.setPen(text);
    p.drawText(QPoint(x, y + fm.ascent()), texte.first());
    x += fm.horizontalAdvance(texte.first()) + 8;
    for (int k = 0; k <= 4; ++k) {
        // Legend entry k+1 belongs to shade k; shades whose range text is empty are left out, so
        // only reachable shades are shown.
        if (texte.at(k + 1).isEmpty()) continue;
        p.fillRect(QRect(x, y, s, s), StufenFarbe(k));
        x += s + 3;
        p.setPen(text);
        p.drawText(QPoint(x, y + fm.ascent()), texte.at(k + 1));
        x += fm.horizontalAdvance(texte.at(k + 1)) + 10;
    }
    x += 6;
    p.setPen(QPen(rot, 2));
    p.drawRect(QRect(x + 1, y + 1, s - 2, s - 2));
    x += s + 3;
    p.setPen(text);
    // The holiday and special-day texts are taken from the end of the list, relying on the fixed
    // order Legende returns.
    p.drawText(QPoint(x, y + fm.ascent()), texte.at(texte.size() - 2));
    x += fm.horizontalAdvance(texte.at(texte.size() - 2)) + 10;
    p.setPen(Qt::NoPen);
    p.setBrush(text);
    const int dot = std::max(3, s / 3);
    p.drawEllipse(QRect(x + (s - dot) / 2, y + (s - dot) / 2, dot, dot));
    p.setBrush(Qt::NoBrush);
    x += s + 3;
    p.setPen(text);
    p.drawText(QPoint(x, y + fm.ascent()), texte.last());
}

// The image has scale times the widget's pixels but a device pixel ratio of scale, so Zeichne
// still works in widget coordinates and the result is only sharper. The font is set explicitly
// because a painter on a QImage does not take the widget's font.
QImage TJahresBild::Bild(qreal scale) const {
    QImage img((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    Zeichne(p);
    return img;
}

// Clicks outside a square, and any button but the left, are ignored. A valid click both selects
// and emits, and the dialog takes the emission as the final choice.
void TJahresBild::mousePressEvent(QMouseEvent *event) {
    const QDate d = DatumBei(event->position().toPoint());
    if (!d.isValid() || event->button() != Qt::LeftButton) return;
    setAuswahl(d);
    emit gewaehlt(d);
}

// Without data or a selection, every key goes to the base class. Up and Down move by a month;
// addMonths clamps to the month's last day, so 31 March moved up becomes 28 or 29 February. Enter
// emits the current selection without moving it.
void TJahresBild::keyPressEvent(QKeyEvent *event) {
    if (Leer() || m_jahr.Tage.empty() || !m_auswahl.isValid()) {
        QWidget::keyPressEvent(event);
        return;
    }
    QDate d = m_auswahl;
    switch (event->key()) {
    case Qt::Key_Left:
        d = d.addDays(-1);
        break;
    case Qt::Key_Right:
        d = d.addDays(1);
        break;
    case Qt::Key_Up:
        d = d.addMonths(-1);
        break;
    case Qt::Key_Down:
        d = d.addMonths(1);
        break;
    case Qt::Key_Home:
        d = QDate(m_jahr.Jahr, 1, 1);
        break;
    case Qt::Key_End:
        d = QDate(m_jahr.Jahr, 12, 31);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit gewaehlt(m_auswahl);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // the arrows stay within the shown year
    if (d.isValid() && d.year() == m_jahr.Jahr) setAuswahl(d);
}

// Tooltip events are answered from Hinweis for the square under the pointer and are always
// consumed; an empty text hides any earlier tooltip, for example when the pointer enters a gap.
bool TJahresBild::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = Hinweis(DatumBei(help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

// --- the dialog ---

TDlgJahr::TDlgJahr(TOptionClass &options, QWidget *parent) : QDialog(parent), m_options(options) {
    setObjectName(QStringLiteral("dlgJahr"));
    setWindowTitle(tr("Jahresübersicht", "rsjahresuebersicht"));
    auto *lay = new QVBoxLayout(this);
    auto *kopf = new QHBoxLayout;
    btn_Zurueck = new QPushButton(QStringLiteral("◀"), this);
    btn_Zurueck->setObjectName(QStringLiteral("btn_JahrZurueck"));
    btn_Zurueck->setToolTip(tr("Voriges Jahr", "rsjahr_zurueck"));
    // With autoDefault off, none of the buttons becomes the dialog's default for Enter.
    btn_Zurueck->setAutoDefault(false);
    lab_Jahr = new QLabel(this);
    lab_Jahr->setObjectName(QStringLiteral("lab_Jahr"));
    QFont bold = lab_Jahr->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lab_Jahr->setFont(bold);
    btn_Vor = new QPushButton(QStringLiteral("▶"), this);
    btn_Vor->setObjectName(QStringLiteral("btn_JahrVor"));
    btn_Vor->setToolTip(tr("Nächstes Jahr", "rsjahr_vor"));
    btn_Vor->setAutoDefault(false);
    lab_Stand = new QLabel(this);
    lab_Stand->setObjectName(QStringLiteral("lab_Stand"));
    kopf->addWidget(btn_Zurueck);
    kopf->addWidget(lab_Jahr);
    kopf->addWidget(btn_Vor);
    kopf->addStretch(1);
    kopf->addWidget(lab_Stand);
    lay->addLayout(kopf);
    m_bild = new TJahresBild(this);
    lay->addWidget(m_bild, 1);
    auto *fuss = new QHBoxLayout;
    btn_Drucken = new QPushButton(tr("Drucken…", "rsjahr_drucken"), this);
    btn_Drucken->setObjectName(QStringLiteral("btn_Drucken"));
    btn_Drucken->setToolTip(tr("… auf einem Drucker oder als PDF-Datei", "rsjahr_drucken_hinweis"));
    btn_Drucken->setAutoDefault(false);
    btn_Bild = new QPushButton(tr("Als Bild speichern…", "rsjahr_bild"), this);
    btn_Bild->setObjectName(QStringLiteral("btn_Bild"));
    btn_Bild->setAutoDefault(false);
    auto *schliessen = new QPushButton(tr("Schließen", "rsschliessen"), this);
    schliessen->setObjectName(QStringLiteral("btn_Schliessen"));
    schliessen->setAutoDefault(false);
    fuss->addStretch(1);
    fuss->addWidget(btn_Drucken);
    fuss->addWidget(btn_Bild);
    fuss->addWidget(schliessen);
    lay->addLayout(fuss);
    // fits a screen of 1024 x 600 with the window frame
    resize(900, 470);

    // Each button handler runs inside TMeldung::Guard, which the shown code wraps around work that
    // can throw TavolinError. A day chosen in the picture is stored in m_gewaehlt before accept(),
    // so Execute can hand it back.
    connect(btn_Zurueck, &QPushButton::clicked, this,
            [this] { TMeldung::Guard([this] { Jahr(-1); }); });
    connect(btn_Vor, &QPushButton::clicked, this,
            [this] { TMeldung::Guard([this] { Jahr(+1); }); });
    connect(btn_Drucken, &QPushButton::clicked, this,
            [this] { TMeldung::Guard([this] { btnDruckenClick(); }); });
    connect(btn_Bild, &QPushButton::clicked, this,
            [this] { TMeldung::Guard([this] { btnBildClick(); }); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_bild, &TJahresBild::gewaehlt, this, [this](const QDate &d) {
        m_gewaehlt = d;
        accept();
    });
    // Run once at construction so the buttons start disabled, since the picture has no data yet.
    Aktualisiere();
}

// The worker's lambda captures this, so the thread is cancelled and joined before the members are
// destroyed.
TDlgJahr::~TDlgJahr() {
    WoerterStoppen();
}

// Any running count is stopped first, because it reads the previous file.
void TDlgJahr::setQuelle(sqlite3 *db, const QString &file) {
    WoerterStoppen();
    m_db = db;
    m_file = file;
}

// Order: stop the previous count, read the entry counts at once, select the day, load the marks
// for the whole year, then start counting words. A read error shows the failure text, updates the
// controls and rethrows to the caller's Guard.
void TDlgJahr::ZeigeJahr(const QDate &tag) {
    WoerterStoppen();
    if (!m_db || !tag.isValid()) {
        m_bild->setLeer(tr("Kein Kalender geöffnet.\nÖffnen Sie einen Kalender, um sein Jahr "
                           "zu sehen.",
                           "rsjahr_leer"));
        Aktualisiere();
        return;
    }
    try {
        m_bild->setJahr(TRueckblick::JahrEintraege(m_db, tag.year()));
    } catch (const TavolinError &) {
        m_bild->setLeer(tr("Das Jahr konnte nicht gelesen werden.", "rsjahr_fehler"));
        Aktualisiere();
        throw;
    }
    m_bild->setAuswahl(tag);
    if (m_markenQuelle)
        m_bild->setMarken(m_markenQuelle(QDate(tag.year(), 1, 1), QDate(tag.year(), 12, 31)));
    WoerterStarten();
    Aktualisiere();
}

// Clears the previous choice and shows the year inside Guard, so a read error is reported while
// the dialog still opens. The dialog then runs modally and the worker is stopped afterwards. A day
// is returned only if the picture emitted one; closing in any other way gives nullopt.
std::optional<QDate> TDlgJahr::Execute(const QDate &tag) {
    m_gewaehlt = QDate();
    TMeldung::Guard([this, tag] { ZeigeJahr(tag); });
    m_bild->setFocus();
    exec();
    WoerterStoppen();
    if (m_gewaehlt.isValid()) return m_gewaehlt;
    return std::nullopt;
}

// Moves from the selected day by whole years, so 29 February 2024 becomes 28 February 2025. Years
// outside 1 to 9999 are refused, which matches the button states set in Aktualisiere.
void TDlgJahr::Jahr(int delta) {
    if (m_bild->Leer()) return;
    const QDate now = m_bild->Auswahl();
    const QDate next = now.addYears(delta);
    if (!next.isValid() || next.year() < 1 || next.year() > 9999) return;
    ZeigeJahr(next);
}

bool TDlgJahr::WoerterFertig() const {
    return m_bild->Jahr().WoerterGezaehlt;
}

// Each start gets a new cancel handle and a higher generation number. The thread works on copies
// of the year and the file name and counts on its own connection, polling the cancel flag through
// the callback passed to JahrWoerter.
void TDlgJahr::WoerterStarten() {
    if (m_file.isEmpty() || m_bild->Leer()) return;
    auto steuerung = std::make_shared<TRueckblick::TSteuerung>();
    m_steuerung = steuerung;
    const int generation = ++m_generation;
    TRueckblick::TJahr jahr = m_bild->Jahr();
    const QString file = m_file;
    m_worker = QThread::create([this, steuerung, jahr, file, generation]() mutable {
        QString fehler;
        try {
            TRueckblickVerbindung c(file);
            TRueckblick::JahrWoerter(c.db(), jahr,
                                     [steuerung] { return !steuerung->Abgebrochen(); });
        } catch (const TavolinError &e) {
            fehler = e.message();
        } catch (...) {
            fehler = tr("Unbekannter Fehler.", "rsunbekannt");
        }
        // A cancelled run posts nothing back.
        if (steuerung->Abgebrochen()) return;
        // back on the dialog's thread; dropped if the dialog is gone by then
        QMetaObject::invokeMethod(
            this,
            [this, jahr, fehler, generation] {
                // A result from an earlier start is dropped once the generation has moved on, for
                // example after stepping the year twice in quick succession.
                if (generation != m_generation) return;
                if (!fehler.isEmpty()) {
                    lab_Stand->setText(
                        tr("Die Wörter konnten nicht gezählt werden: %1", "rsjahr_woerter_fehler")
                            .arg(fehler));
                    return;
                }
                // The counted year replaces the one that held entry counts only, and the day
                // selected meanwhile is kept.
                const QDate auswahl = m_bild->Auswahl();
                m_bild->setJahr(jahr);
                m_bild->setAuswahl(auswahl);
                Aktualisiere();
                emit woerterGezaehlt();
            },
            Qt::QueuedConnection);
    });
    m_worker->setObjectName(QStringLiteral("thrJahrWoerter"));
    m_worker->start();
}

// Signals cancel, blocks until the thread has finished, then deletes it. With nothing running it
// only drops the handle, so it can be called several times in a row.
void TDlgJahr::WoerterStoppen() {
    if (m_steuerung) m_steuerung->Abbrechen();
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    m_steuerung.reset();
}

// The navigation, print and image buttons follow the picture's state. The status line shows
// nothing when the picture is empty, a counting notice until the words are in, and then the year's
// totals summed over every day.
void TDlgJahr::Aktualisiere() {
    const bool leer = m_bild->Leer() || m_bild->Jahr().Tage.empty();
    const int jahr = m_bild->Jahr().Jahr;
    lab_Jahr->setText(leer ? QString() : QString::number(jahr));
    btn_Zurueck->setEnabled(!leer && jahr > 1);
    btn_Vor->setEnabled(!leer && jahr < 9999);
    btn_Drucken->setEnabled(!leer);
    btn_Bild->setEnabled(!leer);
    if (leer) {
        lab_Stand->clear();
    } else if (!m_bild->Jahr().WoerterGezaehlt) {
        lab_Stand->setText(tr("Die Wörter werden gezählt …", "rsjahr_zaehlt"));
    } else {
        qint64 eintraege = 0, woerter = 0;
        for (const TRueckblick::TTagZahl &t : m_bild->Jahr().Tage) {
            eintraege += t.Eintraege;
            woerter += t.Woerter;
        }
        lab_Stand->setText(tr("%1 Einträge, %2 Wörter im Jahr", "rsjahr_summe")
                               .arg(QLocale().toString(eintraege), QLocale().toString(woerter)));
    }
}

// The title band is two title-font lines high, measured with the printer's metrics; the picture
// fills the remaining page while keeping its aspect ratio. A painter that cannot begin or end on
// the printer throws TavolinError.
void TDlgJahr::DruckeAuf(QPrinter &printer) {
    QPainter p;
    if (!p.begin(&printer))
        throw TavolinError(tr("Der Drucker konnte nicht geöffnet werden.", "rsjahr_drucker"));
    const QRect page = p.viewport();
    QFont titel = font();
    titel.setBold(true);
    titel.setPointSizeF(titel.pointSizeF() * 1.5);
    p.setFont(titel);
    const QFontMetrics fm(titel, &printer);
    const QString kopf = tr("Jahresübersicht %1", "rsjahr_titel").arg(m_bild->Jahr().Jahr);
    p.setPen(Qt::black);
    p.drawText(QRect(page.left(), page.top(), page.width(), fm.height() * 2),
               Qt::AlignLeft | Qt::AlignTop, kopf);
    // drawn at three times the screen's pixels, fitted to the page below the title
    const QImage bild = m_bild->Bild(3);
    const QRect rest(page.left(), page.top() + fm.height() * 2, page.width(),
                     page.height() - fm.height() * 2);
    QSize ziel = bild.size().scaled(rest.size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(rest.topLeft(), ziel), bild);
    if (!p.end())
        throw TavolinError(tr("Der Druck konnte nicht abgeschlossen werden.", "rsjahr_druckende"));
}

// A file name and folder are suggested before the print dialog opens. When printing to a file, the
// chosen folder is stored as the new print folder before the page is drawn.
void TDlgJahr::btnDruckenClick() {
    if (m_bild->Leer()) return;
    TListenDruck::SuggestFile(m_printer,
                              tr("Jahresübersicht %1", "rsjahr_titel").arg(m_bild->Jahr().Jahr),
                              m_options.DruckVerz());
    QPrintDialog dlg(&m_printer, this);
    dlg.setObjectName(QStringLiteral("dlg_Printer"));
    dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dlg.exec() != QDialog::Accepted) return;
    if (const QString folder = TListenDruck::FileFolder(m_printer); !folder.isEmpty())
        m_options.setDruckVerz(folder);
    DruckeAuf(m_printer);
}

// Refuses paths that TDateiZugriff::IsOther flags. Writes through QSaveFile, so the target is
// replaced only on commit. When the PNG cannot be encoded, the error text is read before
// cancelWriting and the existing file is left as it was.
bool TDlgJahr::SpeichereBild(const QString &fileName) {
    if (TDateiZugriff::IsOther(fileName))
        throw TavolinError(TDateiZugriff::NotRegularText(fileName));
    const QString warum = tr("Das Bild konnte nicht gespeichert werden:", "rsjahr_bild_fehler");
    const QImage bild = m_bild->Bild(2);
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw TavolinError(warum + QLatin1Char('\n') + TDateiZugriff::ErrorText(f));
    if (!bild.save(&f, "PNG")) {
        const QString why = TDateiZugriff::ErrorText(f);
        f.cancelWriting();
        throw TavolinError(warum + QLatin1Char('\n') + why);
    }
    if (!f.commit()) throw TavolinError(warum + QLatin1Char('\n') + TDateiZugriff::ErrorText(f));
    return true;
}

// The folder of the chosen path, with a trailing slash, becomes the print folder that printing
// also starts from; errors from SpeichereBild reach the Guard around this handler.
void TDlgJahr::btnBildClick() {
    if (m_bild->Leer()) return;
    QFileDialog fd(this);
    fd.setObjectName(QStringLiteral("jahrBildDialog"));
    fd.setOption(QFileDialog::DontUseNativeDialog);
    fd.setAcceptMode(QFileDialog::AcceptSave);
    fd.setWindowTitle(tr("Jahresübersicht als Bild speichern", "rsjahr_bild_titel"));
    fd.setNameFilters({tr("PNG-Bild (*.png)", "rsjahr_png")});
    fd.setDefaultSuffix(QStringLiteral("png"));
    fd.setDirectory(TOptionClass::StartVerz(m_options.DruckVerz()));
    fd.selectFile(tr("Jahresübersicht %1", "rsjahr_titel").arg(m_bild->Jahr().Jahr) +
                  QStringLiteral(".png"));
    if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return;
    const QString path = fd.selectedFiles().constFirst();
    m_options.setDruckVerz(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    SpeichereBild(path);
}
