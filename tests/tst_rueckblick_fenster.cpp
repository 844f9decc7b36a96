// Looking back in the window: the panel "An diesem Tag", the year overview and the statistics
// as a user works them; the overview's picture under a light and a dark palette.
#include <QListView>
#include <QPrinter>
#include <QPushButton>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <cmath>

#include "dlgjahr.h"
#include "dlgstatistik.h"
#include "fixedcolours.h"
#include "mainenv.h"
#include "palettes.h"
#include "rueckblick.h"
#include "zeilendelegate.h"

namespace {
QDate D(const char *iso) {
    return QDate::fromString(QLatin1String(iso), Qt::ISODate);
}

struct PaletteScope {
    QPalette before = QApplication::palette();
    explicit PaletteScope(const QPalette &p) { QApplication::setPalette(p); }
    ~PaletteScope() { QApplication::setPalette(before); }
    PaletteScope(const PaletteScope &) = delete;
    PaletteScope &operator=(const PaletteScope &) = delete;
};

// The rows as the style draws them with its own text layout, each as high as its text: what
// the panel's rows must look like.
class StilZeilen : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *w = opt.widget;
        const QStyle *style = w ? w->style() : QApplication::style();
        return {1, style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), w).height()};
    }
};

const QStringList kRows = {
    insertRow(1, D("2024-03-05"), 1, QStringLiteral("heute")),
    insertRow(2, D("2023-03-05"), 2, QStringLiteral("Erste Zeile\\nzweite Zeile")),
    insertRow(3, D("2020-03-05"), 1, QStringLiteral("vor vier Jahren")),
    insertRow(4, D("2023-03-06"), 1, QStringLiteral("anderer Tag")),
    insertRow(5, D("2024-07-01"), 22, QStringLiteral("Hochzeitstag")),
    insertRow(6, D("2024-03-10"), 1,
              QStringLiteral("viele Wörter hier und noch viel mehr davon in einem langen Text")),
};
} // namespace

class TestRueckblickFenster : public QObject {
    Q_OBJECT

private slots:
    // as the program itself does without a locale of its own
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void panelZeigtFruehereJahre();
    void panelGehtZumEintrag();
    void panelWirdGemerkt();
    void panelLangeListe();
    void zeilenWieDerStil_data();
    void zeilenWieDerStil();
    void leererZustand();
    void jahresuebersichtTastatur();
    void jahresuebersichtMarken();
    void jahresuebersichtSpeichernDrucken();
    void jahresuebersichtPaletten_data();
    void jahresuebersichtPaletten();
    void statistikDialog();
    void passtAufKleinenBildschirm();
};

void TestRueckblickFenster::panelZeigtFruehereJahre() {
    Env env;
    QVERIFY(env.ready());
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), kRows));
    env.action("mms_AnDiesemTag")->setChecked(true);
    env.selectDay(D("2024-03-05"));
    auto *list = env.w<QListView>("lst_AnDiesemTag");
    QVERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(list->model()->index(0, 0).data().toString(),
             QStringLiteral("2023 · Arzt\nErste Zeile"));
    QCOMPARE(list->model()->index(1, 0).data().toString(),
             QStringLiteral("2020 · Arbeit\nvor vier Jahren"));
    auto *status = env.w<QLabel>("lab_AnDiesemTag");
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), QStringLiteral("An diesem Tag: 2 Einträge aus früheren Jahren."));
    // a day without earlier entries: no count, the panel says so
    env.selectDay(D("2024-03-07"));
    QVERIFY(!status->isVisible());
    QVERIFY(!list->isVisible());
    QCOMPARE(env.w<QLabel>("lab_AnDiesemTagLeer")->text(),
             QStringLiteral("Keine Einträge an diesem Tag in früheren Jahren."));
    // hidden: neither panel nor count
    env.action("mms_AnDiesemTag")->setChecked(false);
    env.selectDay(D("2024-03-05"));
    QVERIFY(!env.w<QWidget>("gb_AnDiesemTag")->isVisible());
    QVERIFY(!status->isVisible());
    QVERIFY(env.noStrayBoxes());
}

