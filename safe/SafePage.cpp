#include "safe/SafePage.h"

#include <QWidget>

// Placeholder until the page's controls and handlers land.
TSafePage::TSafePage(QWidget* area, QLineEdit* safePassword) : QObject(area)
{
    (void)safePassword;
}

TSafePage::~TSafePage() = default;

void TSafePage::QueryClose() {}
