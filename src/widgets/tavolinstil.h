#pragma once

#include <QPixmap>
#include <QProxyStyle>

// The program's style: the style Qt chose, unchanged to the eye, with the two pictures a start
// would read from image files drawn without Qt's image-format plug-ins. Reading one PNG through
// QImageReader loads every plug-in it might need (JPEG, GIF, ICO and, with SVG, Qt's SVG
// library); a start needs none of them.
class TTavolinStil : public QProxyStyle {
public:
    // takes ownership of base
    explicit TTavolinStil(QStyle *base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    const QPixmap &groupBoxFrame() const;

    bool m_fusion;
    mutable QPixmap m_groupBoxFrame;
    mutable bool m_groupBoxFrameRead = false;
};

// Puts the program's style around the application's style; call once after the QApplication
// exists and before the first window.
void InstallTavolinStil();
