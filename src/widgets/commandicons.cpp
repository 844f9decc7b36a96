#include "commandicons.h"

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

} // namespace

QIcon CommandIcon(int index) {
    if (index < 0 || index >= CommandIconCount) return QIcon();
    return QIcon(QString::fromLatin1(kCommandIconPaths[static_cast<std::size_t>(index)]));
}

QIcon ProgramIcon() {
    return QIcon(QStringLiteral(":/images/tavolin.svg"));
}
