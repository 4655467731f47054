// A caption as the user reads it: without the marker of its Alt+letter
// mnemonic ("&Open Safe" reads "Open Safe"; "&&" is one "&").
#pragma once

#include <QString>

inline QString Shown(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                shown += caption[++i];
            continue;
        }
        shown += caption[i];
    }
    return shown;
}
