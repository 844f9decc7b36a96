#pragma once

#include <QDialog>
#include <memory>

class QTabWidget;
class TOptionClass;

namespace Ui {
class TdlgProgramInfo;
}

// About and help: the program's name, version, copyright, build tools and description on
// page 0, a short help on the SQLite library setting on page 1.
class TdlgProgramInfo : public QDialog {
    Q_OBJECT

public:
    explicit TdlgProgramInfo(TOptionClass &options, QWidget *parent = nullptr);
    ~TdlgProgramInfo() override;

    // The callers choose the page before showing the dialog.
    QTabWidget *pcProgInfo() const;

public slots:
    void pcProgInfoChange(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void LoadProgInfo();

    std::unique_ptr<Ui::TdlgProgramInfo> ui;
    TOptionClass &m_options;
    bool m_infoLoaded = false;
};
