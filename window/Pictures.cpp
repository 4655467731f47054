#include "window/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

// The resource lives in this static library; nothing else references it,
// so it is registered by hand before the first picture is drawn. (Outside
// any namespace: the macro declares the resource's function where it stands.)
static void RegisterPictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)registered;
}

namespace sealwick {

QPixmap Picture(const QString& name, QSize size, qreal ratio)
{
    RegisterPictures();
    QSvgRenderer renderer(QStringLiteral(":/pictures/%1.svg").arg(name));
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon ProgramIcon()
{
    RegisterPictures();
    QSvgRenderer renderer(QStringLiteral(":/pictures/sealwick.svg"));
    QIcon icon;
    for (int side : {16, 32, 48, 64, 128}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace sealwick