void TestRueckblickFenster::panelGehtZumEintrag() {
    Env env;
    QVERIFY(env.ready());
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), kRows));
    env.action("mms_AnDiesemTag")->setChecked(true);
    env.selectDay(D("2024-03-05"));
    auto *list = env.w<QListView>("lst_AnDiesemTag");
    const QRect r = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QCOMPARE(env.cal()->KalDatum(), D("2020-03-05"));
    QCOMPARE(env.memo()->toPlainText(), QStringLiteral("vor vier Jahren"));
    QCOMPARE(env.entryLine(), entryLine(1, 1, 3));
    // on 2020-03-05 nothing lies further back
    QCOMPARE(list->model()->rowCount(), 0);
    QVERIFY(env.noStrayBoxes());
}

// Forty earlier years on one day: every row is there with its own first line (read as rows are
// asked for), the rows have two lines each, a long line is cut instead of widening the list,
// and the count in the status line always has room for its text.
void TestRueckblickFenster::panelLangeListe() {
    const QString lang = QStringLiteral("Anfang ") + QString(150, QLatin1Char('w'));
    QStringList rows;
    for (int year = 1980; year < 2020; ++year)
        rows << insertRow(year, QDate(year, 3, 5), 1,
                          year == 2019 ? lang : QStringLiteral("Zeile %1").arg(year));
    rows << insertRow(3000, D("2023-03-06"), 2, QStringLiteral("allein"));
    Env env;
    QVERIFY(env.ready());
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), rows));
    env.action("mms_AnDiesemTag")->setChecked(true);
    auto *list = env.w<QListView>("lst_AnDiesemTag");
    auto *status = env.w<QLabel>("lab_AnDiesemTag");
    const auto passt = [status] {
        QApplication::processEvents();
        return status->isVisible() &&
               status->width() >= status->fontMetrics().horizontalAdvance(status->text());
    };
    env.selectDay(D("2024-03-06"));
    QCOMPARE(status->text(), QStringLiteral("An diesem Tag: 1 Eintrag aus einem früheren Jahr."));
    QVERIFY(passt());
    env.selectDay(D("2024-03-05"));
    QCOMPARE(status->text(), QStringLiteral("An diesem Tag: 40 Einträge aus früheren Jahren."));
    QVERIFY(passt());
    QCOMPARE(list->model()->rowCount(), 40);
    QCOMPARE(list->model()->index(39, 0).data().toString(),
             QStringLiteral("1980 · Arbeit\nZeile 1980"));
    QCOMPARE(list->model()->index(20, 0).data().toString(),
             QStringLiteral("1999 · Arbeit\nZeile 1999"));
    QVERIFY(list->model()->index(0, 0).data().toString().endsWith(lang.left(119) + QChar(0x2026)));
    // read in parts as they are shown: every row its own, in order, with its day and key
    for (int row = 1; row < 40; ++row) {
        const QModelIndex i = list->model()->index(row, 0);
        QCOMPARE(i.data().toString(), QStringLiteral("%1 · Arbeit\nZeile %1").arg(2019 - row));
        QCOMPARE(i.data(Qt::UserRole + 1).toDate(), QDate(2019 - row, 3, 5));
        QCOMPARE(i.data(Qt::UserRole).toLongLong(), qint64(2019 - row));
    }
    QVERIFY(!list->model()->index(40, 0).data().isValid());
    // two lines a row, the long one cut at the list's edge
    QApplication::processEvents();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QVERIFY2(first.height() >= 2 * list->fontMetrics().height(),
             qPrintable(QString::number(first.height())));
    QCOMPARE(list->visualRect(list->model()->index(1, 0)).height(), first.height());
    QVERIFY(first.width() <= list->viewport()->width());
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    // the last row shows its own line when scrolled to
    list->scrollToBottom();
    QApplication::processEvents();
    QVERIFY(list->viewport()->rect().intersects(list->visualRect(list->model()->index(39, 0))));
    QCOMPARE(
        list->model()->index(39, 0).data(Qt::ToolTipRole).toString().section(QLatin1Char('\n'), 2),
        QStringLiteral("Zeile 1980"));
    // back to a single one: the label shrinks with its text
    env.selectDay(D("2024-03-06"));
    QVERIFY(passt());
    QCOMPARE(status->width(), status->sizeHint().width());
    QVERIFY(env.noStrayBoxes());
}

