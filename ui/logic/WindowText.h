#pragma once

#include <QCoreApplication>
#include <QString>

// The main window's own texts are translated under one context, whichever file builds them.
inline QString windowText(const char *text)
{
    return QCoreApplication::translate("HomeWindow", text);
}
