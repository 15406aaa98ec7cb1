#pragma once

#include <QString>

// A text shown on a button as it is written. A button takes "&" for the
// mark of its Alt+ key: "&&" shows one "&" and makes no key, so a team
// called "Р&Б" keeps its "&" and Alt+Б gives no point.
inline QString asButtonText(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}
