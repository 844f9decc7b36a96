// The book on pages: a printer or a PDF writer, behind TBuchPapier.
#include "buchexport_ausgabe.h"

#include "tavolinerror.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace {

// Paints the book through one QPainter, top to bottom, keeping m_y as the next free height on the
// current page; the caller's page counter is shared by reference, so it stays readable after a
// throw.
class SeitenAusgabe : public TBuchExport::Ausgabe {
public:
    SeitenAusgabe(TBuchPapier &papier, int &seiten)
        : m_papier(papier), m_device(papier.Geraet()), m_seite(seiten) {
        // Kopf counts each page as it begins, so the count starts from zero here.
        m_seite = 0;
    }
    ~SeitenAusgabe() override {
        // not ended: a cancel or an error; a printer job is dropped, not printed half
        if (m_painter.isActive()) m_papier.Verwerfen();
        if (m_painter.isActive()) m_painter.end();
    }
    void Anfang(const QString &titel) override {
        m_titel = titel;
        if (!m_painter.begin(&m_device))
            throw TavolinError(TBuchExport::tr("Der Druck kann nicht beginnen.", "err_buch_druck"));
        // The viewport is the whole paintable area in device units; header and footer are carved
        // out of it below.
        m_area = QRectF(m_painter.viewport());
        m_text.setFamily(QStringLiteral("DejaVu Sans"));
        m_text.setPointSizeF(10);
        m_small = m_text;
        m_small.setPointSizeF(8);
        m_kat = m_text;
        m_kat.setBold(true);
        m_heading = m_text;
        m_heading.setPointSizeF(13);
        m_heading.setBold(true);
        m_note = m_text;
        m_note.setItalic(true);
        const QFontMetricsF small(m_small, &m_device);
        // Two small lines each for title plus rule, and for the page number.
        m_headerH = small.height() * 2;
        m_footerH = small.height() * 2;
        Kopf();
    }
    void NeuerTag(const TBuchExport::Tag &tag) override {
        const QFontMetricsF fm(m_heading, &m_device);
        const QFontMetricsF body(m_text, &m_device);
        // a heading never stands alone at the foot of a page
        Platz(fm.height() * 0.8 + fm.height() + body.height() * 2);
        // No gap directly under the header; the 0.1 tolerance absorbs rounding in m_y.
        if (m_y > m_top + 0.1) m_y += fm.height() * 0.8;
        Absatz(tag.Ueberschrift, m_heading, Qt::black);
        m_y += fm.height() * 0.2;
        tag.jedeNotiz([this](const QString &line, QByteArrayView, bool) {
            Absatz(line, m_note, QColor(200, 0, 0));
        });
    }
    void Eintrag(const QString &kategorie, QByteArrayView utf8) override {
        const QFontMetricsF body(m_text, &m_device);
        Platz(body.height() * 2.5);
        m_y += body.height() * 0.5;
        Absatz(kategorie, m_kat, Qt::black);
        const QString text = QString::fromUtf8(utf8);
        // Each typed line is its own paragraph, wrapped separately.
        for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
            Absatz(line.toString(), m_text, Qt::black);
    }
    void Ende() override {
        // The last page gets its number; after end() the painter is inactive, so the destructor
        // drops nothing.
        Fuss();
        m_painter.end();
    }

private:
    void Kopf() {
        ++m_seite;
        m_painter.setFont(m_small);
        m_painter.setPen(Qt::darkGray);
        const QFontMetricsF fm(m_small, &m_device);
        m_painter.drawText(QRectF(m_area.left(), m_area.top(), m_area.width(), fm.height()),
                           Qt::AlignLeft | Qt::AlignTop,
                           fm.elidedText(m_titel, Qt::ElideRight, m_area.width()));
        // The rule sits between the title line and m_top, which lies two small lines below the
        // area top.
        const qreal rule = m_area.top() + fm.height() * 1.4;
        m_painter.drawLine(QPointF(m_area.left(), rule), QPointF(m_area.right(), rule));
        m_top = m_area.top() + m_headerH;
        m_y = m_top;
    }
    void Fuss() {
        m_painter.setFont(m_small);
        m_painter.setPen(Qt::darkGray);
        const QFontMetricsF fm(m_small, &m_device);
        m_painter.drawText(
            QRectF(m_area.left(), m_area.bottom() - fm.height(), m_area.width(), fm.height()),
            Qt::AlignHCenter | Qt::AlignBottom,
            TBuchExport::tr("Seite %1", "buch_seite").arg(m_seite));
    }
    void NeueSeite() {
        // The old page's number is painted before the device moves on.
        Fuss();
        if (!m_papier.NeueSeite())
            throw TavolinError(TBuchExport::tr("Der Druck kann nicht beginnen.", "err_buch_druck"));
        Kopf();
    }
    qreal Unten() const { return m_area.bottom() - m_footerH; }
    void Platz(qreal hoehe) {
        // Breaks only when something is already on the page, so a block taller than a page cannot
        // produce endless empty pages.
        if (m_y + hoehe > Unten() && m_y > m_top + 0.1) NeueSeite();
    }
    // One paragraph, wrapped at the page width and broken across pages between its lines.
    void Absatz(const QString &text, const QFont &font, const QColor &color) {
        QTextLayout layout(text, font, &m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        const QFontMetricsF fm(font, &m_device);
        m_painter.setPen(color);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(m_area.width());
            // Lines are laid out at the origin and moved into place when drawn.
            line.setPosition(QPointF(0, 0));
            // An empty line still takes a full line of height.
            const qreal h = std::max(line.height(), fm.height());
            if (m_y + h > Unten()) NeueSeite();
            // NeueSeite may have switched the pen to dark gray for header and footer.
            m_painter.setPen(color);
            line.draw(&m_painter, QPointF(m_area.left(), m_y));
            m_y += h;
        }
        layout.endLayout();
    }

    TBuchPapier &m_papier;
    QPagedPaintDevice &m_device;
    QPainter m_painter;
    QString m_titel;
    QRectF m_area;
    QFont m_text, m_small, m_kat, m_heading, m_note;
    qreal m_headerH = 0, m_footerH = 0, m_top = 0, m_y = 0;
    int &m_seite;
};

} // namespace

bool TBuchPapier::NeueSeite() {
    // The default simply asks the device for a new page.
    return Geraet().newPage();
}

std::unique_ptr<TBuchExport::Ausgabe> TBuchAusgabe::Seiten(TBuchPapier &papier, int &seiten) {
    return std::make_unique<SeitenAusgabe>(papier, seiten);
}