void TestRueckblickFenster::zeilenWieDerStil_data() {
    QTest::addColumn<bool>("dunkel");
    QTest::addColumn<bool>("rechtsNachLinks");
    QTest::addColumn<int>("auswahl"); // the selected row, -1 for none
    QTest::addColumn<bool>("fokus");
    QTest::addColumn<bool>("aus");
    QTest::addColumn<int>("maus");   // the row under the mouse, -1 for none
    QTest::addColumn<qreal>("punkt"); // the font's size, 0 for the application's
    QTest::newRow("hell") << false << false << -1 << false << false << -1 << 0.0;
    QTest::newRow("dunkel") << true << false << -1 << false << false << -1 << 0.0;
    QTest::newRow("hell, gewählt") << false << false << 1 << false << false << -1 << 0.0;
    QTest::newRow("dunkel, gewählt, Fokus") << true << false << 1 << true << false << -1 << 0.0;
    QTest::newRow("hell, Fokus ohne Wahl") << false << false << -1 << true << false << -1 << 0.0;
    QTest::newRow("rechts nach links, gewählt") << false << true << 3 << false << false << -1 << 0.0;
    QTest::newRow("gesperrt") << false << false << 0 << false << true << -1 << 0.0;
    QTest::newRow("Maus über einer Zeile") << false << false << -1 << false << false << 4 << 0.0;
    QTest::newRow("Maus über der gewählten") << true << false << 2 << false << false << 2 << 0.0;
    QTest::newRow("große Schrift, gewählt") << false << false << 1 << true << false << -1 << 15.5;
    QTest::newRow("kleine Schrift") << true << false << -1 << false << false << -1 << 7.0;
    QTest::newRow("Schrift 11,3") << false << false << 0 << false << false << -1 << 11.3;
    QTest::newRow("Schrift 12,7, Fokus") << false << false << -1 << true << false << -1 << 12.7;
}

// The panel's rows draw their two lines without the style's text layout, and look the same:
// beside a list of the same rows drawn by the style itself, every pixel is the same, with long
// lines cut with "…", an empty line, letters beyond Latin-1, under both palettes, selected,
// with the focus, right to left and disabled.
void TestRueckblickFenster::zeilenWieDerStil() {
    QFETCH(bool, dunkel);
    QFETCH(bool, rechtsNachLinks);
    QFETCH(int, auswahl);
    QFETCH(bool, fokus);
    QFETCH(bool, aus);
    QFETCH(int, maus);
    QFETCH(qreal, punkt);
    const PaletteScope scope(dunkel ? DarkPalette() : LightPalette());
    QStandardItemModel model;
    const QStringList texte = {
        QStringLiteral("2023 · Arzt\nErste Zeile"),
        QStringLiteral("2020 · Arbeit\n") + QStringLiteral("ein recht langer Satz ").repeated(8),
        QStringLiteral("2019 · Urlaub\n"),
        QStringLiteral("2018 · ") + QString(60, QLatin1Char('K')) + QStringLiteral("\nkurz"),
        QStringLiteral("2017 · Geburtstag\nÄrger über Öl – „Zitat“ ½ ∑ Ελλάδα"),
        QStringLiteral("2016 · Feier\n\tmit Tab"),
    };
    for (const QString &t : texte)
        model.appendRow(new QStandardItem(t));
    QWidget fenster;
    if (punkt > 0) {
        QFont f = fenster.font();
        f.setPointSizeF(punkt);
        fenster.setFont(f);
    }
    fenster.setLayoutDirection(rechtsNachLinks ? Qt::RightToLeft : Qt::LeftToRight);
    auto *lay = new QHBoxLayout(&fenster);
    const auto liste = [&](QAbstractItemDelegate *delegate) {
        auto *v = new QListView(&fenster);
        v->setTextElideMode(Qt::ElideRight);
        v->setAlternatingRowColors(true);
        v->setUniformItemSizes(true);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setFixedSize(190, 320);
        v->setModel(&model);
        delegate->setParent(v);
        v->setItemDelegate(delegate);
        v->setEnabled(!aus);
        lay->addWidget(v);
        return v;
    };
    QListView *stil = liste(new StilZeilen);
    QListView *panel = liste(new TZeilenDelegate(2));
    fenster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenster));
    if (auswahl >= 0) {
        stil->setCurrentIndex(model.index(auswahl, 0));
        panel->setCurrentIndex(model.index(auswahl, 0));
    }
    // over a row of the list drawn, or beside both lists
    const auto zeige = [&](QListView *v) {
        if (fokus) {
            fenster.activateWindow();
            v->setFocus();
        } else {
            // the first list takes the focus when the window is shown
            stil->clearFocus();
            panel->clearFocus();
        }
        if (maus >= 0)
            QTest::mouseMove(v->viewport(), v->visualRect(model.index(maus, 0)).center());
        else
            QTest::mouseMove(&fenster, QPoint(1, 1));
    };
    zeige(stil);
    QTRY_VERIFY(!fokus || stil->hasFocus());
    const QImage erwartet = stil->viewport()->grab().toImage();
    zeige(panel);
    QTRY_VERIFY(!fokus || panel->hasFocus());
    const QImage gezeichnet = panel->viewport()->grab().toImage();
    QCOMPARE(panel->visualRect(model.index(0, 0)), stil->visualRect(model.index(0, 0)));
    QCOMPARE(gezeichnet, erwartet);
}

