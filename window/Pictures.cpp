#include "window/Pictures.h"

#include <QImage>
#include <QPainter>
#if !SEALWICK_PNG_PICTURES
#include <QSvgRenderer>
#endif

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

#if SEALWICK_PNG_PICTURES
// Drawn at build time at 1, 2 and 4 times their size: the smallest that is
// large enough, scaled down smoothly.
QPixmap Picture(const QString& name, QSize size, qreal ratio)
{
    RegisterPictures();
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    QImage image;
    for (int scale : {1, 2, 4}) {
        image.load(QStringLiteral(":/pictures/%1@%2x.png").arg(name).arg(scale));
        if (image.width() >= pixels.width() && image.height() >= pixels.height())
            break;
    }
    QPixmap pixmap(pixels);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.drawImage(QPointF(0, 0), image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return pixmap;
}

QIcon ProgramIcon()
{
    RegisterPictures();
    QIcon icon;
    for (int side : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/pictures/sealwick-%1.png").arg(side), QSize(side, side));
    return icon;
}
#else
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
#endif

}  // namespace sealwick
