#include "commandicons.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QString>
#include <array>

namespace {

// Resource paths in image-list order; the index is part of each file name so that a
// misplaced entry stands out.
constexpr std::array<const char *, CommandIconCount> kCommandIconPaths = {
    ":/icons/cmd_00_open.svg",   ":/icons/cmd_01_close.svg",     ":/icons/cmd_02_new.svg",
    ":/icons/cmd_03_export.svg", ":/icons/cmd_04_import.svg",    ":/icons/cmd_05_exit.svg",
    ":/icons/cmd_06_search.svg", ":/icons/cmd_07_holidays.svg",  ":/icons/cmd_08_contacts.svg",
    ":/icons/cmd_09_help.svg",   ":/icons/cmd_10_info.svg",      ":/icons/cmd_11_previous.svg",
    ":/icons/cmd_12_next.svg",   ":/icons/cmd_13_save.svg",      ":/icons/cmd_14_delete.svg",
    ":/icons/cmd_15_entry.svg",  ":/icons/cmd_16_calendar.svg",  ":/icons/cmd_17_refresh.svg",
    ":/icons/cmd_18_print.svg",  ":/icons/cmd_19_calculate.svg", ":/icons/cmd_20_copy.svg",
    ":/icons/cmd_21_cut.svg",    ":/icons/cmd_22_paste.svg",     ":/icons/cmd_23_settings.svg",
};

// An icon read from its file when it is first drawn or measured. Qt's SVG engine parses a
// file as soon as it is handed one; most command icons sit in menus and dialogs that a start
// never shows.
class TLazyIconEngine : public QIconEngine {
public:
    explicit TLazyIconEngine(QString path) : m_path(std::move(path)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return real().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return real().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return real().availableSizes(mode, state);
    }
    bool isNull() override { return m_loaded ? m_real.isNull() : !QFile::exists(m_path); }
    QString key() const override { return QStringLiteral("TLazyIconEngine"); }
    QIconEngine *clone() const override {
        auto *copy = new TLazyIconEngine(m_path);
        copy->m_real = m_real;
        copy->m_loaded = m_loaded;
        return copy;
    }

    bool loaded() const { return m_loaded; }

private:
    const QIcon &real() {
        if (!m_loaded) {
            m_real = QIcon(m_path);
            m_loaded = true;
        }
        return m_real;
    }

    QString m_path;
    QIcon m_real;
    bool m_loaded = false;
};

} // namespace

QIcon CommandIcon(int index) {
    if (index < 0 || index >= CommandIconCount) return QIcon();
    return QIcon(
        new TLazyIconEngine(QString::fromLatin1(kCommandIconPaths[static_cast<std::size_t>(index)])));
}

QIcon ProgramIcon() {
    return QIcon(new TLazyIconEngine(QStringLiteral(":/images/tavolin.svg")));
}