void TestRueckblickFenster::panelWirdGemerkt() {
    QTemporaryDir dir;
    {
        Env env(dir);
        QVERIFY(env.ready());
        QVERIFY(!env.action("mms_AnDiesemTag")->isChecked());
        env.action("mms_AnDiesemTag")->setChecked(true);
        env.win()->close();
    }
    Env env(dir);
    QVERIFY(env.ready());
    QVERIFY(env.action("mms_AnDiesemTag")->isChecked());
    QVERIFY(env.w<QWidget>("gb_AnDiesemTag")->isVisible());
}

void TestRueckblickFenster::leererZustand() {
    Env env;
    QVERIFY(env.ready());
    env.action("mms_AnDiesemTag")->setChecked(true);
    QCOMPARE(env.w<QLabel>("lab_AnDiesemTagLeer")->text(),
             QStringLiteral("Kein Kalender geöffnet."));
    bool leer = false, druckAus = false, statistikLeer = false;
    env.answers->answerWith([&](QWidget *w) {
        auto *dlg = qobject_cast<TDlgJahr *>(w);
        if (!dlg) return;
        leer = dlg->bild()->Leer();
        druckAus = !dlg->findChild<QPushButton *>(QStringLiteral("btn_Drucken"))->isEnabled();
        dlg->reject();
    });
    env.action("mmi_Jahresuebersicht")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(leer);
    QVERIFY(druckAus);
    env.answers->answerWith([&](QWidget *w) {
        auto *dlg = qobject_cast<TDlgStatistik *>(w);
        if (!dlg) return;
        statistikLeer = dlg->findChild<QLabel *>(QStringLiteral("lab_Leer"))->isVisible() &&
                        !dlg->findChild<QTabWidget *>(QStringLiteral("tab_Seiten"))->isVisible();
        dlg->accept();
    });
    env.action("mmi_Statistik")->trigger();
    QVERIFY(env.answers->waitDone());
    QVERIFY(statistikLeer);
    QVERIFY(env.noStrayBoxes());
}

