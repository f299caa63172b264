// The small pictures of the icon buttons, drawn by the program, and the icon buttons that show them.
#include "widgets/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

void drawPage(QPainter& p, const QRectF& r) {
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - 4, r.top());
    page.lineTo(r.right(), r.top() + 4);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
}

void drawTextLines(QPainter& p, const QRectF& r, int count) {
    p.setPen(QPen(QColor(90, 90, 160), 1));
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + 4 + i * 2.5;
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    }
}

void drawPlus(QPainter& p, const QPointF& c) {
    p.setPen(QPen(QColor(220, 0, 0), 2.2));
    p.drawLine(QPointF(c.x() - 3, c.y()), QPointF(c.x() + 3, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - 3), QPointF(c.x(), c.y() + 3));
}

void drawPicture(QPainter& p, Picture picture) {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF page(3.5, 1.5, 10, 13);
    switch (picture) {
    case Picture::WasteBin:
        p.setPen(QPen(QColor(50, 50, 50), 1));
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(4.5, 4.5, 8, 10));
        p.drawRect(QRectF(3, 2.5, 11, 2));
        p.drawLine(QPointF(7, 6.5), QPointF(7, 13));
        p.drawLine(QPointF(10, 6.5), QPointF(10, 13));
        break;
    case Picture::NewPage:
        drawPage(p, QRectF(1.5, 1.5, 10, 13));
        drawTextLines(p, QRectF(1.5, 1.5, 10, 13), 3);
        drawPlus(p, QPointF(11.5, 11.5));
        break;
    case Picture::Invoice:
        drawPage(p, page);
        drawTextLines(p, page, 4);
        p.setPen(QPen(QColor(0, 128, 0), 1.5));
        p.drawLine(QPointF(6, 12.5), QPointF(11, 12.5));
        break;
    case Picture::Waybill:
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(QColor(80, 120, 200));
        p.drawRect(QRectF(1.5, 5.5, 8, 6));
        p.setBrush(QColor(200, 80, 60));
        p.drawRect(QRectF(9.5, 7.5, 5, 4));
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(4.5, 12.5), 1.5, 1.5);
        p.drawEllipse(QPointF(12, 12.5), 1.5, 1.5);
        break;
    case Picture::CashOrder:
        p.setPen(QPen(QColor(120, 90, 0), 1));
        p.setBrush(QColor(240, 200, 40));
        p.drawEllipse(QPointF(6, 10), 4.5, 4.5);
        p.drawEllipse(QPointF(10.5, 6), 4.5, 4.5);
        break;
    case Picture::Sum: {
        QFont f = p.font();
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0, 0, 160));
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("Σ"));
        break;
    }
    case Picture::NewGood:
        p.setPen(QPen(QColor(110, 70, 20), 1));
        p.setBrush(QColor(210, 160, 90));
        p.drawRect(QRectF(1.5, 4.5, 10, 9));
        p.drawLine(QPointF(1.5, 7.5), QPointF(11.5, 7.5));
        drawPlus(p, QPointF(12, 4));
        break;
    case Picture::Fonts: {
        QFont f = p.font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0, 0, 120));
        p.drawText(QRectF(0, 0, 10, 15), Qt::AlignCenter, QStringLiteral("A"));
        p.setPen(QColor(200, 0, 0));
        f.setPixelSize(9);
        p.setFont(f);
        p.drawText(QRectF(8, 4, 8, 12), Qt::AlignCenter, QStringLiteral("a"));
        break;
    }
    case Picture::Page:
        drawPage(p, page);
        drawTextLines(p, page, 4);
        break;
    case Picture::Magnifier:
        p.setPen(QPen(QColor(40, 40, 40), 1.5));
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        p.setPen(QPen(QColor(110, 70, 20), 2.5));
        p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
        break;
    case Picture::Calculator:
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        p.setBrush(QColor(170, 220, 170));
        p.drawRect(QRectF(5, 3, 6, 3));
        p.setBrush(QColor(60, 60, 60));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) p.drawRect(QRectF(5 + c * 2.2, 7.5 + r * 2.2, 1.2, 1.2));
        break;
    case Picture::ArrowLeft:
    case Picture::ArrowRight: {
        const bool left = picture == Picture::ArrowLeft;
        QPolygonF arrow;
        arrow << QPointF(left ? 2 : 14, 8) << QPointF(left ? 9 : 7, 2) << QPointF(left ? 9 : 7, 5.5)
              << QPointF(left ? 14 : 2, 5.5) << QPointF(left ? 14 : 2, 10.5) << QPointF(left ? 9 : 7, 10.5)
              << QPointF(left ? 9 : 7, 14);
        p.setPen(QPen(QColor(0, 70, 0), 1));
        p.setBrush(QColor(40, 170, 40));
        p.drawPolygon(arrow);
        break;
    }
    case Picture::Diskette:
        p.setPen(QPen(QColor(20, 20, 60), 1));
        p.setBrush(QColor(60, 80, 170));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 1.5, 8, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4, 9.5, 8, 5));
        break;
    }
}

}  // namespace

QIcon pictureIcon(Picture picture) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(16 * scale, 16 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        drawPicture(painter, picture);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QToolButton* makeIconButton(QWidget* parent, const char* objectName, Picture picture, const QString& name,
                            const QString& hint, int side) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setIcon(pictureIcon(picture));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(side, side);
    if (!hint.isEmpty()) button->setToolTip(hint);
    button->setAccessibleName(name);
    return button;
}
