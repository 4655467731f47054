// "Copy value": an item's value on the clipboard for a short while, marked so
// that clipboard managers and the system's clipboard history leave it out.
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidgetItem>
#include <QMimeData>
#include <QTimer>

#include "platform/Secret.h"
#include "window/TextBytes.h"
#include "window/pages/SafePage.h"
#include "window/widgets/ItemList.h"

namespace sealwick {

namespace {

// The hints, for every desktop at once: KDE's Klipper and the managers that
// follow it read the first; Windows leaves out of its history and its cloud
// clipboard what carries the others (a zero DWORD: not allowed).
QMimeData* SecretMimeData(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    const QByteArray no(4, '\0');
    data->setData(
        QStringLiteral("application/x-qt-windows-mime;value=\"ExcludeClipboardContentFromMonitorProcessing\""), no);
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"CanIncludeInClipboardHistory\""), no);
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"CanUploadToCloudClipboard\""), no);
    return data;
}

}  // namespace

void TSafePage::CopyValue()
{
    if (!SafeIsOpen())
        return;
    const auto selected = items_->selectedItems();
    if (selected.isEmpty())
        return;
    const TSecret value(safe_decrypt(safe_file->StoredValue(NameOf(selected.first()))));
    QString text = FromBytes(value.View());
    QMimeData* data = SecretMimeData(text);
    WipeText(text);
    QGuiApplication::clipboard()->setMimeData(data);
    copied_ = data;
    clipboard_timer_->start();
}

void TSafePage::ClearCopiedValue()
{
    clipboard_timer_->stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Anything copied since (here or in another program) stays.
    if (copied_ && clipboard->mimeData() == copied_) {
        // The text shares its buffer with the data the clipboard frees.
        QString text = copied_->text();
        WipeSharedText(text);
        clipboard->clear();
    }
    copied_.clear();
}

}  // namespace sealwick