// Arrows move the chosen day, Enter goes there; the shades follow the words.
void TestRueckblickFenster::jahresuebersichtTastatur() {
    Env env;
    QVERIFY(env.ready());
    QVERIFY(env.calendarWith(env.path(QStringLiteral("k.db")), kRows));
    env.selectDay(D("2024-03-05"));
    int stufeViel = -1, stufeWenig = -1, stufeLeer = -1;
    QString hinweis;
    QStringList legende;
    env.answers->answerWith([&](QWidget *w) {
        auto *dlg = qobject_cast<TDlgJahr *>(w);
        if (!dlg) return;
        QVERIFY(QTest::qWaitFor([dlg] { return dlg->WoerterFertig(); }, 10000));
        TJahresBild *bild = dlg->bild();
        stufeViel = bild->Stufe(D("2024-03-10"));
        stufeWenig = bild->Stufe(D("2024-03-05"));
        stufeLeer = bild->Stufe(D("2024-03-07"));
        hinweis = bild->Hinweis(D("2024-03-10"));
        legende = bild->Legende();
        QCOMPARE(bild->Auswahl(), D("2024-03-05"));
        QTest::keyClick(bild, Qt::Key_Down);  // 5 April
        QTest::keyClick(bild, Qt::Key_Right); // 6 April
        QTest::keyClick(bild, Qt::Key_Up);    // 6 March
        QTest::keyClick(bild, Qt::Key_Return);
    });
    env.action("mmi_Jahresuebersicht")->trigger();
    QVERIFY(env.answers->waitDone());
    QCOMPARE(stufeViel, 4);
    QCOMPARE(stufeWenig, 1);
    QCOMPARE(stufeLeer, 0);
    QCOMPARE(hinweis, QStringLiteral("Sonntag, 10. März 2024\n1 Eintrag, 12 Wörter"));
    // the fullest day has 12 words: a quarter of them each
    QCOMPARE(legende, (QStringList{"Wörter am Tag:", "0", "1–3", "4–6", "7–9", "10–12", "Feiertag",
                                   "Besonderer Tag"}));
    QCOMPARE(env.cal()->KalDatum(), D("2024-03-06"));
    QVERIFY(env.noStrayBoxes());
}

// Holidays and special days as in the month calendar; the first and the last year there is.
void TestRueckblickFenster::jahresuebersichtMarken() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(
        file, kRows + QStringList{insertRow(7, D("9999-12-31"), 1, QStringLiteral("x")),
                                  insertRow(8, D("1583-01-01"), 1, QStringLiteral("y z"))}));
    TRueckblickVerbindung c(file);
    TDlgJahr dlg(env.opt(), env.win());
    dlg.setQuelle(c.db(), file);
    dlg.setMarkenQuelle(
        [&env](const QDate &a, const QDate &b) { return env.win()->LoadDayMarks(a, b); });
    dlg.ZeigeJahr(D("2024-12-24"));
    dlg.resize(900, 470);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    TJahresBild *bild = dlg.bild();
    QVERIFY2(bild->Hinweis(D("2024-12-25")).contains(QLatin1String("Weihnacht")),
             qPrintable(bild->Hinweis(D("2024-12-25"))));
    QVERIFY2(bild->Hinweis(D("2024-07-01")).contains(QLatin1String("Hochzeitstag")),
             qPrintable(bild->Hinweis(D("2024-07-01"))));
    QVERIFY(bild->Legende().contains(QStringLiteral("Feiertag")));
    QVERIFY(bild->Legende().contains(QStringLiteral("Besonderer Tag")));
    // the holiday's frame: red, and readable on the field
    const QImage shot = bild->grab().toImage();
    const QRect feld = bild->Feld(D("2024-12-25"));
    const QColor frame = shot.pixelColor(feld.left() + 1, feld.center().y());
    QVERIFY2(frame.red() > 2 * frame.green() && frame.red() > 2 * frame.blue(),
             qPrintable(frame.name()));
    QVERIFY(Kontrast(frame, bild->palette().color(QPalette::Base)) >= 3.0);
    // the special day's dot in the text colour
    const QRect sonder = bild->Feld(D("2024-07-01"));
    const int s = std::max(3, sonder.width() / 4);
    QCOMPARE(shot.pixelColor(sonder.right() - s / 2 - 1, sonder.bottom() - s / 2 - 1),
             bild->palette().color(QPalette::Text));

    dlg.ZeigeJahr(D("9999-12-31"));
    QVERIFY(QTest::qWaitFor([&dlg] { return dlg.WoerterFertig(); }, 10000));
    QCOMPARE(bild->Jahr().Tag(D("9999-12-31")).Eintraege, 1);
    QVERIFY(!dlg.findChild<QPushButton *>(QStringLiteral("btn_JahrVor"))->isEnabled());
    QVERIFY(bild->Feld(D("9999-12-31")).isValid());
    dlg.ZeigeJahr(D("1583-06-01"));
    QVERIFY(QTest::qWaitFor([&dlg] { return dlg.WoerterFertig(); }, 10000));
    QCOMPARE(bild->Jahr().Tag(D("1583-01-01")).Woerter, qint64(2));
    QCOMPARE(bild->Stufe(D("1583-01-01")), 4);
    // two words at most: one word is half of them, and no value has shade 1 or 3
    QCOMPARE(bild->Legende().mid(1, 5), (QStringList{"0", "", "1", "", "2"}));
    QVERIFY(dlg.findChild<QPushButton *>(QStringLiteral("btn_JahrZurueck"))->isEnabled());
    // a year without 29 February has no square for it
    QVERIFY(!bild->Feld(QDate(1583, 2, 29)).isValid());
    QVERIFY(bild->DatumBei(bild->Feld(D("1583-02-28")).center()) == D("1583-02-28"));
    QVERIFY(env.noStrayBoxes());
}

