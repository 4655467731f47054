/*
 * Turns a drag of local files over a watched widget into one call of take_: eventFilter accepts
 * the enter and move events, and the drop passes on the paths that DroppedFiles extracts.
 */
#include "window/FileDrop.h"

#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

namespace sealwick {

namespace {

// The paths of the local files the drag carries.
QStringList DroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << QDir::toNativeSeparators(url.toLocalFile());
    return files;
}

}  // namespace

// As a child of `target`, the filter is deleted with it.
TFileDrop::TFileDrop(QWidget* target, QLineEdit* fileName, std::function<void(const QStringList&)> take)
    : QObject(target), fileName_(fileName), take_(std::move(take))
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool TFileDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // A refused drag goes on to the widget's own handling.
        if ((fileName_ && !fileName_->isEnabled()) || DroppedFiles(drag->mimeData()).isEmpty())
            break;
        // Copy tells the drag's source to keep its files.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = DroppedFiles(drop->mimeData());
        if ((fileName_ && !fileName_->isEnabled()) || paths.isEmpty())
            break;
        take_(paths);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Stops the event here, so an edit does not also insert the URL.
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace sealwick
