#pragma once

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QSizeF>
#include <QString>

#include <memory>

class QTextLayout;

// A word-wrapped plain-text label that shapes its text once per text and font.
//
// QLabel lays its whole text out afresh for every size question (its size hint at up to
// three widths, its minimum size, heightForWidth for a scroll area) and once more to paint,
// and each layout shapes every glyph again. For a note of a hundred lines that was most of
// the time of a day change. This label keeps one shaped layout, wraps it again per width
// (wrapping reuses the shaped glyphs), remembers the size of each width asked and paints
// only the lines in the exposed rectangle. Its size answers and pixels are QLabel's.
//
// The text is always plain (a diary text that happens to look like HTML is shown as typed).
// Word wrap off, a format other than plain text set later, an indent, a frame, a tab in the
// text or no text at all leave everything to QLabel.
class TNotizLabel : public QLabel {
    Q_OBJECT

public:
    explicit TNotizLabel(QWidget *parent = nullptr);
    ~TNotizLabel() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Prepares the layout; false leaves the question or the painting to QLabel.
    bool Handled() const;
    // Starts over when the text or the font is no longer the one laid out.
    void Prepare() const;
    // The lines of the kept layout wrapped at this width; their widest line and height.
    QSizeF Wrap(int width) const;
    // What QFontMetrics::boundingRect(0, 0, width, 2000, flags, text) answers.
    QSize TextSize(int width) const;
    // The size QLabel gives for an outer width (negative: its preferred width).
    QSize SizeForWidth(int width) const;

    mutable QString m_text;
    mutable bool m_hasTab = false;
    mutable QFont m_font;
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable int m_wrappedAt = -1;       // width of the layout's present lines
    mutable QHash<int, QSizeF> m_sizes; // width -> widest line and height
};