void TestRueckblickFenster::jahresuebersichtSpeichernDrucken() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, kRows));
    TRueckblickVerbindung c(file);
    TDlgJahr dlg(env.opt(), env.win());
    dlg.setQuelle(c.db(), file);
    dlg.ZeigeJahr(D("2024-03-05"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QString png = env.path(QStringLiteral("jahr.png"));
    QVERIFY(dlg.SpeichereBild(png));
    QImage img(png);
    QVERIFY(!img.isNull());
    QCOMPARE(img.size(), dlg.bild()->size() * 2);
    // a folder is no file to write the picture into, and stays as it is
    QVERIFY_THROWS_EXCEPTION(TavolinError, dlg.SpeichereBild(env.path(QString())));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = env.path(QStringLiteral("jahr.pdf"));
    printer.setOutputFileName(pdf);
    dlg.DruckeAuf(printer);
    QVERIFY(fileBytes(pdf).startsWith("%PDF"));
    QVERIFY(env.noStrayBoxes());
}

void TestRueckblickFenster::jahresuebersichtPaletten_data() {
    QTest::addColumn<bool>("dunkel");
    QTest::newRow("hell") << false;
    QTest::newRow("dunkel") << true;
}

// The picture as drawn: the shades stand out of the field, the text is readable on it.
void TestRueckblickFenster::jahresuebersichtPaletten() {
    QFETCH(bool, dunkel);
    const PaletteScope scope(dunkel ? DarkPalette() : LightPalette());
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(file, kRows));
    TRueckblickVerbindung c(file);
    TDlgJahr dlg(env.opt(), env.win());
    dlg.setQuelle(c.db(), file);
    dlg.ZeigeJahr(D("2024-01-02"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(QTest::qWaitFor([&dlg] { return dlg.WoerterFertig(); }, 10000));
    TJahresBild *bild = dlg.bild();
    const QImage shot = bild->grab().toImage();
    const QPalette pal = bild->palette();
    QCOMPARE(DunklePalette(pal), dunkel);
    const QColor field = pal.color(QPalette::Base);
    QCOMPARE(shot.pixelColor(2, 2), field);
    const QColor viel = shot.pixelColor(bild->Feld(D("2024-03-10")).center());
    const QColor leer = shot.pixelColor(bild->Feld(D("2024-03-07")).center());
    QCOMPARE(viel, bild->StufenFarbe(4));
    QCOMPARE(leer, bild->StufenFarbe(0));
    // the fullest days stand out as a graphic must (3:1), an empty one is still seen
    QVERIFY2(Kontrast(viel, field) >= 3.0, qPrintable(QString::number(Kontrast(viel, field))));
    QVERIFY(Kontrast(leer, field) >= 1.1);
    for (int k = 1; k <= 4; ++k)
        QVERIFY(Kontrast(bild->StufenFarbe(k), field) > Kontrast(bild->StufenFarbe(k - 1), field) ||
                k == 1);
    // month names and legend in the text colour: some pixel of it is drawn, and it reads
    QVERIFY(Kontrast(pal.color(QPalette::Text), field) >= 4.5);
    int textPixels = 0;
    const QRect monate(0, bild->Feld(D("2024-01-01")).top(), bild->Feld(D("2024-01-01")).left(),
                       bild->Feld(D("2024-12-01")).bottom() - bild->Feld(D("2024-01-01")).top());
    for (int y = monate.top(); y < monate.bottom(); ++y)
        for (int x = monate.left(); x < monate.right(); ++x)
            if (Kontrast(shot.pixelColor(x, y), field) >= 4.5) ++textPixels;
    QVERIFY2(textPixels > 50, qPrintable(QString::number(textPixels)));
}

// Category names with odd characters stay plain text on one line in the chart.
void TestRueckblickFenster::statistikDialog() {
    Env env;
    QVERIFY(env.ready());
    const QString file = env.path(QStringLiteral("k.db"));
    QVERIFY(env.calendarWith(
        file, kRows + QStringList{
                          QStringLiteral("UPDATE CATEGORY SET KATEGORIE = 'A & B <b>x</b>' "
                                         "WHERE CATINDEX = 1;"),
                          QStringLiteral("UPDATE CATEGORY SET KATEGORIE = 'zwei' || char(10) "
                                         "|| 'Zeilen' WHERE CATINDEX = 2;"),
                          QStringLiteral("UPDATE CATEGORY SET KATEGORIE = '' WHERE CATINDEX = 3;"),
                          insertRow(9, D("2024-03-11"), 40, QStringLiteral("fremd"))}));
    TDlgStatistik dlg(env.win());
    dlg.setQuelle(file, D("2024-03-12"));
    QVERIFY(dlg.Berechne());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QStringList labels = dlg.Kategorien()->Beschriftungen();
    QCOMPARE(labels.size(), 23);
    QCOMPARE(labels.at(0), QStringLiteral("A & B <b>x</b>"));
    QCOMPARE(labels.at(1), QStringLiteral("zwei Zeilen"));
    QCOMPARE(labels.at(2), QStringLiteral("(ohne Namen)"));
    QCOMPARE(labels.at(22), QStringLiteral("Kategorie 40"));
    QCOMPARE(dlg.Kategorien()->Werte().at(0), qint64(4));
    QCOMPARE(dlg.Kategorien()->Werte().at(21), qint64(1));
    QCOMPARE(dlg.Kategorien()->Werte().at(22), qint64(1));
    const QStringList lines = dlg.Uebersicht();
    QVERIFY2(lines.contains(QStringLiteral("Einträge: 7")), qPrintable(lines.join('|')));
    QVERIFY2(lines.contains(QStringLiteral("Aktuelle Serie: 2 Tage, seit 10.03.2024")),
             qPrintable(lines.join('|')));
    // two runs of two days: the earlier one
    QVERIFY2(lines.contains(QStringLiteral("Längste Serie: 2 Tage, vom 05.03.2023 bis 06.03.2023")),
             qPrintable(lines.join('|')));
    QCOMPARE(dlg.Monate()->Werte().at(2), qint64(6));
    QCOMPARE(dlg.Jahre()->Beschriftungen(), (QStringList{"2020", "2023", "2024"}));
    QVERIFY(env.noStrayBoxes());
}

// Everything new fits a screen of 1024 x 600 with the window frame.
void TestRueckblickFenster::passtAufKleinenBildschirm() {
    Env env;
    QVERIFY(env.ready());
    env.action("mms_AnDiesemTag")->setChecked(true);
    const QSize frame(TtvMainForm::FrameLeft + TtvMainForm::FrameRight,
                      TtvMainForm::FrameTop + TtvMainForm::FrameBottom);
    const QSize screen = QSize(1024, 600) - frame;
    QVERIFY2(env.win()->minimumSizeHint().width() <= screen.width(),
             qPrintable(QString::number(env.win()->minimumSizeHint().width())));
    TDlgJahr jahr(env.opt(), env.win());
    TDlgStatistik statistik(env.win());
    for (QDialog *d : {static_cast<QDialog *>(&jahr), static_cast<QDialog *>(&statistik)}) {
        QVERIFY(d->width() <= screen.width() && d->height() <= screen.height());
        QVERIFY(d->minimumSizeHint().width() <= screen.width());
        QVERIFY(d->minimumSizeHint().height() <= screen.height());
    }
}

QTEST_MAIN(TestRueckblickFenster)
#include "tst_rueckblick_fenster.moc"
