/*
 * Lays out a text, a bar and a Cancel button, and turns each way of dismissing the box into one
 * signal. QDialog sends Escape and the close box to reject(), where the Cancel button is connected
 * too. The override does not call QDialog::reject(), so the box stays visible after the signal.
 */
#include "window/ProgressBox.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace sealwick {

namespace {

// The bar takes int values, too small for large byte counts, so it runs in thousandths: 3 of 4
// bytes done gives 750.
constexpr int kSteps = 1000;

}  // namespace

TProgressBox::TProgressBox(QWidget* window, const QString& text)
    : QDialog(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      label_(new QLabel(text, this)), bar_(new QProgressBar(this))
{
    setObjectName(QStringLiteral("file_progress"));
    setWindowTitle(QCoreApplication::applicationName());
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setMinimumWidth(360);
    bar_->setRange(0, kSteps);
    bar_->setValue(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &TProgressBox::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
}

void TProgressBox::SetProgress(std::int64_t position, std::int64_t size)
{
    // An empty or unknown size would divide by zero; the bar then stays where it is.
    if (size <= 0)
        return;
    const double done = static_cast<double>(std::min(position, size)) / static_cast<double>(size);
    bar_->setValue(static_cast<int>(done * kSteps));
}

void TProgressBox::SetText(const QString& text)
{
    if (label_->text() != text)
        label_->setText(text);
}

void TProgressBox::reject()
{
    if (cancelled_)
        return;
    // Set before the signal goes out, so a second Escape, even from within a handler, emits
    // nothing.
    cancelled_ = true;
    cancel_->setEnabled(false);
    emit cancelRequested();
}

}  // namespace sealwick
