#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTimer>

class QPlainTextEdit;
class TRechtschreibung;

// Underlines the unknown words of a memo with a red wave. Only what the user sees or types is
// checked: a block that changes while it is on screen or holds the cursor, and the blocks that
// come onto the screen. A large change, such as loading a day, passes over no block at all; the
// blocks on screen are checked right after it, from the event loop, so loading never waits for
// the checker. The word being typed at the cursor is marked once the cursor leaves it.
class TRechtschreibMarker : public QSyntaxHighlighter {
    Q_OBJECT

public:
    TRechtschreibMarker(QPlainTextEdit *edit, TRechtschreibung &pruefer,
                        const QString &sprache);
    ~TRechtschreibMarker() override;

    void setAktiv(bool on);
    bool aktiv() const { return m_aktiv; }
    // The dictionary the memo is checked with. Another one takes the marks away; it is read
    // beside the GUI thread and the memo is marked anew once it is there.
    void setSprache(const QString &sprache);
    QString Sprache() const { return m_sprache; }

    // The unknown word at a document position: where it starts and the word; position -1
    // when there is none (or the checker is off).
    struct Fund {
        int position = -1;
        QString wort;
    };
    Fund FehlerAn(int position) const;

    // Checks the blocks on screen that are not checked yet; runs by itself after every change,
    // scroll and resize.
    void PruefeSichtbare();

    // True while the marker redraws marks on its own: the document reports that as a change
    // of its contents, which is no edit of the text.
    bool markiert() const { return m_busy; }

    // Changes larger than this many characters are checked from the event loop, on screen only.
    static constexpr int GrosseAenderung = 4096;

    // How many times a block has been passed to the highlighter so far.
    quint64 Durchgaenge() const { return m_durchgaenge; }

protected:
    void highlightBlock(const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Aenderung(int from, int removed, int added);
    void CursorBewegt();
    void NeuePruefung();
    // Checking on, and the checker has this memo's dictionary.
    bool bereit() const;

    QPlainTextEdit *m_edit;
    TRechtschreibung &m_pruefer;
    QString m_sprache;
    bool m_aktiv = false;
    bool m_gross = false;
    bool m_busy = false;
    int m_first = 0;
    int m_last = -1;
    quint64 m_revision = 1;
    quint64 m_durchgaenge = 0;
    QTimer m_timer;
    QTextCharFormat m_format;
    int m_exemptBlock = -1;
    int m_exemptStart = 0;
    int m_exemptEnd = 0;
};
