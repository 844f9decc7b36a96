#pragma once

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QPrinter>
#include <functional>
#include <memory>
#include <optional>

#include "dtavolin.h"
#include "rueckblick.h"

class QLabel;
class QPushButton;
class QThread;
class TOptionClass;
struct sqlite3;

// The year as twelve rows of day squares, shaded by the words written on the day (by the
// entries until the words are counted). Holidays have a red frame, special days and birthdays
// a dot, as in the month calendar. Arrows move the chosen day, Enter or a click takes it.
class TJahresBild : public QWidget {
    Q_OBJECT

public:
    explicit TJahresBild(QWidget *parent = nullptr);

    void setJahr(const TRueckblick::TJahr &jahr);
    const TRueckblick::TJahr &Jahr() const { return m_jahr; }
    void setMarken(const QHash<QDate, TDayMark> &marken);
    // No calendar: the picture says so instead of showing squares.
    void setLeer(const QString &text);
    bool Leer() const { return !m_leerText.isEmpty(); }
    QDate Auswahl() const { return m_auswahl; }
    void setAuswahl(const QDate &d);

    // Shade 0 (nothing written) .. 4 (the most) of a day.
    int Stufe(const QDate &d) const;
    // The square of a day in widget coordinates, empty for a day the year lacks.
    QRect Feld(const QDate &d) const;
    QDate DatumBei(const QPoint &p) const;
    QString Hinweis(const QDate &d) const;
    // The legend's texts as drawn (tests, the printed page).
    QStringList Legende() const;
    // Fill colours of the shades and the colour of the text, for the palette in use.
    QColor StufenFarbe(int stufe) const;

    // The whole picture, for printing and saving, at `scale` times the widget's pixels.
    QImage Bild(qreal scale = 1) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void gewaehlt(const QDate &d);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void Zeichne(QPainter &p) const;
    struct Masse {
        int links, oben, feld, legende;
    };
    Masse Mass() const;

    TRueckblick::TJahr m_jahr;
    QHash<QDate, TDayMark> m_marken;
    QDate m_auswahl;
    QString m_leerText;
};

// "Jahresübersicht": the shown year at a glance. Hands back the day the user chose.
class TDlgJahr : public QDialog {
    Q_OBJECT

public:
    explicit TDlgJahr(TOptionClass &options, QWidget *parent = nullptr);
    ~TDlgJahr() override;

    // What the picture reads: the calendar's open connection for the entries of each day
    // (on this thread), the file for the words (counted beside the window on a connection
    // of its own). No connection: the empty state.
    void setQuelle(sqlite3 *db, const QString &file);
    // Holidays, special days and birthdays of a span of days, as the month calendar has them.
    void setMarkenQuelle(std::function<QHash<QDate, TDayMark>(const QDate &, const QDate &)> f) {
        m_markenQuelle = std::move(f);
    }
    // Shows the year with the day chosen; reads its entries at once, its words beside.
    void ZeigeJahr(const QDate &tag);
    // Shows the dialog; the day the user went to, none when closed without.
    std::optional<QDate> Execute(const QDate &tag);

    TJahresBild *bild() const { return m_bild; }
    // The words of the shown year have been counted (tests wait for this).
    bool WoerterFertig() const;
    // Drawing and saving the picture, as the buttons do after their dialogs.
    bool SpeichereBild(const QString &fileName);
    void DruckeAuf(QPrinter &printer);

signals:
    void woerterGezaehlt();

private:
    void btnDruckenClick();
    void btnBildClick();
    void Jahr(int delta);
    void WoerterStarten();
    void WoerterStoppen();
    void Aktualisiere();

    TOptionClass &m_options;
    TJahresBild *m_bild = nullptr;
    QLabel *lab_Jahr = nullptr;
    QLabel *lab_Stand = nullptr;
    QPushButton *btn_Zurueck = nullptr;
    QPushButton *btn_Vor = nullptr;
    QPushButton *btn_Drucken = nullptr;
    QPushButton *btn_Bild = nullptr;
    sqlite3 *m_db = nullptr;
    QString m_file;
    std::function<QHash<QDate, TDayMark>(const QDate &, const QDate &)> m_markenQuelle;
    QThread *m_worker = nullptr;
    std::shared_ptr<TRueckblick::TSteuerung> m_steuerung;
    int m_generation = 0;
    QDate m_gewaehlt;
    QPrinter m_printer{QPrinter::HighResolution};
};
