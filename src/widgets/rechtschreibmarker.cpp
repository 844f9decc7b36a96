#include "rechtschreibmarker.h"

#include "rechtschreibung.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>

namespace {

// A block checked against the words known in this revision.
class Geprueft : public QTextBlockUserData {
public:
    explicit Geprueft(quint64 stand) : revision(stand) {}
    quint64 revision;
};

} // namespace

TRechtschreibMarker::TRechtschreibMarker(QPlainTextEdit *edit, TRechtschreibung &pruefer,
                                         const QString &sprache)
    : QSyntaxHighlighter(static_cast<QObject *>(edit)), m_edit(edit), m_pruefer(pruefer),
      m_sprache(sprache) {
    setObjectName(QStringLiteral("rechtschreibMarker"));
    m_format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    m_format.setUnderlineColor(Qt::red);
    m_timer.setSingleShot(true);
    m_timer.setInterval(15);
    connect(&m_timer, &QTimer::timeout, this, &TRechtschreibMarker::PruefeSichtbare);
    // before the highlighter's own connection, so the size of a change is known in time
    connect(edit->document(), &QTextDocument::contentsChange, this,
            &TRechtschreibMarker::Aenderung);
    setDocument(edit->document());
    connect(edit->verticalScrollBar(), &QScrollBar::valueChanged, &m_timer,
            qOverload<>(&QTimer::start));
    connect(edit, &QPlainTextEdit::cursorPositionChanged, this,
            &TRechtschreibMarker::CursorBewegt);
    edit->viewport()->installEventFilter(this);
    connect(&pruefer, &TRechtschreibung::Geladen, this, &TRechtschreibMarker::NeuePruefung);
    connect(&pruefer, &TRechtschreibung::Geaendert, this, &TRechtschreibMarker::NeuePruefung);
}

TRechtschreibMarker::~TRechtschreibMarker() {
    // the base class takes the marks away as it goes, which the document reports as a change:
    // this part of the object must not hear it any more
    if (QTextDocument *doc = document())
        disconnect(doc, &QTextDocument::contentsChange, this, &TRechtschreibMarker::Aenderung);
}

void TRechtschreibMarker::setAktiv(bool on) {
    if (m_aktiv == on) return;
    m_aktiv = on;
    ++m_revision;
    if (!on) {
        const QScopedValueRollback busy(m_busy, true);
        rehighlight(); // takes every mark away
        return;
    }
    m_timer.start();
}

void TRechtschreibMarker::setSprache(const QString &sprache) {
    if (m_sprache == sprache) return;
    const bool markiert = bereit();
    m_sprache = sprache;
    ++m_revision;
    if (markiert) {
        // the other language's marks would be wrong from now on
        const QScopedValueRollback busy(m_busy, true);
        rehighlight();
    }
    m_timer.start();
}

bool TRechtschreibMarker::bereit() const {
    return m_aktiv && m_pruefer.istGeladen() && m_pruefer.Sprache() == m_sprache;
}

void TRechtschreibMarker::NeuePruefung() {
    ++m_revision;
    m_timer.start();
}

bool TRechtschreibMarker::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) m_timer.start();
    return QSyntaxHighlighter::eventFilter(watched, event);
}

void TRechtschreibMarker::Aenderung(int, int removed, int added) {
    m_gross = removed + added > GrosseAenderung;
    if (m_gross) {
        // QSyntaxHighlighter would now visit every block of the change only to find nothing to
        // do: a megabyte day is some 17 000 blocks. Its connection is taken away for this one
        // change (a connection made during a signal is not called by it) and made again. Marks
        // that moved with the text are drawn anew once the blocks come onto the screen.
        const char *const signal = SIGNAL(contentsChange(int, int, int));
        const char *const slot = SLOT(_q_reformatBlocks(int, int, int));
        if (disconnect(document(), signal, this, slot)) connect(document(), signal, this, slot);
        ++m_revision;
    }
    m_timer.start();
}

void TRechtschreibMarker::CursorBewegt() {
    if (m_exemptBlock < 0) return;
    const QTextCursor c = m_edit->textCursor();
    if (c.blockNumber() == m_exemptBlock && c.positionInBlock() >= m_exemptStart &&
        c.positionInBlock() <= m_exemptEnd)
        return;
    const QTextBlock b = document()->findBlockByNumber(m_exemptBlock);
    m_exemptBlock = -1;
    const QScopedValueRollback busy(m_busy, true);
    if (b.isValid()) rehighlightBlock(b);
}

void TRechtschreibMarker::PruefeSichtbare() {
    m_gross = false;
    if (!m_aktiv || !m_edit->isVisible()) return;
    if (!bereit()) {
        if (!document()->isEmpty()) m_pruefer.LadenImHintergrund(m_sprache);
        return;
    }
    const QWidget *vp = m_edit->viewport();
    const QTextBlock top = m_edit->cursorForPosition(QPoint(0, 0)).block();
    const QTextBlock bottom =
        m_edit->cursorForPosition(QPoint(vp->width() - 1, vp->height() - 1)).block();
    if (!top.isValid() || !bottom.isValid()) return;
    m_first = top.blockNumber();
    m_last = bottom.blockNumber();
    const QScopedValueRollback busy(m_busy, true);
    for (QTextBlock b = top; b.isValid() && b.blockNumber() <= m_last; b = b.next()) {
        const auto *g = static_cast<const Geprueft *>(b.userData());
        if (!g || g->revision != m_revision) rehighlightBlock(b);
    }
}

void TRechtschreibMarker::highlightBlock(const QString &text) {
    ++m_durchgaenge;
    if (m_gross || !bereit()) {
        // the cheapest way through: a large change passes every one of its blocks here
        if (currentBlockUserData()) setCurrentBlockUserData(nullptr);
        m_exemptBlock = -1;
        return;
    }
    const int no = currentBlock().blockNumber();
    if (m_exemptBlock == no) m_exemptBlock = -1;
    const QTextCursor cursor = m_edit->textCursor();
    const bool cursorBlock = cursor.blockNumber() == no;
    if (!cursorBlock && (no < m_first || no > m_last)) {
        setCurrentBlockUserData(nullptr); // checked when it comes onto the screen
        return;
    }
    const int at = cursorBlock && m_edit->hasFocus() ? cursor.positionInBlock() : -1;
    for (const TRechtschreibung::Wort &w : m_pruefer.Fehler(text)) {
        if (at == w.start + w.laenge) {
            m_exemptBlock = no;
            m_exemptStart = int(w.start);
            m_exemptEnd = int(w.start + w.laenge);
            continue;
        }
        setFormat(int(w.start), int(w.laenge), m_format);
    }
    setCurrentBlockUserData(new Geprueft(m_revision));
}

TRechtschreibMarker::Fund TRechtschreibMarker::FehlerAn(int position) const {
    if (!bereit()) return {};
    const QTextBlock b = document()->findBlock(position);
    if (!b.isValid()) return {};
    const int in = position - b.position();
    const QString text = b.text();
    for (const TRechtschreibung::Wort &w : m_pruefer.Fehler(text))
        if (in >= w.start && in <= w.start + w.laenge)
            return {b.position() + int(w.start), text.mid(w.start, w.laenge)};
    return {};
}
