// The program's style looks exactly like the style below it, and a window with a menu bar and
// group boxes is shown without reading an image file through Qt's image plug-ins.

#include "tavolinstil.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

bool ImagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

class TestTavolinStil : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
        InstallTavolinStil();
        QVERIFY(dynamic_cast<TTavolinStil *>(QApplication::style()));
        QCOMPARE(static_cast<QProxyStyle *>(QApplication::style())->baseStyle()->name(),
                 QStringLiteral("fusion"));
    }

    // first, before anything in this process has read an image
    void showsWindowWithoutImagePlugins() {
        QVERIFY(!ImagePluginLoaded());
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("Datenbank"));
        auto *box = new QGroupBox(QStringLiteral("Kalender-Navigation"));
        (new QVBoxLayout(box))->addWidget(new QLabel(QStringLiteral("Tageseinträge")));
        window.setCentralWidget(box);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.grab().isNull());
        QVERIFY(!ImagePluginLoaded());
    }

    void groupBoxAsTheStyleBelow_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<bool>("flat");
        QTest::newRow("title") << QStringLiteral("Kalender-Navigation") << false << false;
        QTest::newRow("no title") << QString() << false << false;
        QTest::newRow("checkable, no title") << QString() << true << false;
        QTest::newRow("checkable with title") << QStringLiteral("Größe") << true << false;
        QTest::newRow("flat") << QStringLiteral("Tageseinträge") << false << true;
    }
    void groupBoxAsTheStyleBelow() {
        QFETCH(QString, title);
        QFETCH(bool, checkable);
        QFETCH(bool, flat);
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
        const auto drawn = [&](QStyle *style) {
            QGroupBox box(title);
            if (style) box.setStyle(style);
            box.setCheckable(checkable);
            box.setFlat(flat);
            (new QVBoxLayout(&box))->addWidget(new QLabel(QStringLiteral("x")));
            box.resize(180, 90);
            return box.grab().toImage();
        };
        const QImage ours = drawn(nullptr);
        QCOMPARE(ours, drawn(fusion.get()));
        // the frame is there at all: the box differs from a plain surface
        QVERIFY(ours.pixel(1, ours.height() / 2) != ours.pixel(90, ours.height() / 2));
    }

    // the menu bar's overflow arrows, asked for when it is made, are the style's own
    void overflowIconsAsTheStyleBelow() {
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
        for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton,
                                 QStyle::SP_ToolBarVerticalExtensionButton}) {
            const QIcon ours = QApplication::style()->standardIcon(which);
            const QIcon theirs = fusion->standardIcon(which);
            QVERIFY(!ours.isNull());
            for (const int side : {10, 16, 32})
                QCOMPARE(ours.pixmap(side, side).toImage(), theirs.pixmap(side, side).toImage());
            QCOMPARE(ours.availableSizes(), theirs.availableSizes());
        }
        // other icons come straight from the style below
        QCOMPARE(
            QApplication::style()->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage(),
            fusion->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage());
    }

    // another style chosen by the user ("-style", the desktop) stays the one below
    void keepsTheChosenStyle() {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("windows")));
        InstallTavolinStil();
        auto *ours = dynamic_cast<TTavolinStil *>(QApplication::style());
        QVERIFY(ours);
        QCOMPARE(ours->baseStyle()->name(), QStringLiteral("windows"));
        std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("windows")));
        QGroupBox a(QStringLiteral("Feiertage")), b(QStringLiteral("Feiertage"));
        b.setStyle(windows.get());
        a.resize(120, 60);
        b.resize(120, 60);
        QCOMPARE(a.grab().toImage(), b.grab().toImage());
    }
};

QTEST_MAIN(TestTavolinStil)
#include "tst_tavolinstil.moc"
